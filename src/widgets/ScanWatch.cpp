/*
 * Passes the key presses of the part's focused widget through a KeyBurst and swallows the Enter
 * that ends a scan begun at a code place. When a burst begins, the place is judged and its content
 * noted while the first character is still on its way, since the filter runs ahead of the widget.
 * The characters themselves go through to the widget, so a handler of scanned() that wants them
 * gone calls restoreTyping().
 */
#include "ScanWatch.h"

#include "SpreadGrid.h"
#include "TypeAheadHold.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <utility>

namespace
{

// The grid whose cell the focus is in, whether the grid or the editor it opened over the cell has it.
SpreadGrid* gridOf(QWidget* focus)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (auto* grid = qobject_cast<SpreadGrid*>(widget))
            return grid;
    }
    return nullptr;
}

} // namespace

ScanWatch::ScanWatch(QWidget* part, CodePlaces codePlaces)
    : QObject(part), m_part(part), m_codePlaces(std::move(codePlaces))
{
    // The keys of a part reach its focused widget first, wherever it lies: the application's filter sees
    // each once there.
    qApp->installEventFilter(this);
}

bool ScanWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A key the focused widget ignores is offered to its parents and passes this filter again;
    // counting it there too would put one press into the burst twice.
    if (event->type() != QEvent::KeyPress || !m_part || watched != QApplication::focusWidget())
        return false;
    auto* focus = static_cast<QWidget*>(watched);
    if (focus != m_part && !m_part->isAncestorOf(focus))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_burst.press(*key)) {
        if (m_burst.began()) {
            m_burstAtCode = expectsCode(focus);
            if (m_burstAtCode)
                noteBeforeTyping(focus);
        }
        return false;
    }
    // The mark is used up by this Enter. A scan that began elsewhere leaves its Enter to the
    // widget.
    if (!std::exchange(m_burstAtCode, false))
        return false;
    // Has to stay alive while the signal's handlers run, so that a message box they open falls
    // within the scan's handling.
    const TypeAheadHold::ScanHandling handling(m_part);
    emit scanned(m_burst.scanned());
    return true;
}

bool ScanWatch::expectsCode(QWidget* focus) const
{
    // The grid is asked first, because the editor over its cell is a QLineEdit too and would be
    // judged below as a box of its own.
    if (SpreadGrid* grid = gridOf(focus)) {
        const int col = grid->activeCol();
        return m_codePlaces.gridColumns.contains(col) || !grid->isCellEditable(col, grid->activeRow()) ||
               !grid->columnFormat(col).isTypeable();
    }
    if (m_codePlaces.boxes.contains(focus))
        return true;
    if (const auto* box = qobject_cast<QLineEdit*>(focus))
        return box->isReadOnly();
    if (const auto* list = qobject_cast<QComboBox*>(focus))
        return !list->isEditable();
    if (const auto* text = qobject_cast<QTextEdit*>(focus))
        return text->isReadOnly();
    if (const auto* text = qobject_cast<QPlainTextEdit*>(focus))
        return text->isReadOnly();
    return !qobject_cast<QAbstractSpinBox*>(focus);
}

void ScanWatch::noteBeforeTyping(QWidget* focus)
{
    m_grid = gridOf(focus);
    // For a cell's editor this stays null: the cell's text is put back through the grid.
    m_box = m_grid ? nullptr : qobject_cast<QLineEdit*>(focus);
    m_list = qobject_cast<QComboBox*>(focus);
    if (m_grid) {
        // The cell is kept by position, so it is the one restored even if the cursor has moved
        // since.
        m_gridCol = m_grid->activeCol();
        m_gridRow = m_grid->activeRow();
        m_gridText = m_grid->text(m_gridCol, m_gridRow);
    }
    if (m_box) {
        m_boxText = m_box->text();
        m_boxCursor = m_box->cursorPosition();
    }
    if (m_list)
        m_listIndex = m_list->currentIndex();
}

void ScanWatch::restoreTyping()
{
    if (m_box) {
        // The text goes in before the caret, as setText() moves the caret to the end.
        m_box->setText(m_boxText);
        m_box->setCursorPosition(m_boxCursor);
    }
    if (m_list)
        m_list->setCurrentIndex(m_listIndex);
    // The cell closes holding its text from before the scan.
    if (m_grid && m_grid->isCellEditable(m_gridCol, m_gridRow))
        m_grid->setText(m_gridCol, m_gridRow, m_gridText);
    // Forgotten once restored, so that a second call changes nothing.
    m_box = nullptr;
    m_list = nullptr;
    m_grid = nullptr;
}
