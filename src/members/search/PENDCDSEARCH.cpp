/*
 * Searches pending discs for a range of two dates and prints the pending list of the member whose
 * row is chosen. Both dates start as today, and moving from the second one to the list runs the
 * search. A chosen row prints at once unless PrintingSwitch is set; browsing with Down, Page Down
 * or Page Up sets it, and a left press in the list clears it. The order matters, as the switch
 * must change before the list reports the chosen row.
 */
#include "PENDCDSEARCH.h"

#include "Clock.h"
#include "DateBox.h"
#include "ErrorText.h"
#include "MemberListView.h"
#include "Messages.h"
#include "PendingSearchData.h"
#include "ProgramState.h"
#include "SearchPendReport.h"
#include "WaitCursor.h"
#include "fields/ApplyTheme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// While this is true, a chosen row is not printed. It belongs to the file and not to one dialog,
// so its value carries over from one dialog to the next until something changes it.
bool PrintingSwitch = false;

const QList<MemberListView::ColumnSpec> ListColumns = {
    {QStringLiteral("Cust. Id"), 1000, Qt::AlignLeft, true, QStringLiteral("999999")},
    {QStringLiteral("Customer Name"), 3000, Qt::AlignLeft, true, {}},
    {QStringLiteral("Mobile"), 1700, Qt::AlignHCenter, false, QStringLiteral("9999999999")},
    {QStringLiteral("Movie Id."), 1000, Qt::AlignHCenter, true, QStringLiteral("W-WW00000")},
    {QStringLiteral("Movie Name"), 3300, Qt::AlignHCenter, true, {}},
    {QStringLiteral("Issued Date"), 1400, Qt::AlignLeft, true, QStringLiteral("28/12/2026")},
    {QStringLiteral("Total Rent"), 700, Qt::AlignLeft, false, QStringLiteral("9999.99")},
};

// The cells must follow the order of ListColumns, with the customer's code first for selectedCode.
// The medium's type and code share one cell: type D and code 01234 give D-01234.
MemberListView::Row listRow(const PendingSearchRow& disc)
{
    return {{disc.customerCode},
            {disc.customerName},
            {disc.mobile},
            {disc.mediaType + QLatin1Char('-') + disc.mediaCode},
            {disc.mediaName},
            {disc.issued.toString(QStringLiteral("dd/MM/yyyy"))},
            {disc.accrued.plainText()}};
}

} // namespace

bool PENDCDSEARCH::printingSwitch()
{
    return PrintingSwitch;
}

void PENDCDSEARCH::setPrintingSwitch(bool set)
{
    PrintingSwitch = set;
}

PENDCDSEARCH::PENDCDSEARCH(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search Pending CDs . . ."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    ApplyTheme(this);
}

void PENDCDSEARCH::buildControls()
{
    setFixedSize(850, 470);
    auto* frame = new QFrame(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* dates = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Date"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    m_from = new DateBox(frame);
    m_from->setObjectName(QStringLiteral("mskdt0"));
    m_from->setToolTip(QStringLiteral("From Date in dd/mm/yyyy format"));
    m_to = new DateBox(frame);
    m_to->setObjectName(QStringLiteral("mskdt1"));
    m_to->setToolTip(QStringLiteral("To Date in dd/mm/yyyy format"));
    auto* dash = new QLabel(QStringLiteral("-"), frame);
    QFont large = dash->font();
    large.setPointSize(large.pointSize() * 2);
    dash->setFont(large);
    dates->addWidget(label);
    dates->addWidget(m_from);
    dates->addWidget(dash);
    dates->addWidget(m_to);
    dates->addStretch(1);
    layout->addLayout(dates);

    LV = new MemberListView(ListColumns, frame);
    LV->setObjectName(QStringLiteral("LV"));
    layout->addWidget(LV, 1);

    setTabOrder(m_from, m_to);
    setTabOrder(m_to, LV);
    for (QWidget* control :
         {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to), static_cast<QWidget*>(LV)})
        control->installEventFilter(this);
    // The press comes before the click that makes the list emit rowChosen, so a mouse click prints
    // even after the keys had set the switch.
    connect(LV, &MemberListView::leftButtonPressed, this, [] { PrintingSwitch = false; });
    connect(LV, &MemberListView::rowChosen, this, &PENDCDSEARCH::printChosenRow);
}

void PENDCDSEARCH::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing sets the dates to today, so a range the operator typed survives a
    // later show event.
    if (m_opened)
        return;
    m_opened = true;
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    m_from->setMaskedText(today);
    m_to->setMaskedText(today);
    m_from->setFocus();
}

// A blank reading ends silently and an invalid one with a message. In both cases, as after a
// failed search, the list keeps its earlier rows.
void PENDCDSEARCH::runSearch()
{
    const auto [reading, range] = PendingDateRange::read(m_from->maskedText(), m_to->maskedText());
    if (reading == PendingDateRange::Reading::Blank)
        return;
    if (reading == PendingDateRange::Reading::Invalid) {
        Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
        return;
    }
    QList<PendingSearchRow> discs;
    try {
        WaitCursor wait;
        discs = searchPendingMedia(*DbConnection, range);
    } catch (const std::exception& error) {
        showFailure(error);
        return;
    }
    QList<MemberListView::Row> rows;
    rows.reserve(discs.size());
    for (const PendingSearchRow& disc : discs)
        rows << listRow(disc);
    LV->fill(rows);
}

void PENDCDSEARCH::printChosenRow()
{
    if (PrintingSwitch)
        return;
    const QString code = LV->selectedCode();
    if (code.trimmed().isEmpty())
        return;
    try {
        printPendingList(code, PendingLayout::Extended);
    } catch (const std::exception& error) {
        showFailure(error);
    }
}

// The search's failure message: the description, a blank and the number.
void PENDCDSEARCH::showFailure(const std::exception& error)
{
    Messages::show(errorText(error) + QLatin1Char(' ') + QString::number(errorNumber(error)), QString(),
                   Messages::Icon::Exclamation);
}

// Enter in the to date moves the focus inside handleKey, so the FocusOut event arrives here, and
// the search runs, before that call returns. Qt has already named the new focus widget by then, so
// going back to the from date or to another window starts no search.
bool PENDCDSEARCH::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    // Leaving the to date for the list, the only control after it, runs the search.
    if (watched == m_to && event->type() == QEvent::FocusOut && QApplication::focusWidget() == LV)
        runSearch();
    return QDialog::eventFilter(watched, event);
}

bool PENDCDSEARCH::handleKey(QObject* watched, QKeyEvent* key)
{
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        reject();
        return true;
    }
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // With only two date boxes, Up on the from date wraps round to the to date.
    if (watched == m_from && (enter || k == Qt::Key_Up)) {
        m_to->setFocus();
        return true;
    }
    if (watched == m_to && enter) {
        LV->setFocus();
        return true;
    }
    if (watched == m_to && k == Qt::Key_Up) {
        m_from->setFocus();
        return true;
    }
    // The filter sees the key before the list does. The switch is therefore already set when the
    // list moves and emits rowChosen, and printChosenRow returns without printing. Returning false
    // below lets the key through to the list.
    if (watched == LV && (k == Qt::Key_Down || k == Qt::Key_PageDown || k == Qt::Key_PageUp))
        PrintingSwitch = true; // and the list moves as usual
    return false;
}
