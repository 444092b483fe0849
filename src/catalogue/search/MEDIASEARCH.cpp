/*
 * Searches the discs by three lists and five text boxes, or by a scanned code, and shows the
 * result page by page in a grid. Both ways meet in search, which reads the first page, and
 * scrolling to the bottom calls readNextPage for the next. The two share m_shownCriteria,
 * m_rowsShown and m_moreRows, which say what is shown, how far, and whether to read on. The lists
 * are filled when the window is first shown, and an event filter moves the focus with Enter and
 * Up.
 */
#include "MEDIASEARCH.h"

#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ScanWatch.h"
#include "SpreadGrid.h"
#include "fields/ApplyTheme.h"
#include "fields/CodedComboItem.h"
#include "fields/FormClearing.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

namespace
{

const QColor OutRowColour(255, 0, 0);

struct GridColumn {
    const char* heading;
    double width;
    const char* widest; // the widest value the cells hold by design; texts keep the designed width
};
// The order is that of the values in showRows, so the two must change together. The heading
// Category stands over the disc's movie type, and Media Type over its category.
const GridColumn GridColumns[] = {
    {"Movie Id.", 9, "WW00000"},   {"Movie Name", 24.75, ""},
    {"Actors", 15.75, ""},         {"Language", 11.12, ""},
    {"Category", 9.5, ""},         {"Loc.", 6.75, ""},
    {"Media Type", 5.25, "WWWW"},  {"Issued Date", 9.25, "28/12/2026"},
    {"Issued To", 7.37, "999999"}, {"Rating", 6.62, "4.75"},
};

// The average rating as the grid shows it: at most two decimals, no trailing zeros.
QString ratingText(double rating)
{
    // 4.5 becomes "4.50" and then "4.5"; 10 becomes "10.00" and ends as "10". The loop stops once
    // the point is gone, which keeps the zero of the 10.
    QString text = QString::number(rating, 'f', 2);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

} // namespace

// The controls must exist before the theme is applied to them.
MEDIASEARCH::MEDIASEARCH(QWidget* parent) : QDialog(parent), m_arrays(this)
{
    setWindowTitle(QStringLiteral("Search Media . . ."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    ApplyTheme(this);
    // No box of the search takes a code: a scan goes where nothing is typed (a list, the grid).
    m_scans = new ScanWatch(this, {});
    connect(m_scans, &ScanWatch::scanned, this, &MEDIASEARCH::discScanned);
}

// Creates the controls and registers the lists and boxes by index, which the rest of the class
// relies on. A pixel is 15 twips here: 13,980 / 15 = 932 and 4,410 / 15 = 294.
void MEDIASEARCH::buildControls()
{
    // 13,980 by 7,575 twips.
    setFixedSize(932, 505);
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_frame);

    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* criteria = new QGridLayout;
    layout->addLayout(criteria);

    const auto label = [this](const QString& caption) {
        auto* l = new QLabel(caption, m_frame);
        l->setObjectName(QStringLiteral("Label1"));
        return l;
    };
    // The order media type, language, movie type fixes the indexes 0 to 2 that fillLists, criteria
    // and handleKey use.
    const struct {
        const char* caption;
        const char* toolTip;
    } lists[] = {{"Media Type", "Select Medpe, D - DVD, V - VCD"},
                 {"Language", "Select Language if required"},
                 {"Movie Type", "Select Movie Type if required"}};
    int line = 0;
    for (int i = 0; i < 3; ++i, ++line) {
        auto* list = new QComboBox(m_frame);
        list->setEditable(false);
        list->setToolTip(QString::fromLatin1(lists[i].toolTip));
        // The lists are filled after the layout is made; their width follows the fixed 30
        // characters and not the texts read later.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(30);
        m_arrays.addCombo(i, list);
        criteria->addWidget(label(QString::fromLatin1(lists[i].caption)), line, 0);
        criteria->addWidget(list, line, 1, Qt::AlignLeft);
    }
    const struct {
        const char* caption;
        const char* toolTip;
    } boxes[] = {{"Movie Name", "Movie Name"},
                 {"Actors", "Actors"},
                 {"Location", "Actors"},
                 {"Recent", "Recent Top Movies"},
                 {"Fast Moving", "Fast Moving"}};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QLineEdit(m_frame);
        box->setMaxLength(100);
        box->setToolTip(QString::fromLatin1(boxes[i].toolTip));
        m_arrays.addText(i, box);
    }
    for (int i = 0; i < 3; ++i, ++line) {
        criteria->addWidget(label(QString::fromLatin1(boxes[i].caption)), line, 0);
        criteria->addWidget(text(i), line, 1);
    }
    // Recent and Fast Moving: short boxes side by side on the last line.
    auto* lastLine = new QHBoxLayout;
    for (int i = 3; i < 5; ++i) {
        text(i)->setFixedWidth(80);
        if (i == 4)
            lastLine->addWidget(label(QString::fromLatin1(boxes[i].caption)));
        lastLine->addWidget(text(i));
    }
    lastLine->addStretch();
    criteria->addWidget(label(QString::fromLatin1(boxes[3].caption)), line, 0);
    criteria->addLayout(lastLine, line, 1);
    criteria->setColumnStretch(1, 1);

    spread = new SpreadGrid(m_frame);
    spread->setMaxCols(10);
    spread->setMaxRows(1);
    for (int col = 1; col <= 10; ++col) {
        spread->setColumnFormat(col, SpreadCellFormat::display());
        spread->setText(col, 0, QString::fromLatin1(GridColumns[col - 1].heading));
        spread->setColWidthChars(col, GridColumns[col - 1].width);
        spread->setColWidestText(col, QString::fromLatin1(GridColumns[col - 1].widest));
    }
    spread->setRowHeightPoints(-1, 20);
    // 13,605 by 4,410 twips.
    spread->setFixedHeight(294);
    layout->addWidget(spread, 1);

    // Tab follows the same path as Enter in handleKey. The grid comes straight after Fast Moving,
    // so tabbing out of that box also runs the search in eventFilter.
    QWidget* previous = cmb(0);
    for (QWidget* next :
         {static_cast<QWidget*>(cmb(1)), static_cast<QWidget*>(cmb(2)), static_cast<QWidget*>(text(0)),
          static_cast<QWidget*>(text(1)), static_cast<QWidget*>(text(2)), static_cast<QWidget*>(text(3)),
          static_cast<QWidget*>(text(4)), static_cast<QWidget*>(spread)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (int i = 0; i < 3; ++i)
        cmb(i)->installEventFilter(this);
    for (int i = 0; i < 5; ++i)
        text(i)->installEventFilter(this);
    spread->installEventFilter(this);
    // The value also changes when the grid is cleared or refilled, not just when the user scrolls;
    // m_moreRows keeps such changes from reading a page at the wrong time.
    connect(spread->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == spread->verticalScrollBar()->maximum())
            readNextPage();
    });
}

// A window can be shown more than once. The flag keeps the place, the lists and the choices made
// in them as they were on later showings.
void MEDIASEARCH::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_listsFilled)
        return;
    m_listsFilled = true;
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    fillLists();
    cmb(0)->setFocus();
}

void MEDIASEARCH::fillLists()
{
    using Reader = QList<MediaSearchChoice> (*)(Connection&);
    // Same order as the lists: the reader at i fills cmb(i).
    const Reader readers[] = {&MediaSearchData::categories, &MediaSearchData::languages,
                              &MediaSearchData::movieTypes};
    // The three lists in one exchange; should it fail, each is read on its own, its error told as it fails.
    std::optional<MediaSearchData::Lists> read;
    try {
        read = MediaSearchData::lists(*DbConnection);
    } catch (const DbError&) {
    }
    for (int i = 0; i < 3; ++i) {
        QComboBox* list = cmb(i);
        list->clear();
        // A failure is caught for each list by itself, so the remaining lists are still filled.
        try {
            const QList<MediaSearchChoice> choices = read ? (i == 0   ? read->categories
                                                             : i == 1 ? read->languages
                                                                      : read->movieTypes)
                                                          : readers[i](*DbConnection);
            // "All" is put first, at index 0, where handleKey looks for it. An empty table leaves
            // its list without any choice.
            if (!choices.isEmpty())
                list->addItem(CodedComboItem::make(CodedComboItem::AllCode, CodedComboItem::AllCode));
            for (const MediaSearchChoice& choice : choices)
                list->addItem(CodedComboItem::make(choice.text, choice.code));
        } catch (const DbError& error) {
            showSearchError(error);
        }
        // Qt selects the first item added to an empty list; this takes that back, so the search
        // starts with nothing chosen.
        list->setCurrentIndex(-1);
    }
}

MediaSearchCriteria MEDIASEARCH::criteria() const
{
    MediaSearchCriteria c;
    c.mediaType = CodedComboItem::currentCode(*cmb(0));
    c.language = CodedComboItem::currentCode(*cmb(1));
    c.movieType = CodedComboItem::currentCode(*cmb(2));
    c.name = text(0)->text();
    c.actors = text(1)->text();
    c.location = text(2)->text();
    c.recent = text(3)->text();
    c.fastMoving = text(4)->text();
    return c;
}

void MEDIASEARCH::runSearch()
{
    search(criteria());
}

// The search carries the code alone. Whatever the lists and boxes hold is not read, so it cannot
// hide the scanned disc.
void MEDIASEARCH::discScanned(const QString& code)
{
    m_scans->restoreTyping();
    MediaSearchCriteria wanted;
    wanted.mediaCode = code;
    search(wanted);
}

// Replaces the grid's rows by the first page for the given criteria. The Fast Moving text is
// checked and the query run before anything is cleared, so after an error the former rows stay and
// can still be paged.
void MEDIASEARCH::search(const MediaSearchCriteria& wanted)
{
    if (MediaSearchData::fastMovingCount(wanted.fastMoving) == -1) {
        Messages::show(QStringLiteral("Fast Moving should be a whole number of discs"), QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    QList<MediaSearchRow> rows;
    try {
        rows = MediaSearchData::search(*DbConnection, wanted, 0, MediaSearchData::PageRows);
    } catch (const std::exception& error) {
        showSearchError(error);
        return;
    }
    // Cleared before the grid is reset, because the scroll bar may move while it is emptied and
    // refilled and would otherwise ask for a page in between.
    m_moreRows = false;
    m_shownCriteria = wanted;
    m_rowsShown = 0;
    ResetGrid(*spread);
    showRows(rows);
    // A full page may have more behind it, a shorter one is the last. When the rows end exactly
    // with a full page, the next read returns none and clears the flag.
    m_moreRows = rows.size() == MediaSearchData::PageRows;
}

// Appends the page after the rows shown. It uses the criteria of the last successful search and
// not the boxes, which may have been edited since; otherwise the grid would mix two results.
void MEDIASEARCH::readNextPage()
{
    if (!m_moreRows)
        return;
    // Cleared first, so that scroll changes caused by adding rows do not start a second read.
    // After an error it stays cleared, and paging stops until the next search.
    m_moreRows = false;
    QList<MediaSearchRow> rows;
    try {
        rows =
            MediaSearchData::search(*DbConnection, m_shownCriteria, m_rowsShown, MediaSearchData::PageRows);
    } catch (const std::exception& error) {
        showSearchError(error);
        return;
    }
    showRows(rows);
    m_moreRows = rows.size() == MediaSearchData::PageRows;
}

// Adds the rows below those shown, row 0 being the headings. With 40 rows shown and 20 read, the
// grid is enlarged to 60 and rows 41 to 60 are written; m_rowsShown then becomes the offset of the
// next page.
void MEDIASEARCH::showRows(const QList<MediaSearchRow>& rows)
{
    if (rows.isEmpty())
        return;
    int r = m_rowsShown;
    spread->setMaxRows(m_rowsShown + int(rows.size()));
    for (const MediaSearchRow& row : rows) {
        ++r;
        const QString values[] = {
            row.mediaCode,
            row.name,
            row.actors,
            row.language,
            row.movieType,
            row.location,
            row.category,
            row.issued.isValid() ? row.issued.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            row.member,
            ratingText(row.rating)};
        for (int col = 1; col <= 10; ++col)
            spread->setText(col, r, values[col - 1]);
        // The colour is set for discs that are in as well, an invalid QColor standing for no
        // colour of their own.
        spread->setBackColor(-1, r, row.isOut ? OutRowColour : QColor());
    }
    m_rowsShown = r;
    spread->setLocked(-1, -1, true);
}

void MEDIASEARCH::showSearchError(const std::exception& error)
{
    Messages::show(errorText(error) + QLatin1Char(' ') + QString::number(errorNumber(error)), QString(),
                   Messages::Icon::Exclamation);
}

// A key that handleKey has dealt with stops here and does not reach the control. Qt has already
// set the new focus widget when FocusOut arrives, so the grid can be recognised as the goal;
// leaving the box for another control or window runs nothing.
bool MEDIASEARCH::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && event->type() == QEvent::KeyPress && handleKey(control, static_cast<QKeyEvent*>(event)))
        return true;
    // Leaving the Fast Moving box for the grid, the only control after it, runs the search.
    if (watched == text(4) && event->type() == QEvent::FocusOut && spread->owns(QApplication::focusWidget()))
        runSearch();
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up. Escape closes the window from any watched control; Enter
// and Up walk through the lists and boxes.
bool MEDIASEARCH::handleKey(QWidget* control, QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool up = key->key() == Qt::Key_Up;
    if (!enter && !up)
        return false;
    // The grid is in neither array, so its Enter and Up pass on to it.
    const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
    if (!ref)
        return false;
    const int i = ref->index;
    // Enter goes from list to list and from the third to the first box. It moves on whether or not
    // a choice was made.
    if (ref->kind == FieldRef::Combo) {
        if (enter) {
            (i < 2 ? static_cast<QWidget*>(cmb(i + 1)) : static_cast<QWidget*>(text(0)))->setFocus();
            return true;
        }
        // Up goes back only from the "All" choice of the Language and Movie Type lists.
        if (i > 0 && cmb(i)->currentIndex() == 0 &&
            CodedComboItem::currentCode(*cmb(i)) == CodedComboItem::AllCode) {
            cmb(i - 1)->setFocus();
            return true;
        }
        // Elsewhere Up stays with the list, which moves its own choice; on reaching "All" a
        // further Up leaves it.
        return false;
    }
    // Enter in boxes 0 to 3 goes to the next one; in the last it searches and leaves the focus
    // there, so the FocusOut branch does not search a second time.
    if (enter) {
        if (i < 4)
            text(i + 1)->setFocus();
        else
            runSearch();
        return true;
    }
    (i > 0 ? static_cast<QWidget*>(text(i - 1)) : static_cast<QWidget*>(cmb(2)))->setFocus();
    return true;
}
