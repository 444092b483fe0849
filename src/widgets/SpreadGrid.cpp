#include "SpreadGrid.h"

#include "ColumnFit.h"
#include "LineBreaks.h"
#include "SpreadGridModel.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace
{

// Paints each cell in its own weight and wraps only the columns that wrap.
class SpreadGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant bold = index.data(SpreadGridModel::BoldRole);
        if (bold.isValid())
            option->font.setBold(bold.toBool());
        if (index.data(SpreadGridModel::WrapRole).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

SpreadGrid::SpreadGrid(QWidget* parent)
    : QTableView(parent), m_model(new SpreadGridModel(this)), m_editor(new QLineEdit(viewport()))
{
    setModel(m_model);
    setItemDelegate(new SpreadGridDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setUserResize(false);

    m_editor->hide();
    m_editor->setFrame(false);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->setAcceptDrops(false);
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString& typed) {
        if (m_syncingEditor || !m_editing)
            return;
        m_model->setCellText(m_editCol, m_editRow, typed);
        emit change(m_editCol, m_editRow);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { fitColumns(); });
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { focusMovedElsewhere(now); });
}

SpreadGrid::~SpreadGrid()
{
    disconnect(m_focusConnection);
    m_editor->removeEventFilter(this);
}

int SpreadGrid::maxCols() const
{
    return m_model->maxCols();
}

void SpreadGrid::setMaxCols(int cols)
{
    closeEditor(true);
    m_model->setMaxCols(cols);
    m_activeCol = std::clamp(m_activeCol, 1, std::max(cols, 1));
    syncCurrentIndex();
    noteFoundText();
    fitColumns();
}

int SpreadGrid::maxRows() const
{
    return m_model->maxRows();
}

void SpreadGrid::setMaxRows(int rows)
{
    closeEditor(true);
    m_model->setMaxRows(rows);
    m_activeRow = std::clamp(m_activeRow, 1, std::max(rows, 1));
    syncCurrentIndex();
    noteFoundText();
}

int SpreadGrid::dataRowCount() const
{
    return m_model->dataRowCount();
}

void SpreadGrid::setColumnFormat(int col, const SpreadCellFormat& format)
{
    closeEditorIfWithin(col, -1);
    m_model->setFormat(col, format);
    fitColumns(); // a check box needs its room
}

SpreadCellFormat SpreadGrid::columnFormat(int col) const
{
    return m_model->format(col);
}

void SpreadGrid::setColHidden(int col, bool hidden)
{
    for (int c = col == -1 ? 1 : col; c <= (col == -1 ? maxCols() : col); ++c)
        setColumnHidden(c - 1, hidden);
}

bool SpreadGrid::isColHidden(int col) const
{
    return isColumnHidden(col - 1);
}

void SpreadGrid::setColWidthChars(int col, double characters)
{
    if (col == -1) {
        for (int c = 1; c <= maxCols(); ++c)
            m_widthChars.insert(c, characters);
    } else {
        m_widthChars.insert(col, characters);
    }
    fitColumns();
}

void SpreadGrid::setColWidestText(int col, const QString& text)
{
    m_widestTexts.insert(col, text);
    fitColumns();
}

void SpreadGrid::fitColumns()
{
    const int charWidth = fontMetrics().averageCharWidth();
    QFont cellFont = font();
    cellFont.setBold(true);
    for (auto it = m_widthChars.cbegin(); it != m_widthChars.cend(); ++it) {
        const int designed = qRound(it.value() * charWidth) + 4;
        if (it.key() == 0) {
            verticalHeader()->setFixedWidth(designed);
            continue;
        }
        if (it.key() > maxCols())
            continue;
        const bool checkBox = m_model->format(it.key()).type == SpreadCellType::CheckBox;
        const int needed = std::max({ColumnFit::headingWidth(*horizontalHeader(), text(it.key(), 0)),
                                     ColumnFit::cellWidth(*this, cellFont, m_widestTexts.value(it.key())),
                                     checkBox ? ColumnFit::checkBoxWidth(*this) : 0});
        setColumnWidth(it.key() - 1, std::max(designed, needed));
    }
}

void SpreadGrid::setRowHeightPoints(int row, double points)
{
    const int pixels = qRound(points * logicalDpiY() / 72.0);
    if (row == 0) {
        horizontalHeader()->setFixedHeight(pixels);
        fitColumns();
    } else if (row == -1) {
        m_rowHeightSet = true;
        verticalHeader()->setDefaultSectionSize(pixels);
    } else if (row >= 1 && row <= maxRows())
        setRowHeight(row - 1, pixels);
}

void SpreadGrid::setUserResize(bool allowed)
{
    const auto mode = allowed ? QHeaderView::Interactive : QHeaderView::Fixed;
    horizontalHeader()->setSectionResizeMode(mode);
    verticalHeader()->setSectionResizeMode(mode);
}

void SpreadGrid::setCurrentCell(int col, int row)
{
    m_col = col;
    m_row = row;
}

QString SpreadGrid::text(int col, int row) const
{
    return m_model->text(col, row);
}

void SpreadGrid::setText(int col, int row, const QString& text)
{
    closeEditorIfWithin(col, row);
    m_model->setText(col, row, text);
    noteFoundTextIfWithin(col, row);
}

bool SpreadGrid::isChecked(int col, int row) const
{
    return text(col, row) == u"1";
}

void SpreadGrid::setChecked(int col, int row, bool checked)
{
    setText(col, row, checked ? QStringLiteral("1") : QString());
}

bool SpreadGrid::isLocked(int col, int row) const
{
    return m_model->isLocked(col, row);
}

void SpreadGrid::setLocked(int col, int row, bool locked)
{
    m_model->setLocked(col, row, locked);
}

QColor SpreadGrid::backColor(int col, int row) const
{
    return m_model->backColor(col, row);
}

void SpreadGrid::setBackColor(int col, int row, const QColor& colour)
{
    m_model->setBackColor(col, row, colour);
}

bool SpreadGrid::isFontBold(int col, int row) const
{
    if (col == 0)
        return verticalHeader()->font().bold();
    if (row == 0)
        return horizontalHeader()->font().bold();
    return m_model->isBold(col, row);
}

void SpreadGrid::setFontBold(int col, int row, bool bold)
{
    QHeaderView* header = col == 0 ? verticalHeader() : row == 0 ? horizontalHeader() : nullptr;
    if (header) {
        QFont font = header->font();
        font.setBold(bold);
        header->setFont(font);
        fitColumns();
        return;
    }
    m_model->setBold(col, row, bold);
}

void SpreadGrid::clearText(int col, int row)
{
    closeEditorIfWithin(col, row);
    m_model->clearText(col, row);
    noteFoundTextIfWithin(col, row);
}

void SpreadGrid::insertRow(int row)
{
    closeEditor(true);
    m_model->insertBlankRow(row);
    syncCurrentIndex();
    noteFoundText();
}

void SpreadGrid::activateCell(int col, int row)
{
    closeEditor(true);
    ++m_activations;
    m_activeCol = std::max(col, 1);
    m_activeRow = std::max(row, 1);
    syncCurrentIndex();
    noteFoundText();
    const QModelIndex index = m_model->index(m_activeRow - 1, m_activeCol - 1);
    if (index.isValid())
        scrollTo(index);
}

bool SpreadGrid::isCellEditable(int col, int row) const
{
    if (!isEnabled() || !m_model->contains(col, row))
        return false;
    const SpreadCellFormat& format = m_model->format(col);
    if (!format.isTypeable() && format.type != SpreadCellType::CheckBox)
        return false;
    return !(m_protect && m_model->isLocked(col, row));
}

void SpreadGrid::setEditing(bool open)
{
    if (open)
        openEditor(OpenedBy::InPlace);
    else
        closeEditor(true);
}

void SpreadGrid::setGrayAreaColor(const QColor& colour)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colour);
    viewport()->setPalette(palette);
}

void SpreadGrid::setHeadingTextColor(const QColor& colour)
{
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        QPalette palette = header->palette();
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::WindowText, colour);
        header->setPalette(palette);
    }
}

bool SpreadGrid::owns(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

bool SpreadGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

bool SpreadGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (m_forwardingKey)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        handleKey(key);
        // A key the grid does not use goes on to the grid's parent, as it would from the grid itself.
        if (!key->isAccepted() && parentWidget())
            QCoreApplication::sendEvent(parentWidget(), key);
        key->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
        // A click into the open cell's text puts the caret there: from then on the arrows move it.
        m_openedBy = OpenedBy::InPlace;
        return false;
    case QEvent::FocusIn:
        focusEntered();
        return false;
    case QEvent::FocusOut:
        if (!owns(QApplication::focusWidget()))
            focusLeft();
        return false;
    default:
        return false;
    }
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    handleKey(event);
}

void SpreadGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const bool enteringClick = std::exchange(m_enteredByClick, false);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // A got-focus handler may have sent the focus elsewhere before the click reached the grid.
    if (!index.isValid() || !owns(QApplication::focusWidget()))
        return;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // The click that brought the focus in leaves no cell: the operator was in none.
    if (enteringClick) {
        activateCell(col, row);
        emit enteredByClick(col, row);
    } else
        requestMove(col, row);
    if (m_activeCol == col && m_activeRow == row && m_model->format(col).type == SpreadCellType::CheckBox)
        toggleCheck(col, row);
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() + 1 != m_activeCol || index.row() + 1 != m_activeRow)
        return;
    if (m_model->format(m_activeCol).type == SpreadCellType::CheckBox)
        toggleCheck(m_activeCol, m_activeRow);
    else
        editInPlace();
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void SpreadGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // A click from another control of the window gives the focus just before the press reaches the grid.
    if (!m_focusWithin && event->reason() == Qt::MouseFocusReason)
        m_enteredByClick = true;
    syncCurrentIndex();
    focusEntered();
    if (m_editing)
        m_editor->setFocus(event->reason());
}

void SpreadGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (!owns(QApplication::focusWidget()))
        focusLeft();
}

void SpreadGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        if (!m_rowHeightSet)
            verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        fitColumns();
    }
    // A grid that is disabled (itself or through its container) loses the focus, even when the focus then
    // goes nowhere, so taking it again later raises gotFocus.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_focusWithin) {
        m_focusWithin = false;
        if (!isClosing())
            emit lostFocus();
    }
}

void SpreadGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditor();
}

void SpreadGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeEditor();
}

void SpreadGrid::handleKey(QKeyEvent* event)
{
    m_enteredByClick = false;
    const int pressed = event->key();
    event->accept();
    if (m_editing && !leaveOpenCellFor(pressed, event->modifiers()))
        return;
    int key = pressed;
    const int col = m_activeCol;
    const int row = m_activeRow;
    const QString found = text(col, row);
    emit keyDown(key, event->modifiers());
    // A character typed into a closed cell replaces the text it finds there, but not the text that a keyDown
    // handler has just written into it for this key (Space copying the cell above): that text stays.
    const bool replace = !(m_activeCol == col && m_activeRow == row && text(col, row) != found);
    if (key == 0)
        return;
    if (isModifierKey(key)) {
        event->ignore();
        return;
    }
    if (moveByKey(key, event->modifiers()))
        return;
    switch (key) {
    case Qt::Key_Escape:
        closeEditor(false);
        return;
    case Qt::Key_F2:
        editInPlace();
        return;
    case Qt::Key_Backspace:
        backspace(event);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_editing)
            forwardToEditor(event);
        return;
    default:
        break;
    }
    if (key == pressed && event->matches(QKeySequence::Paste)) {
        pasteClipboard(replace);
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key == pressed && plain && typed.size() == 1 && typed[0].isPrint()) {
        typeCharacter(typed[0], replace);
        return;
    }
    event->ignore();
}

// The open cell before a key acts on the grid or its window (see the class comment): false when the key
// is to be swallowed, the cell having been refused.
bool SpreadGrid::leaveOpenCellFor(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        closeEditor(false);
        return true;
    }
    const std::optional<QPoint> target = moveTarget(key, modifiers);
    if (target && m_model->contains(target->x(), target->y()) && *target != QPoint(m_activeCol, m_activeRow))
        return true; // the move leaves the cell
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35 && key != Qt::Key_F2;
    if (!target && !functionKey)
        return true; // a key that works inside the cell
    return closeCellInPlace();
}

// Closes the open cell where it stands, with the checks of leaving it; false when they refuse it.
bool SpreadGrid::closeCellInPlace()
{
    if (!checkActiveNumber())
        return false;
    closeEditor(true);
    const quint64 activationsBefore = m_activations;
    bool cancel = false;
    emit leaveCell(m_activeCol, m_activeRow, m_activeCol, m_activeRow, cancel);
    return !cancel && m_activations == activationsBefore;
}

// Only a value the operator typed is checked: a text the cursor found in the cell stands as it is.
bool SpreadGrid::checkActiveNumber()
{
    const int col = m_activeCol;
    const int row = m_activeRow;
    const SpreadCellFormat& format = m_model->format(col);
    const QString current = m_model->text(col, row);
    if (!m_model->contains(col, row) || current == m_foundText || !format.breaksRule(current))
        return true;
    closeEditor(true);
    // A refused value changes nothing: the cell goes back to the value the cursor found.
    m_model->setCellText(col, row, m_foundText);
    emit change(col, row);
    emit numberRefused(col, row, format.ruleText(text(col, 0)));
    return false;
}

// Where a cursor key sends the cursor from the active cell, also when that is off the sheet (column or row
// 0); nothing for a key that does not move it, such as Left/Right and Home/End inside an open cell.
std::optional<QPoint> SpreadGrid::moveTarget(int key, Qt::KeyboardModifiers modifiers) const
{
    const int col = m_activeCol;
    const int row = m_activeRow;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int firstCol = nextVisibleCol(0, +1);
    const int lastCol = nextVisibleCol(maxCols() + 1, -1);
    int newCol = 0;
    int newRow = row;
    switch (key) {
    case Qt::Key_Up:
        newCol = col;
        newRow = row > 1 ? row - 1 : 0;
        break;
    case Qt::Key_Down:
        newCol = col;
        newRow = row < maxRows() ? row + 1 : 0;
        break;
    case Qt::Key_Left:
        if (m_editing && m_openedBy == OpenedBy::InPlace)
            return std::nullopt;
        newCol = nextVisibleCol(col, -1);
        break;
    case Qt::Key_Right:
        if (m_editing && m_openedBy == OpenedBy::InPlace)
            return std::nullopt;
        newCol = nextVisibleCol(col, +1);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_editing && !ctrl)
            return std::nullopt;
        newCol = key == Qt::Key_Home ? firstCol : lastCol;
        if (ctrl)
            newRow = key == Qt::Key_Home ? 1 : maxRows();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(row - 1)) - 1);
        newCol = col;
        newRow = std::clamp(key == Qt::Key_PageUp ? row - page : row + page, 1, std::max(maxRows(), 1));
        break;
    }
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        newCol = nextVisibleCol(col, +1);
        if (newCol == 0 && row < maxRows()) {
            newCol = firstCol;
            newRow = row + 1;
        }
        break;
    case Qt::Key_Backtab:
        newCol = nextVisibleCol(col, -1);
        if (newCol == 0 && row > 1) {
            newCol = lastCol;
            newRow = row - 1;
        }
        break;
    default:
        return std::nullopt;
    }
    return QPoint(newCol, newRow);
}

bool SpreadGrid::moveByKey(int key, Qt::KeyboardModifiers modifiers)
{
    const std::optional<QPoint> target = moveTarget(key, modifiers);
    if (!target)
        return false;
    if (m_model->contains(target->x(), target->y()))
        requestMove(target->x(), target->y());
    return true;
}

void SpreadGrid::requestMove(int newCol, int newRow)
{
    if (newCol == m_activeCol && newRow == m_activeRow)
        return;
    if (!checkActiveNumber())
        return;
    closeEditor(true);
    const quint64 activationsBefore = m_activations;
    bool cancel = false;
    emit leaveCell(m_activeCol, m_activeRow, newCol, newRow, cancel);
    if (cancel || m_activations != activationsBefore)
        return;
    m_activeCol = newCol;
    m_activeRow = newRow;
    syncCurrentIndex();
    noteFoundText();
    scrollTo(m_model->index(newRow - 1, newCol - 1));
}

void SpreadGrid::syncCurrentIndex()
{
    const QModelIndex index = m_model->index(m_activeRow - 1, m_activeCol - 1);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

int SpreadGrid::nextVisibleCol(int from, int step) const
{
    for (int col = from + step; col >= 1 && col <= maxCols(); col += step) {
        if (!isColumnHidden(col - 1))
            return col;
    }
    return 0;
}

void SpreadGrid::typeCharacter(QChar typed, bool replace)
{
    int code = typed.unicode();
    emit keyPress(code);
    if (code == 0)
        return;
    const QChar character(code);
    if (m_model->format(m_activeCol).type == SpreadCellType::CheckBox) {
        if (character == u' ')
            toggleCheck(m_activeCol, m_activeRow);
        return;
    }
    insertIntoEditor(character, replace);
}

void SpreadGrid::backspace(QKeyEvent* event)
{
    int code = 8;
    emit keyPress(code);
    if (code == 0 || !openEditor(OpenedBy::Typing))
        return;
    forwardToEditor(event);
}

// A paste is one entry: one that the cell's rule refuses in words goes in not at all, and the cell, open or
// closed, stays as it was before it.
void SpreadGrid::pasteClipboard(bool replace)
{
    // A cell holds one line: each line break of the pasted text is one blank, as in every box.
    const QString pasted = LineBreaks::joined(QGuiApplication::clipboard()->text(), LineBreaks::Tabs::Kept);
    if (!isCellEditable(m_activeCol, m_activeRow))
        return;
    const SpreadCellFormat& format = m_model->format(m_activeCol);
    TypingSpot spot = typingSpot(replace);
    for (const QChar character : pasted) {
        if (!character.isPrint())
            continue;
        if (const std::optional<QChar> accepted =
                format.acceptTyped(spot.text, spot.selStart, spot.selLength, character)) {
            spot.text.replace(spot.selStart, spot.selLength, *accepted);
            spot.selStart += 1;
            spot.selLength = 0;
            continue;
        }
        const QString refusal =
            format.typingRefusal(spot.text, spot.selStart, spot.selLength, character, text(m_activeCol, 0));
        if (!refusal.isEmpty()) {
            refuseTyping(m_activeCol, m_activeRow, refusal);
            return;
        }
    }
    for (const QChar character : pasted) {
        if (character.isPrint())
            insertIntoEditor(character, replace);
    }
}

SpreadGrid::TypingSpot SpreadGrid::typingSpot(bool replace) const
{
    if (m_editing) {
        return {m_editor->text(),
                m_editor->hasSelectedText() ? m_editor->selectionStart() : m_editor->cursorPosition(),
                static_cast<int>(m_editor->selectedText().size())};
    }
    const QString current = m_model->text(m_activeCol, m_activeRow);
    const int length = static_cast<int>(current.size());
    return {current, replace ? 0 : length, replace ? length : 0};
}

// Into the open cell at its caret; into a closed cell in place of its text, or after it when not `replace`.
void SpreadGrid::insertIntoEditor(QChar typed, bool replace)
{
    const int col = m_activeCol;
    const int row = m_activeRow;
    if (!isCellEditable(col, row))
        return;
    const SpreadCellFormat& format = m_model->format(col);
    const bool opening = !m_editing;
    const TypingSpot spot = typingSpot(replace);
    const std::optional<QChar> accepted = format.acceptTyped(spot.text, spot.selStart, spot.selLength, typed);
    if (!accepted) {
        const QString refusal =
            format.typingRefusal(spot.text, spot.selStart, spot.selLength, typed, text(col, 0));
        if (!refusal.isEmpty())
            refuseTyping(col, row, refusal);
        return;
    }
    if (!openEditor(OpenedBy::Typing))
        return;
    if (opening && replace)
        m_editor->selectAll();
    m_editor->insert(QString(*accepted));
}

// The cell stays as it was before the key, open or closed: the message that tells the rule takes the
// focus for a moment without leaving the cell.
void SpreadGrid::refuseTyping(int col, int row, const QString& rule)
{
    const QScopedValueRollback<bool> keepCell(m_refusingKey, true);
    emit numberRefused(col, row, rule);
}

void SpreadGrid::forwardToEditor(QKeyEvent* event)
{
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
    m_forwardingKey = true;
    QCoreApplication::sendEvent(m_editor, &copy);
    m_forwardingKey = false;
}

// Opens the active cell holding its text, the caret at the end; the editMode handlers still read that text
// from the cell. A cell already open stays as it is.
bool SpreadGrid::openEditor(OpenedBy how)
{
    if (m_editing)
        return true;
    const int col = m_activeCol;
    const int row = m_activeRow;
    if (!m_model->format(col).isTypeable() || !isCellEditable(col, row))
        return false;
    m_editing = true;
    m_openedBy = how;
    m_editCol = col;
    m_editRow = row;
    m_editStartText = m_model->text(col, row);

    const QModelIndex index = m_model->index(row - 1, col - 1);
    QFont font = this->font();
    const QVariant bold = index.data(SpreadGridModel::BoldRole);
    if (bold.isValid())
        font.setBold(bold.toBool());
    m_editor->setFont(font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, m_model->backColor(col, row));
    m_editor->setPalette(palette);
    m_editor->setAlignment(m_model->format(col).alignment);
    m_syncingEditor = true;
    m_editor->setText(m_editStartText);
    m_syncingEditor = false;
    m_editor->end(false);
    placeEditor();
    m_editor->show();
    if (hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
    emit editMode(col, row, 1, false);
    return true;
}

// F2 and a double click: the cell opens keeping its text; one opened by typing changes over to the caret.
void SpreadGrid::editInPlace()
{
    if (m_editing)
        m_openedBy = OpenedBy::InPlace;
    else
        openEditor(OpenedBy::InPlace);
}

void SpreadGrid::closeEditor(bool commit)
{
    if (!m_editing)
        return;
    const int col = m_editCol;
    const int row = m_editRow;
    const QString before = m_editStartText;
    // A value that keeps the cell's rule takes the cell's form; one that breaks it stays as typed, to be
    // refused as a whole.
    const SpreadCellFormat& format = m_model->format(col);
    const QString typed = m_editor->text();
    const QString after = !commit ? before : format.breaksRule(typed) ? typed : format.normalized(typed);
    if (m_model->contains(col, row))
        m_model->setCellText(col, row, after);
    m_editing = false;
    m_editStartText.clear();
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    emit editMode(col, row, 0, after != before);
}

void SpreadGrid::noteFoundText()
{
    m_foundText = m_model->text(m_activeCol, m_activeRow);
}

void SpreadGrid::noteFoundTextIfWithin(int col, int row)
{
    if ((col == -1 || col == m_activeCol) && (row == -1 || row == m_activeRow))
        noteFoundText();
}

void SpreadGrid::closeEditorIfWithin(int col, int row)
{
    if (m_editing && (col == -1 || col == m_editCol) && (row == -1 || row == m_editRow))
        closeEditor(true);
}

void SpreadGrid::placeEditor()
{
    if (m_editing)
        m_editor->setGeometry(visualRect(m_model->index(m_editRow - 1, m_editCol - 1)));
}

void SpreadGrid::toggleCheck(int col, int row)
{
    if (!isCellEditable(col, row))
        return;
    emit editMode(col, row, 1, false);
    m_model->setText(col, row, isChecked(col, row) ? QString() : QStringLiteral("1"));
    emit change(col, row);
    emit editMode(col, row, 0, true);
}

bool SpreadGrid::isClosing() const
{
    return !isVisible() || !window()->testAttribute(Qt::WA_Mapped);
}

void SpreadGrid::focusEntered()
{
    if (m_focusWithin)
        return;
    m_focusWithin = true;
    emit gotFocus();
}

void SpreadGrid::focusLeft()
{
    if (m_refusingKey)
        return;
    m_enteredByClick = false;
    // A focus taken back before it arrived (a box whose leave check refused) leaves nothing.
    if (!m_focusWithin)
        return;
    if (isClosing()) {
        // The grid or its window is being hidden or destroyed, and its handlers may be half gone: the open
        // cell keeps its text and nothing is raised.
        const QSignalBlocker quiet(this);
        closeEditor(true);
        m_focusWithin = false;
        return;
    }
    closeEditor(true);
    bool cancel = false;
    emit leaveCell(m_activeCol, m_activeRow, -1, -1, cancel);
    focusMovedElsewhere(QApplication::focusWidget());
}

void SpreadGrid::focusMovedElsewhere(QWidget* now)
{
    // Only a move to another control of the grid's own window ends the grid's focus; the focus passing to
    // another window (a dialog) and coming back does not.
    if (!m_focusWithin || !now || owns(now) || now->window() != window())
        return;
    m_focusWithin = false;
    if (!isClosing())
        emit lostFocus();
}
