/*
 * Shows four charts and their tables for a chosen period, and prints or saves them. The state
 * lives in m_page: the reader's signals put figures into it, and draw() renders a chart and its
 * table from it. startReading() replaces the page and starts the reader, the figures arrive one
 * group at a time, and readingFinished() settles the charts still without figures. The list and
 * the date boxes hold only a wish; until a new reading starts, the page keeps its own period, and
 * the status line points out the difference.
 */
#include "GLANCE.h"

#include "Clock.h"
#include "DateBox.h"
#include "GlanceChartView.h"
#include "GlanceCharts.h"
#include "GlanceLayout.h"
#include "GlanceOutput.h"
#include "GlanceReader.h"
#include "GlanceSaveDialog.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "fields/DateCheck.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QChart>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

const QString Caption = QStringLiteral("Shop at a Glance . . .");

// The same order of day, month and year as the date boxes ask for in their tool tips.
QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

GLANCE::GLANCE(QWidget* parent) : QWidget(parent), m_reader(new GlanceReader(this))
{
    setWindowTitle(Caption);
    setObjectName(formName());
    // The page must be set before buildControls(), which already draws the charts and compares the
    // chosen period with the page's.
    m_page = GlancePage(GlancePeriod::of(GlancePeriod::Choice::Last30Days, Clock::today()), Clock::today());
    buildControls();
    // The four groups of figures arrive separately. Each handler stores its group in the page and
    // redraws just the chart concerned, so one chart can be complete while others still wait.
    connect(m_reader, &GlanceReader::takingsRead, this, [this](const GlanceFigures::Takings& takings) {
        m_page.setTakings(takings);
        draw(GlancePage::Takings);
    });
    connect(m_reader, &GlanceReader::discsOutRead, this, [this](const GlanceFigures::DiscsOut& out) {
        m_page.setDiscsOut(out);
        draw(GlancePage::DiscsOut);
    });
    connect(m_reader, &GlanceReader::topTitlesRead, this,
            [this](const QList<GlanceFigures::TitleIssues>& titles) {
                m_page.setTopTitles(titles);
                draw(GlancePage::TopTitles);
            });
    connect(m_reader, &GlanceReader::moneyOwedRead, this, [this](const GlanceFigures::MoneyOwed& owed) {
        m_page.setMoneyOwed(owed);
        draw(GlancePage::MoneyOwed);
    });
    // The message is shown at once, but the charts are left alone here: the flag tells
    // readingFinished() to mark those without figures as failed and not as cancelled.
    connect(m_reader, &GlanceReader::failed, this, [this](const QString& message) {
        m_failed = true;
        Messages::show(message, QString(), Messages::Icon::Exclamation);
    });
    connect(m_reader, &GlanceReader::finished, this, &GLANCE::readingFinished);
}

GLANCE::~GLANCE()
{
    // Cleared only if it still points here, so another window that has become the active one in
    // the meantime keeps its place.
    if (ActiveChild == this)
        ActiveChild = nullptr;
}

void GLANCE::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* periodLabel = new QLabel(QStringLiteral("&Period"), this);
    m_periodList = new QComboBox(this);
    m_periodList->setObjectName(QStringLiteral("cmbPeriod"));
    m_periodList->addItems(GlancePeriod::choiceTexts());
    periodLabel->setBuddy(m_periodList);
    m_from = new DateBox(this);
    m_from->setObjectName(QStringLiteral("mskdt0"));
    m_from->setToolTip(QStringLiteral("From Date in dd/mm/yyyy format"));
    m_to = new DateBox(this);
    m_to->setObjectName(QStringLiteral("mskdt1"));
    m_to->setToolTip(QStringLiteral("To Date in dd/mm/yyyy format"));
    m_show = new QPushButton(QStringLiteral("&Show"), this);
    m_show->setObjectName(QStringLiteral("cmdShow"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Cancel is enabled only while a reading runs: startReading() turns it on and
    // readingFinished() off.
    m_cancel->setEnabled(false);
    m_print = new QPushButton(QStringLiteral("P&rint"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_pdf = new QPushButton(QStringLiteral("Save as P&DF"), this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    m_png = new QPushButton(QStringLiteral("Save as P&NG"), this);
    m_png->setObjectName(QStringLiteral("cmdPng"));
    top->addWidget(periodLabel);
    top->addWidget(m_periodList);
    top->addWidget(new QLabel(QStringLiteral("From Date"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("To Date"), this));
    top->addWidget(m_to);
    top->addWidget(m_show);
    top->addWidget(m_cancel);
    top->addStretch(1);
    top->addWidget(m_print);
    top->addWidget(m_pdf);
    top->addWidget(m_png);
    layout->addLayout(top);

    // The charts fill the window; their figures as tables are one click away.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabGlance"));
    m_tabs->addTab(buildCharts(), QStringLiteral("Ch&arts"));
    m_tabs->addTab(buildTables(), QStringLiteral("&Figures"));
    layout->addWidget(m_tabs, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_status);

    // Called by hand to fill the date boxes for the list's first entry. It comes before the
    // connections below, so filling the boxes does not set off their handlers, and after m_status
    // is made, since it ends in noteChosenPeriod().
    periodChosen();
    // Draws the charts and tables once without figures, so the window has something to show before
    // the first reading.
    for (int chart = 0; chart < GlancePage::ChartCount; ++chart)
        draw(Chart(chart));
    connect(m_periodList, &QComboBox::currentIndexChanged, this, &GLANCE::periodChosen);
    connect(m_from, &QLineEdit::textChanged, this, &GLANCE::noteChosenPeriod);
    connect(m_to, &QLineEdit::textChanged, this, &GLANCE::noteChosenPeriod);
    connect(m_show, &QPushButton::clicked, this, &GLANCE::showPeriod);
    connect(m_cancel, &QPushButton::clicked, this, &GLANCE::cancelReading);
    connect(m_print, &QPushButton::clicked, this, &GLANCE::printPage);
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_png, &QPushButton::clicked, this, [this] { saveAsPng(); });
}

QWidget* GLANCE::buildCharts()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // The views are added in the order of the chart numbers, because draw() and the grid below use
    // a chart's number as the index into m_views.
    for (int chart = 0; chart < GlancePage::ChartCount; ++chart) {
        auto* view = new GlanceChartView(new QChart, page);
        view->setObjectName(QStringLiteral("chart%1").arg(chart));
        view->setMinimumSize(240, 160);
        m_views << view;
    }
    // The takings span two columns of the upper row, with the discs out and the money owed below
    // them; the top titles fill the third column over both rows.
    grid->addWidget(m_views.at(GlancePage::Takings), 0, 0, 1, 2);
    grid->addWidget(m_views.at(GlancePage::DiscsOut), 1, 0);
    grid->addWidget(m_views.at(GlancePage::MoneyOwed), 1, 1);
    grid->addWidget(m_views.at(GlancePage::TopTitles), 0, 2, 2, 1);
    for (int column = 0; column < int(GlanceLayout::ColumnStretch.size()); ++column)
        grid->setColumnStretch(column, GlanceLayout::ColumnStretch.at(column));
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* GLANCE::buildTables()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // As with the views, a table's place in m_tables is its chart's number.
    for (int chart = 0; chart < GlancePage::ChartCount; ++chart) {
        auto* table = new QTableWidget(page);
        table->setObjectName(QStringLiteral("table%1").arg(chart));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->setVisible(false);
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        // As large as their figures: the days (or months) down the left as far as the window goes, the
        // other three beside them.
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        table->setSizePolicy(chart == GlancePage::Takings ? QSizePolicy::Maximum : QSizePolicy::Preferred,
                             chart == GlancePage::Takings ? QSizePolicy::Expanding : QSizePolicy::Maximum);
        m_tables << table;
    }
    grid->addWidget(m_tables.at(GlancePage::Takings), 0, 0, 3, 1);
    grid->addWidget(m_tables.at(GlancePage::TopTitles), 0, 1, 1, 2);
    grid->addWidget(m_tables.at(GlancePage::DiscsOut), 1, 1, Qt::AlignTop);
    grid->addWidget(m_tables.at(GlancePage::MoneyOwed), 1, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The third row holds nothing but the lower end of the takings table, so it takes up the spare
    // height and the other tables stay together at the top.
    grid->setRowStretch(2, 1);
    return page;
}

void GLANCE::firstActivation()
{
    using namespace CommandWords;
    SetToolbarMode(QStringLiteral("X"));
    SetCommandEnabled(Preview, true);
    SetCommandEnabled(Print, true);
    SetCommandEnabled(Exit, true);
}

// Print prints the page as it stands, while preview does the same as the Show button and reads the
// chosen period. Other operations are ignored.
void GLANCE::VPSproc(QString& operation)
{
    if (operation == QLatin1String("print"))
        printPage();
    else if (operation == QLatin1String("preview"))
        showPeriod();
}

void GLANCE::periodChosen()
{
    // The two dates are typed only for a period between two dates; a named period shows its dates there.
    const auto choice = GlancePeriod::Choice(m_periodList->currentIndex());
    const bool typed = choice == GlancePeriod::Choice::Dates;
    m_from->setEnabled(typed);
    m_to->setEnabled(typed);
    if (!typed) {
        const GlancePeriod named = GlancePeriod::of(choice, Clock::today());
        // Changing the text of a box can call noteChosenPeriod() while the other box still holds
        // its old date. That does no harm, as chosenPeriod() does not look at the boxes for a
        // named period.
        m_from->setMaskedText(dayText(named.from()));
        m_to->setMaskedText(dayText(named.to()));
    }
    noteChosenPeriod();
}

// Gives nothing when two dates are wanted and one of them is not a valid date. Whether the dates
// are in the right order is not checked here; showPeriod() does that.
std::optional<GlancePeriod> GLANCE::chosenPeriod() const
{
    // The index is cast straight to a choice, so choiceTexts() has to list its texts in the order
    // of the enumeration.
    const auto choice = GlancePeriod::Choice(m_periodList->currentIndex());
    if (choice != GlancePeriod::Choice::Dates)
        return GlancePeriod::of(choice, Clock::today());
    if (!IsValidDate(m_from->maskedText()) || !IsValidDate(m_to->maskedText()))
        return std::nullopt;
    return GlancePeriod::of(choice, Clock::today(), dateFromText(m_from->maskedText()),
                            dateFromText(m_to->maskedText()));
}

void GLANCE::noteChosenPeriod()
{
    // The charts keep the period they were read for until Show reads another: the status line says so
    // while the list and the boxes name another.
    if (!m_status || isReading())
        return;
    // The dates are compared, not the choices: two typed dates that match the last 30 days count
    // as the period already shown. Dates that are incomplete count as another period.
    const std::optional<GlancePeriod> chosen = chosenPeriod();
    const bool other =
        !chosen || chosen->from() != m_page.period().from() || chosen->to() != m_page.period().to();
    // When the periods agree but some charts are not drawn, the text is left as it is, so a note
    // about a cancelled reading stays visible.
    if (other)
        m_status->setText(QStringLiteral("The charts show ") + m_page.period().text() +
                          QStringLiteral(": Show reads the period chosen."));
    else if (m_page.allDrawn())
        m_status->setText(m_page.period().text());
}

// A named period is worked out anew from today's date at each call, so a window left open
// overnight moves on to the new day.
void GLANCE::showPeriod()
{
    const auto choice = GlancePeriod::Choice(m_periodList->currentIndex());
    if (choice != GlancePeriod::Choice::Dates) {
        startReading(GlancePeriod::of(choice, Clock::today()));
        return;
    }
    // The boxes are checked from left to right and the focus goes to the first one that is wrong,
    // so the user gets one message at a time.
    for (DateBox* box : {m_from, m_to}) {
        if (!IsValidDate(box->maskedText())) {
            Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The value is there: the list stands on typed dates and both boxes have just passed the same
    // check that chosenPeriod() makes.
    const GlancePeriod typed = *chosenPeriod();
    if (!typed.isValid()) {
        Messages::show(QStringLiteral("From Date should be < To Date"), QString(),
                       Messages::Icon::Exclamation);
        m_to->setFocus(Qt::OtherFocusReason);
        return;
    }
    startReading(typed);
}

void GLANCE::startReading(const GlancePeriod& period)
{
    // Tested before the page is replaced, so without a connection the charts keep what they show.
    if (!DbConnection)
        return;
    // A new page: every chart waits for the figures of the new period, none keeps those of the last one.
    m_page = GlancePage(period, Clock::today());
    // Reset for each reading, or an earlier failure would mark the charts of a later, cancelled
    // reading as failed.
    m_failed = false;
    for (int chart = 0; chart < GlancePage::ChartCount; ++chart)
        draw(Chart(chart));
    setCursor(Qt::BusyCursor);
    m_cancel->setEnabled(true);
    m_status->setText(QStringLiteral("Reading the figures for ") + period.text() + QStringLiteral(" . . ."));
    // Started last, when the new page is in place to receive the figures. The reader gets the
    // connection's settings and not the connection itself, and the page's own date, so figures and
    // page agree on what today is.
    m_reader->start(DbConnection->settings(), period, m_page.today());
}

// Asks the reader to stop and changes nothing in the window; cursor, button and charts are put
// right in readingFinished().
void GLANCE::cancelReading()
{
    m_reader->cancel();
}

bool GLANCE::isReading() const
{
    return m_reader->isReading();
}

void GLANCE::readingFinished(bool cancelled)
{
    unsetCursor();
    m_cancel->setEnabled(false);
    // Charts that have their figures keep them; endReading() gives the rest their final state. A
    // failure takes precedence over a cancellation. The redraw covers all charts, because the
    // state of any of them may have changed.
    if (!m_page.allDrawn()) {
        m_page.endReading(m_failed ? GlancePage::State::Failed : GlancePage::State::Cancelled);
        for (int chart = 0; chart < GlancePage::ChartCount; ++chart)
            draw(Chart(chart));
    }
    // Three outcomes: a note when the reading was cancelled, the period's text when all charts are
    // drawn, and an empty line otherwise, as after a failure.
    m_status->setText(cancelled ? QStringLiteral("Cancelled: the charts not drawn show no figures.")
                                : (m_page.allDrawn() ? m_page.period().text() : QString()));
    // Changes to the list or the dates were ignored while the reading ran, so the comparison is
    // made up for here. It may replace the text just set.
    noteChosenPeriod();
    // Sent last, when page, charts and status line have been brought up to date.
    Q_EMIT readingEnded();
}

// Chart and table are made from the same page, so the two tabs agree. It can be called at any
// time, with or without figures.
void GLANCE::draw(Chart chart)
{
    m_views.at(chart)->showChart(GlanceCharts::chart(m_page, chart));
    GlanceCharts::fill(*m_tables.at(chart), GlanceCharts::table(m_page, chart));
}

QString GLANCE::statusText() const
{
    return m_status->text();
}

// Printing works from m_page and not from the widgets, so neither the window's size nor the open
// tab has a part in it.
void GLANCE::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!GlanceOutput::print(m_page, printer)) {
        Messages::show(QStringLiteral("The charts could not be printed: no printer is ready."), QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    m_status->setText(QStringLiteral("Printed: ") + m_page.heading());
}

QString GLANCE::saveAsPdf()
{
    return saveAs(QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"), GlanceOutput::pdfBytes);
}

QString GLANCE::saveAsPng()
{
    return saveAs(QStringLiteral("png"), QStringLiteral("PNG pictures (*.png)"), GlanceOutput::pictureBytes);
}

// Asks for a file until the page is saved or the choice is given up. Returns the path written, or
// an empty text when the user gives up. The function that makes the bytes is passed in, which lets
// PDF and PNG share these steps.
QString GLANCE::saveAs(const QString& suffix, const QString& filter,
                       const std::function<QByteArray(const GlancePage&)>& bytes)
{
    // The page as the window shows it now, whatever arrives while the owner chooses the file.
    const GlancePage page = m_page;
    QString proposed = ProgramFolder::file(GlanceOutput::fileName(page.period(), suffix));
    for (;;) {
        const QString path = GlanceSaveDialog::choose(this, proposed, filter);
        if (path.isEmpty())
            return QString();
        // The next round of the loop opens with the file chosen last, whether the user declined to
        // replace it or the writing failed.
        proposed = path;
        if (QFileInfo::exists(path) &&
            !Messages::ask(QFileInfo(path).fileName() +
                               QStringLiteral(" already exists. Do you want to replace it?"),
                           QString(), Messages::Icon::Exclamation))
            continue;
        // The bytes are made only now, after the choice is settled, and from the copy taken at the
        // start. write() answers with the reason for a refusal, and an empty text means success.
        const QString refusal = GlanceOutput::write(path, bytes(page));
        if (refusal.isEmpty()) {
            m_status->setText(QStringLiteral("Saved as ") + path);
            return path;
        }
        // The owner learns why and chooses another place.
        Messages::show(QStringLiteral("The charts could not be saved as ") + path + QStringLiteral(": ") +
                           refusal + QStringLiteral(". Please choose another place."),
                       QString(), Messages::Icon::Exclamation);
    }
}

void GLANCE::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window shows at once, maximised as the report windows are; the charts fill as their figures
    // arrive. Restored, it takes the whole area as well: the charts name their bars in all of it.
    if (!m_started) {
        // Show events come again, for instance when a minimised window is restored; the flag lets
        // only the first one size the window and read. It is set before the steps below, so an
        // event they cause finds it already set.
        m_started = true;
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // The geometry is set before maximising, so that it becomes the size the window
            // returns to when restored.
            if (const QMdiArea* area = window->mdiArea())
                window->setGeometry(area->viewport()->rect());
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
        }
        // This is the period the constructor gave the page, the last 30 days, whatever the list
        // shows.
        startReading(m_page.period());
    }
}

void GLANCE::closeEvent(QCloseEvent* event)
{
    // Cancelled first, so that a reading does not go on for a window that is closing.
    m_reader->cancel();
    QWidget::closeEvent(event);
}

void GLANCE::keyPressEvent(QKeyEvent* event)
{
    // Escape stops a running reading and goes no further. With no reading under way, it is passed
    // on like any other key.
    if (event->key() == Qt::Key_Escape && isReading()) {
        cancelReading();
        return;
    }
    QWidget::keyPressEvent(event);
}
