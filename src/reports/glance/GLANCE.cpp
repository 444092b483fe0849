#include "GLANCE.h"

#include "Clock.h"
#include "DateBox.h"
#include "GlanceCharts.h"
#include "GlanceOutput.h"
#include "GlanceReader.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "fields/DateCheck.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

const QString Caption = QStringLiteral("Shop at a Glance . . .");

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

GLANCE::GLANCE(QWidget* parent) : QWidget(parent), m_reader(new GlanceReader(this))
{
    setWindowTitle(Caption);
    setObjectName(formName());
    buildControls();
    m_period = GlancePeriod::of(GlancePeriod::Choice::Last30Days, Clock::today());
    connect(m_reader, &GlanceReader::takingsRead, this, &GLANCE::drawTakings);
    connect(m_reader, &GlanceReader::discsOutRead, this, &GLANCE::drawDiscsOut);
    connect(m_reader, &GlanceReader::topTitlesRead, this, &GLANCE::drawTopTitles);
    connect(m_reader, &GlanceReader::moneyOwedRead, this, &GLANCE::drawMoneyOwed);
    connect(m_reader, &GlanceReader::failed, this, [this](const QString& message) {
        Messages::show(message, QString(), Messages::Icon::Exclamation);
    });
    connect(m_reader, &GlanceReader::finished, this, &GLANCE::readingFinished);
}

GLANCE::~GLANCE()
{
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

    auto* grid = new QGridLayout;
    const QStringList titles{GlanceCharts::TakingsTitle, GlanceCharts::DiscsOutTitle,
                             GlanceCharts::TopTitlesTitle, GlanceCharts::MoneyOwedTitle};
    for (int chart = 0; chart < ChartCount; ++chart) {
        auto* view = new QChartView(GlanceCharts::readingChart(titles.at(chart)), this);
        view->setObjectName(QStringLiteral("chart%1").arg(chart));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(420, 260);
        auto* table = new QTableWidget(this);
        table->setObjectName(QStringLiteral("table%1").arg(chart));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->setVisible(false);
        table->setMaximumHeight(130);
        table->setMinimumHeight(90);
        const int row = (chart / 2) * 2;
        const int column = chart % 2;
        grid->addWidget(view, row, column);
        grid->addWidget(table, row + 1, column);
        grid->setRowStretch(row, 3);
        grid->setRowStretch(row + 1, 1);
        m_views << view;
        m_tables << table;
        m_drawn << false;
    }
    layout->addLayout(grid, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_status);

    const QDate today = Clock::today();
    m_from->setMaskedText(dayText(today.addDays(-29)));
    m_to->setMaskedText(dayText(today));
    periodChosen();
    connect(m_periodList, &QComboBox::currentIndexChanged, this, &GLANCE::periodChosen);
    connect(m_show, &QPushButton::clicked, this, &GLANCE::showPeriod);
    connect(m_cancel, &QPushButton::clicked, this, &GLANCE::cancelReading);
    connect(m_print, &QPushButton::clicked, this, &GLANCE::printPage);
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_png, &QPushButton::clicked, this, [this] { saveAsPng(); });
}

void GLANCE::firstActivation()
{
    using namespace CommandWords;
    SetToolbarMode(QStringLiteral("X"));
    SetCommandEnabled(Preview, true);
    SetCommandEnabled(Print, true);
    SetCommandEnabled(Exit, true);
}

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
        m_from->setMaskedText(dayText(named.from()));
        m_to->setMaskedText(dayText(named.to()));
    }
}

void GLANCE::showPeriod()
{
    const auto choice = GlancePeriod::Choice(m_periodList->currentIndex());
    if (choice != GlancePeriod::Choice::Dates) {
        m_period = GlancePeriod::of(choice, Clock::today());
        startReading();
        return;
    }
    for (DateBox* box : {m_from, m_to}) {
        if (!IsValidDate(box->maskedText())) {
            Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const GlancePeriod typed = GlancePeriod::of(choice, Clock::today(), dateFromText(m_from->maskedText()),
                                                dateFromText(m_to->maskedText()));
    if (!typed.isValid()) {
        Messages::show(QStringLiteral("From Date should be < To Date"), QString(),
                       Messages::Icon::Exclamation);
        m_to->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_period = typed;
    startReading();
}

void GLANCE::startReading()
{
    if (!DbConnection)
        return;
    for (int chart = 0; chart < ChartCount; ++chart)
        m_drawn[chart] = false;
    setCursor(Qt::BusyCursor);
    m_cancel->setEnabled(true);
    m_status->setText(QStringLiteral("Reading the figures for ") + m_period.text() +
                      QStringLiteral(" . . ."));
    m_reader->start(DbConnection->settings(), m_period, Clock::today());
}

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
    m_status->setText(cancelled ? QStringLiteral("Cancelled: the charts not drawn show no figures.")
                                : (allDrawn() ? m_period.text() : QString()));
    Q_EMIT readingEnded();
}

void GLANCE::chartDrawn(Chart chart)
{
    m_drawn[chart] = true;
}

bool GLANCE::allDrawn() const
{
    return !m_drawn.contains(false);
}

void GLANCE::drawTakings(const GlanceFigures::Takings& takings)
{
    m_views.at(Takings)->setChart(GlanceCharts::takingsChart(takings, m_period));
    GlanceCharts::fill(*m_tables.at(Takings), GlanceCharts::takingsTable(takings, m_period));
    chartDrawn(Takings);
}

void GLANCE::drawDiscsOut(const GlanceFigures::DiscsOut& out)
{
    m_views.at(DiscsOut)->setChart(GlanceCharts::discsOutChart(out));
    GlanceCharts::fill(*m_tables.at(DiscsOut), GlanceCharts::discsOutTable(out));
    chartDrawn(DiscsOut);
}

void GLANCE::drawTopTitles(const QList<GlanceFigures::TitleIssues>& titles)
{
    m_views.at(TopTitles)->setChart(GlanceCharts::topTitlesChart(titles, m_period));
    GlanceCharts::fill(*m_tables.at(TopTitles), GlanceCharts::topTitlesTable(titles));
    chartDrawn(TopTitles);
}

void GLANCE::drawMoneyOwed(const GlanceFigures::MoneyOwed& owed)
{
    m_views.at(MoneyOwed)->setChart(GlanceCharts::moneyOwedChart(owed));
    GlanceCharts::fill(*m_tables.at(MoneyOwed), GlanceCharts::moneyOwedTable(owed));
    chartDrawn(MoneyOwed);
}

QList<QWidget*> GLANCE::chartWidgets() const
{
    QList<QWidget*> widgets;
    for (QChartView* view : m_views)
        widgets << view;
    return widgets;
}

QString GLANCE::heading() const
{
    return QStringLiteral("Shop at a Glance, ") + m_period.text();
}

QString GLANCE::statusText() const
{
    return m_status->text();
}

void GLANCE::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!GlanceOutput::print(chartWidgets(), heading(), printer)) {
        Messages::show(QStringLiteral("The charts could not be printed: no printer is ready."), QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    m_status->setText(QStringLiteral("Printed: ") + heading());
}

QString GLANCE::saveAsPdf()
{
    const QString path = ProgramFolder::file(GlanceOutput::pdfFile(Clock::today()));
    if (!GlanceOutput::savePdf(chartWidgets(), heading(), path)) {
        Messages::show(QStringLiteral("The charts could not be saved as ") + path, QString(),
                       Messages::Icon::Exclamation);
        return QString();
    }
    m_status->setText(QStringLiteral("Saved as ") + path);
    return path;
}

QString GLANCE::saveAsPng()
{
    const QString path = ProgramFolder::file(GlanceOutput::pictureFile(Clock::today()));
    if (!GlanceOutput::savePicture(chartWidgets(), path)) {
        Messages::show(QStringLiteral("The charts could not be saved as ") + path, QString(),
                       Messages::Icon::Exclamation);
        return QString();
    }
    m_status->setText(QStringLiteral("Saved as ") + path);
    return path;
}

void GLANCE::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window shows at once; the charts fill as their figures arrive.
    if (!m_started) {
        m_started = true;
        startReading();
    }
}

void GLANCE::closeEvent(QCloseEvent* event)
{
    m_reader->cancel();
    QWidget::closeEvent(event);
}

void GLANCE::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isReading()) {
        cancelReading();
        return;
    }
    QWidget::keyPressEvent(event);
}
