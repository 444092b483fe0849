// The window "Shop at a Glance . . .": opened from the Reports menu, its four charts drawn with their
// figures also as tables, the period chosen at the top, a reading cancelled or changed, what the bars tell
// under the pointer, the window on a clerk's screen of 1366x768, the pictures, PDF and printout and where
// they are saved, and the menu right.

#include "GlanceFixture.h"
#include "GlanceSight.h"

#include "ChartHeading.h"
#include "DateBox.h"
#include "FileBytes.h"
#include "GLANCE.h"
#include "GlanceChartView.h"
#include "GlanceCharts.h"
#include "GlanceOutput.h"
#include "GlanceReader.h"
#include "GlanceSaveDialog.h"
#include "GlanceScreens.h"
#include "LongStatements.h"
#include "PermissionsEnforced.h"
#include "ServerSessions.h"
#include "SignedInTasks.h"
#include "SpareConnection.h"
#include "mainwindow/MenuPermissions.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <future>
#include <optional>

using namespace GlanceFixture;
using namespace GlanceSight;

namespace
{

// How long a test waits for what the event loop shows (a tooltip): long enough for a loaded machine.
constexpr int BusyMachineMs = 15000;

QString cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row < 0 ? table->rowCount() + row : row, column);
    return item ? item->text() : QString();
}

QString headingOf(const GLANCE* w, GlancePage::Chart chart)
{
    return ChartHeading::of(w->chartView(chart)->chart());
}

// Holds a lane of the spare connections with a job of its own until released: a reading's part on that
// lane waits behind it.
class LaneHold
{
public:
    LaneHold(int lane, const ConnectionSettings& settings)
    {
        std::shared_future<void> released = m_release.get_future().share();
        m_done = SpareConnection::run(
            lane, settings, [released](Connection&) { released.wait(); }, [](const std::exception&) {});
    }
    ~LaneHold() { release(); }
    LaneHold(const LaneHold&) = delete;
    LaneHold& operator=(const LaneHold&) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_release.set_value();
        m_done.wait();
    }

private:
    std::promise<void> m_release;
    std::future<void> m_done;
    bool m_released = false;
};

// Stands in for the save dialog: each showing records the file proposed and takes the next answer (a
// file, or an empty text for Cancel); an unscripted showing answers Cancel.
class SaveDialogStub
{
public:
    SaveDialogStub()
    {
        GlanceSaveDialog::setHandler([this](const QString& proposed, const QString& filter) {
            proposals << proposed;
            filters << filter;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~SaveDialogStub() { GlanceSaveDialog::setHandler({}); }
    SaveDialogStub(const SaveDialogStub&) = delete;
    SaveDialogStub& operator=(const SaveDialogStub&) = delete;

    QStringList answers;
    QStringList proposals;
    QStringList filters;
};

// The text of a PDF as pdftotext reads it.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    // A ligature the font draws ("ﬁ") read as its letters.
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

// Where the pointer rests on a bar of the chart: half way along it.
QPoint onBar(GlanceChartView* view, int set, int bar)
{
    QChart* chart = view->chart();
    auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().constFirst());
    qreal before = 0;
    for (int s = 0; s < set; ++s)
        before += series->barSets().at(s)->at(bar);
    const qreal middle = before + series->barSets().at(set)->at(bar) / 2;
    const bool rows = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    const QPointF at = chart->mapToPosition(rows ? QPointF(middle, bar) : QPointF(bar, middle), series);
    return view->mapFromScene(chart->mapToScene(at));
}

} // namespace

class tst_glance : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // The program as the sign-in leaves it, on the fixture's day.
    void shop(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    }
    // The program on the fixture's shop of known figures.
    void knownShop(Backend backend)
    {
        shop(backend);
        masters(*f);
        takings(*f);
        loans(*f);
        balances(*f);
    }
    // Ten titles issued in March, each as long as a title can be (100 characters).
    void longTitles()
    {
        for (int t = 1; t <= 10; ++t) {
            const QString code = QStringLiteral("D1%1").arg(t, 3, 10, QLatin1Char('0'));
            const QString name = (QStringLiteral("The Long Title %1 ").arg(t) + QString(100, u'x')).left(100);
            insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
                   {code, "D", "HI", name});
            for (int i = 0; i < t; ++i)
                insert(*f, "CIRCULATE",
                       {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
                       {QStringLiteral("L%1-%2").arg(t).arg(i), "0001", "D", code, "D",
                        at(QDate(2024, 3, 20)), at(QDate(2024, 3, 21))});
        }
    }
    GLANCE* openGlance()
    {
        registerGlanceScreens();
        if (!f->showMainWindow())
            return nullptr;
        return f->open<GLANCE>(QStringLiteral("N3G"));
    }
    static bool drawnAll(const GLANCE* w) { return w->page().allDrawn() && !w->isReading(); }
    // The pointer brought onto the bar until the view shows `tip`: moved there again each half second, as a
    // hand moves a pointer on (on a busy machine one move alone once left no tip in 15 seconds, the cause
    // not found). False when the tip never shows.
    static bool tipShownOnBar(GlanceChartView* view, int set, int bar, const QString& tip)
    {
        for (QDeadlineTimer end(BusyMachineMs); !end.hasExpired();) {
            QTest::mouseMove(view->viewport(), onBar(view, set, bar));
            if (QTest::qWaitFor([&] { return QToolTip::text() == tip; }, 500))
                return true;
        }
        qWarning("the tip shown: \"%s\"", qPrintable(QToolTip::text()));
        return false;
    }

private Q_SLOTS:
    // The locale of a shop that groups in thousands, whatever the machine's.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup()
    {
        f.reset();
        SignedInTasks::clear();
        SpareConnection::drop();
        GlanceOutput::setPrinterPreparer({});
        Clock::useSystem();
        QLocale::setDefault(QLocale::system());
    }

    void menuItemOpensTheFourCharts_data() { TestDatabase::addBackendRows(); }
    void menuItemOpensTheFourCharts()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Shop at a Glance . . ."));
        QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget())->isMaximized());
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // The last 30 days: 02/03 to 31/03; money with two decimals, grouped.
        QCOMPARE(w->period().from(), QDate(2024, 3, 2));
        QCOMPARE(cell(w->table(GlancePage::Takings), -1, 4),
                 QStringLiteral("1,864.42")); // 1804.42 and 60 paid at returns
        QCOMPARE(cell(w->table(GlancePage::Takings), 3, 1), QStringLiteral("150.50")); // 05/03
        QCOMPARE(cell(w->table(GlancePage::DiscsOut), -1, 1), QStringLiteral("7"));
        QCOMPARE(cell(w->table(GlancePage::MoneyOwed), -1, 1), QStringLiteral("3,310.75"));
        QCOMPARE(cell(w->table(GlancePage::MoneyOwed), -2, 1), QStringLiteral("4"));
        QCOMPARE(cell(w->table(GlancePage::TopTitles), 0, 0), QStringLiteral("Sholay: The 70mm Cut"));
        for (int chart = 0; chart < GlancePage::ChartCount; ++chart) {
            QChart* c = w->chartView(GlancePage::Chart(chart))->chart();
            QVERIFY(c->legend()->isVisible());
            QVERIFY(!c->series().isEmpty());
        }
        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 02/03/2024 to 31/03/2024: 1,864.42"));
        QCOMPARE(headingOf(w, GlancePage::MoneyOwed),
                 QStringLiteral("Money owed on 31/03/2024: 3,310.75 (members owing: 4)"));
        QCOMPARE(w->statusText(), QStringLiteral("02/03/2024 to 31/03/2024"));
    }

    // A reading cancelled half way never leaves the figures of the period read before: each chart shows
    // the figures of the period its heading names or none and says so, and the saved page is the same.
    // Meanwhile the pointer is busy; Esc cancels.
    void cancelNeverShowsOldFigures_data() { TestDatabase::addBackendRows(); }
    void cancelNeverShowsOldFigures()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        QVERIFY(!cell(w->table(GlancePage::TopTitles), 0, 0).isEmpty());

        // The takings, discs out and titles wait behind other work; the money owed is read.
        LaneHold hold(0, f->db().settings());
        LaneHold holdTitles(2, f->db().settings());
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::Dates));
        w->fromBox()->setMaskedText(QStringLiteral("05/03/2024"));
        w->toBox()->setMaskedText(QStringLiteral("10/03/2024"));
        w->showPeriod();
        QTRY_VERIFY(w->isDrawn(GlancePage::MoneyOwed));
        QVERIFY(w->isReading());
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        QCOMPARE(headingOf(w, GlancePage::TopTitles),
                 QStringLiteral("Titles issued most, 05/03/2024 to 10/03/2024 (Reading . . .)"));
        QTest::keyClick(w, Qt::Key_Escape);
        hold.release();
        holdTitles.release();
        QTRY_VERIFY(!w->isReading());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w->statusText(), QStringLiteral("Cancelled: the charts not drawn show no figures."));

        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 05/03/2024 to 10/03/2024 (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::TopTitles),
                 QStringLiteral("Titles issued most, 05/03/2024 to 10/03/2024 (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::DiscsOut),
                 QStringLiteral("Discs out on 31/03/2024, by days out (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::MoneyOwed),
                 QStringLiteral("Money owed on 31/03/2024: 3,310.75 (members owing: 4)"));
        for (GlancePage::Chart chart : {GlancePage::Takings, GlancePage::DiscsOut, GlancePage::TopTitles}) {
            QVERIFY(!w->isDrawn(chart));
            QVERIFY(w->chartView(chart)->chart()->series().isEmpty());
            QCOMPARE(w->table(chart)->rowCount(), 0);
        }
        QVERIFY(f->env.messages().isEmpty());

        // The page saved is the page shown: the new period, no old figure.
        SaveDialogStub dialog;
        dialog.answers << f->env.file(QStringLiteral("cancelled.pdf"));
        QCOMPARE(w->saveAsPdf(), f->env.file(QStringLiteral("cancelled.pdf")));
        const QString text = pdfText(f->env.file(QStringLiteral("cancelled.pdf")));
        QVERIFY2(text.contains(QStringLiteral("Shop at a Glance, 05/03/2024 to 10/03/2024")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(Cancelled: no figures)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3,310.75")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Sholay")) && !text.contains(QStringLiteral("1,864.42")) &&
                     !text.contains(QStringLiteral("02/03/2024")),
                 qPrintable(text));

        // Shown again, every chart is drawn for the new period.
        w->showPeriod();
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 05/03/2024 to 10/03/2024: 1,771.09"));
    }

    // Another period chosen without Show leaves the charts of the period their headings name, and the
    // page saved then names that period too; the status line says that Show reads the one chosen.
    void changingThePeriodWithoutShow()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::LastMonth));
        QCOMPARE(w->fromBox()->maskedText(), QStringLiteral("01/02/2024"));
        QCOMPARE(w->statusText(),
                 QStringLiteral("The charts show 02/03/2024 to 31/03/2024: Show reads the period chosen."));
        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 02/03/2024 to 31/03/2024: 1,864.42"));
        QCOMPARE(headingOf(w, GlancePage::TopTitles),
                 QStringLiteral("Titles issued most, 02/03/2024 to 31/03/2024"));
        SaveDialogStub dialog;
        QCOMPARE(w->saveAsPdf(), QString()); // cancelled
        QCOMPARE(dialog.proposals,
                 QStringList{f->env.folder() + QStringLiteral("/Glance_20240302-20240331.pdf")});
        // Chosen back, the status line names the period again.
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::Last30Days));
        QCOMPARE(w->statusText(), QStringLiteral("02/03/2024 to 31/03/2024"));
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::LastMonth));
        w->showPeriod();
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 01/02/2024 to 29/02/2024: 7.07"));
        QCOMPARE(w->statusText(), QStringLiteral("01/02/2024 to 29/02/2024"));
    }

    void periodBetweenTwoDates()
    {
        shop(Backend::Sqlite);
        masters(*f);
        takings(*f);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        QVERIFY(!w->fromBox()->isEnabled());
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::Dates));
        QVERIFY(w->fromBox()->isEnabled());
        w->fromBox()->setMaskedText(QStringLiteral("10/03/2024"));
        w->toBox()->setMaskedText(QStringLiteral("05/03/2024"));
        w->showPeriod();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("From Date should be < To Date"));
        w->fromBox()->setMaskedText(QStringLiteral("05/03/2024"));
        w->toBox()->setMaskedText(QStringLiteral("10/03/2024"));
        w->showPeriod();
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(w->period().text(), QStringLiteral("05/03/2024 to 10/03/2024"));
        QCOMPARE(w->table(GlancePage::Takings)->rowCount(), 6 + 1);
        QCOMPARE(cell(w->table(GlancePage::Takings), 0, 0), QStringLiteral("05/03"));
        QCOMPARE(cell(w->table(GlancePage::Takings), 0, 4), QStringLiteral("670.75"));
    }

    // The pointer resting on a bar shows what the bar is and its figure, and the text stays while the
    // pointer stays, past the moment the view would show a tooltip of its own; off the bar it goes.
    void pointerOnABarTellsWhatItIs()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        MdiMainMenu::instance()->resize(1366, 768);
        QTRY_VERIFY(drawnAll(w));
        GlanceChartView* titles = w->chartView(GlancePage::TopTitles);
        // The most issued title is the chart's top bar, the last of its series.
        const int top = int(w->page().topTitles()->size()) - 1;
        const QString expected = QStringLiteral("1. Sholay: The 70mm Cut (D), issues: ") +
                                 QString::number(w->page().topTitles()->first().issues);
        QVERIFY(tipShownOnBar(titles, 0, top, expected));
        QVERIFY(QToolTip::isVisible());
        QTest::qWait(1500);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), expected);
        QTest::mouseMove(titles->viewport(), QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), BusyMachineMs);

        // A day's takings: 05/03 is the fourth bar; the advances are its second part.
        GlanceChartView* takings = w->chartView(GlancePage::Takings);
        QVERIFY(
            tipShownOnBar(takings, 1, 3, QStringLiteral("05/03/2024, Advances (A): 500.00 (total 670.75)")));
        GlanceChartView* owed = w->chartView(GlancePage::MoneyOwed);
        QVERIFY(tipShownOnBar(owed, 0, 1, QStringLiteral("Members owing 100-500 rupees: 1")));
        QTest::mouseMove(owed->viewport(), QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), BusyMachineMs);
    }

    // On a clerk's screen of 1366x768 the window takes the room it is given without a scroll bar, also when
    // restored from maximised (then the whole area, beside no grey space), every bar of the four charts is
    // named whole on screen (every day of the 30, every band, every title of 100 characters), nothing is
    // cut, and the tables are one click away with their figures in sight.
    void readableAt1366x768_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QDate>("from"); // to 31/03/2024; the last 30 days when not set
        QTest::newRow("maximised") << false << QDate();
        QTest::newRow("restored") << true << QDate();
        QTest::newRow("62 days, the days thinned") << false << QDate(2024, 1, 30);
    }
    void readableAt1366x768()
    {
        QFETCH(bool, restored);
        QFETCH(QDate, from);
        knownShop(Backend::Sqlite);
        longTitles();
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        main->resize(1366, 768);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        if (from.isValid()) {
            w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::Dates));
            w->fromBox()->setMaskedText(from.toString(QStringLiteral("dd/MM/yyyy")));
            w->toBox()->setMaskedText(QStringLiteral("31/03/2024"));
            w->showPeriod();
            QTRY_VERIFY(drawnAll(w));
        }
        if (restored) {
            auto* window = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            window->showNormal();
            QVERIFY(!window->isMaximized());
            QCOMPARE(window->geometry(), main->mdiArea()->viewport()->rect());
        }
        QCoreApplication::processEvents();
        QVERIFY(w->width() >= main->mdiArea()->viewport()->width() - 20);
        QVERIFY(!main->mdiArea()->verticalScrollBar()->isVisible());
        QVERIFY(!main->mdiArea()->horizontalScrollBar()->isVisible());
        QCOMPARE(w->page().topTitles()->size(), 10);
        const auto* days = w->chartView(GlancePage::Takings)->chart()->findChild<BarCaptions*>();
        QVERIFY(days);
        for (int chart = 0; chart < GlancePage::ChartCount; ++chart) {
            GlanceChartView* view = w->chartView(GlancePage::Chart(chart));
            const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
            // Of more days than fit, those shown (see below); of the rest, every bar.
            const bool thinned = from.isValid() && chart == GlancePage::Takings;
            const QString fault =
                namingFault(view->chart(), seen, thinned ? days->shownBars() : QList<int>());
            QVERIFY2(fault.isEmpty(),
                     qPrintable(headingOf(w, GlancePage::Chart(chart)) + QStringLiteral(": ") + fault));
            QCOMPARE(cutTexts(*view->scene()), QStringList());
            // The heading whole, inside the view.
            const auto* heading = view->chart()->findChild<ChartHeading*>();
            QVERIFY(seen.contains(heading->item()->sceneBoundingRect()));
            // And read from what the view draws: each caption shown is drawn there, over all else.
            const QStringList unseen = captionsNotSeen(view->chart(), [view](const QRectF& place) {
                return view->viewport()->grab(view->mapFromScene(place).boundingRect()).toImage();
            });
            QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(" | "))));
        }
        if (!from.isValid()) {
            QCOMPARE(days->shownText(0), QStringLiteral("2\nMar"));
            QCOMPARE(days->shownText(29), QStringLiteral("31"));
        } else {
            // The first day and each month's first with their months, no day further than five from a day
            // named, the last among them.
            const QList<int> shown = days->shownBars();
            QVERIFY(shown.size() < 62);
            QCOMPARE(days->shownText(0), QStringLiteral("30\nJan"));
            QCOMPARE(days->shownText(2), QStringLiteral("1\nFeb"));
            QCOMPARE(days->shownText(31), QStringLiteral("1\nMar"));
            for (qsizetype i = 1; i < shown.size(); ++i)
                QVERIFY(shown.at(i) - shown.at(i - 1) <= 5);
            QVERIFY(shown.last() >= 61 - 5);
        }

        // The tables, one click away: every figure but the days' in sight at once, the days' table
        // scrolling within itself.
        QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(w->tabs()->currentIndex(), 1);
        QCoreApplication::processEvents();
        for (GlancePage::Chart chart : {GlancePage::DiscsOut, GlancePage::TopTitles, GlancePage::MoneyOwed}) {
            QTableWidget* table = w->table(chart);
            QVERIFY(table->isVisible());
            QVERIFY2(!table->verticalScrollBar()->isVisible() && !table->horizontalScrollBar()->isVisible(),
                     qPrintable(table->objectName()));
        }
        QVERIFY(w->table(GlancePage::Takings)->isVisible());
        QVERIFY(!w->table(GlancePage::Takings)->horizontalScrollBar()->isVisible());
    }

    // The picture and the PDF are the page as the window shows it, saved where the owner chooses: the
    // dialog proposes the program folder and a name with the period; the printout is the same page.
    void picturePdfAndPrintout()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        SaveDialogStub dialog;
        const QString png = f->env.folder() + QStringLiteral("/Glance_20240302-20240331.png");
        const QString pdf = f->env.folder() + QStringLiteral("/Glance_20240302-20240331.pdf");
        dialog.answers << png << pdf;
        QCOMPARE(w->saveAsPng(), png);
        QCOMPARE(w->saveAsPdf(), pdf);
        QCOMPARE(dialog.proposals, (QStringList{png, pdf}));
        QCOMPARE(dialog.filters, (QStringList{"PNG pictures (*.png)", "PDF files (*.pdf)"}));
        QCOMPARE(w->statusText(), QStringLiteral("Saved as ") + pdf);

        const QImage image(png);
        QCOMPARE(image.size(), GlanceOutput::picture(w->page()).size());
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 20, "the picture is blank");
        for (const QColor& series : GlanceCharts::seriesColours())
            QVERIFY(colours.contains(series.rgb()));
        const QString text = pdfText(pdf);
        for (const QString& words :
             {QStringLiteral("Shop at a Glance, 02/03/2024 to 31/03/2024"), QStringLiteral("Returns (D)"),
              QStringLiteral("Advances (A)"), QStringLiteral("Balance payments (B)"),
              QStringLiteral("1. Sholay: The 70mm Cut (D)"), QStringLiteral("over 90 days")})
            QVERIFY2(text.contains(words), qPrintable(words));

        const QString printed = f->env.folder() + QStringLiteral("/printed.pdf");
        GlanceOutput::setPrinterPreparer([printed](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
        });
        QString print = QStringLiteral("print");
        w->VPSproc(print);
        QVERIFY(pdfText(printed).contains(QStringLiteral("Shop at a Glance, 02/03/2024 to 31/03/2024")));
        QVERIFY(f->env.messages().isEmpty());
    }

    // A file of the same name is replaced only when the owner says so; a place the system refuses is
    // named with the system's reason, and the owner chooses another.
    void savingAsksAndSaysWhy()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        SaveDialogStub dialog;
        const QString pdf = f->env.file(QStringLiteral("month.pdf"));
        FileBytes::write(pdf, "last month's page");
        // Not replaced: the dialog comes again, and is cancelled.
        dialog.answers << pdf;
        f->env.answer(Messages::Answer::No);
        QCOMPARE(w->saveAsPdf(), QString());
        QCOMPARE(f->env.messageTexts(), QStringList{"month.pdf already exists. Do you want to replace it?"});
        QCOMPARE(dialog.proposals.size(), 2);
        QCOMPARE(dialog.proposals.at(1), pdf);
        QCOMPARE(FileBytes::read(pdf), QByteArray("last month's page"));
        // Replaced.
        f->env.clearMessages();
        dialog.answers << pdf;
        f->env.answer(Messages::Answer::Yes);
        QCOMPARE(w->saveAsPdf(), pdf);
        QVERIFY(FileBytes::read(pdf).startsWith("%PDF"));

        // A folder the owner may not write into.
        f->env.clearMessages();
        dialog.proposals.clear();
        const QString locked = f->env.file(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString refused = locked + QStringLiteral("/page.png");
        const QString elsewhere = f->env.file(QStringLiteral("page.png"));
        dialog.answers << refused << elsewhere;
        {
            PermissionsEnforced enforced;
            QCOMPARE(w->saveAsPng(), elsewhere);
        }
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral("The charts could not be saved as ") + refused +
                             QStringLiteral(": Permission denied. Please choose another place.")});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(dialog.proposals.size(), 2);
        QCOMPARE(dialog.proposals.at(1), refused);
        QVERIFY(!QFileInfo::exists(refused));
        QVERIFY(!QImage(elsewhere).isNull());
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Cancelled once two parts have handed over their charts while the third has not begun (its lane is
    // held by other work): the third part's chart never comes, no failure is told, the read ends as
    // cancelled, and the next read draws all four.
    void cancelledPartWay_data() { TestDatabase::addBackendRows(); }
    void cancelledPartWay()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        LaneHold hold(1, f->db().settings());
        GlanceReader reader;
        QStringList arrived;
        QStringList failures;
        std::optional<bool> endedCancelled;
        connect(&reader, &GlanceReader::takingsRead, this, [&] { arrived << QStringLiteral("takings"); });
        connect(&reader, &GlanceReader::topTitlesRead, this, [&] { arrived << QStringLiteral("titles"); });
        connect(&reader, &GlanceReader::discsOutRead, this, [&] { arrived << QStringLiteral("out"); });
        connect(&reader, &GlanceReader::moneyOwedRead, this, [&] { arrived << QStringLiteral("owed"); });
        connect(&reader, &GlanceReader::failed, this, [&](const QString& message) { failures << message; });
        connect(&reader, &GlanceReader::finished, this, [&](bool cancelled) { endedCancelled = cancelled; });
        const GlancePeriod period = GlancePeriod::of(GlancePeriod::Choice::Last30Days, Today);
        reader.start(f->db().settings(), period, Today);
        QTRY_COMPARE(arrived.size(), 3);
        arrived.sort();
        QCOMPARE(arrived,
                 (QStringList{QStringLiteral("out"), QStringLiteral("takings"), QStringLiteral("titles")}));
        QVERIFY(reader.isReading());
        reader.cancel();
        hold.release();
        QTRY_VERIFY(endedCancelled.has_value());
        QCOMPARE(*endedCancelled, true);
        QCOMPARE(arrived.size(), 3);
        QVERIFY(failures.isEmpty());
        QVERIFY(!reader.isReading());

        arrived.clear();
        endedCancelled.reset();
        reader.start(f->db().settings(), period, Today);
        QTRY_VERIFY(endedCancelled.has_value());
        QCOMPARE(*endedCancelled, false);
        QCOMPARE(arrived.size(), 4);
        QVERIFY(failures.isEmpty());
    }

    // Closed while its figures are being read: the reading stops, nothing is told, nothing arrives later.
    void closedWhileReading_data() { TestDatabase::addBackendRows(); }
    void closedWhileReading()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        LaneHold hold(0, f->db().settings());
        GLANCE* w = openGlance();
        QVERIFY(w);
        QVERIFY(w->isReading());
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        const QPointer<QWidget> window = w->parentWidget();
        window->close();
        hold.release();
        QTRY_VERIFY(!window);
        QTest::qWait(50);
        QVERIFY(f->env.messages().isEmpty());
        // The lanes are free for the next reading.
        GLANCE* again = openGlance();
        QVERIFY(again);
        QTRY_VERIFY(drawnAll(again));
    }

    // On the server, with the read's statements under way there (waiting for the loans another counter
    // holds locked): Esc cancels them on the server at once, long before they would give up waiting, and
    // the window says the charts not drawn show nothing; closed while they run, the window goes at once.
    // Either way no statement of it is left running, nothing is told, and the pointer is busy only while
    // it reads.
    void cancelAndCloseWhileTheServerReads()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the statements under way on the server; no test server");
        knownShop(Backend::Postgres);
        auto other = Connection::open(f->db().settings());
        auto holding = std::make_unique<Transaction>(*other);
        other->execute(QStringLiteral("LOCK TABLE CIRCULATE IN ACCESS EXCLUSIVE MODE"));
        GLANCE* w = openGlance();
        QVERIFY(w);
        // The takings are drawn; the discs out, the titles and the money owed (the member codes of the
        // loans first) wait on the server (on a busy machine one may not show as running there yet).
        const auto waitingOnTheServer = [&] {
            return w->isDrawn(GlancePage::Takings) && ServerSessions::othersActive(f->db()) >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(waitingOnTheServer(), BusyMachineMs);
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        QElapsedTimer took;
        took.start();
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w->isReading());
        QVERIFY(took.elapsed() < Connection::DefaultLockWaitMs / 5);
        QCOMPARE(ServerSessions::othersActive(f->db()), 0);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w->statusText(), QStringLiteral("Cancelled: the charts not drawn show no figures."));
        QCOMPARE(headingOf(w, GlancePage::TopTitles),
                 QStringLiteral("Titles issued most, 02/03/2024 to 31/03/2024 (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::DiscsOut),
                 QStringLiteral("Discs out on 31/03/2024, by days out (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::MoneyOwed),
                 QStringLiteral("Money owed on 31/03/2024 (Cancelled: no figures)"));
        QCOMPARE(headingOf(w, GlancePage::Takings),
                 QStringLiteral("Takings per day, 02/03/2024 to 31/03/2024: 1,864.42"));

        // Read again and closed while the server runs its statements.
        w->showPeriod();
        QTRY_VERIFY(waitingOnTheServer());
        const QPointer<QWidget> window = w->parentWidget();
        took.restart();
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(took.elapsed() < Connection::DefaultLockWaitMs / 5);
        QCOMPARE(ServerSessions::othersActive(f->db()), 0);
        QVERIFY(f->env.messages().isEmpty());

        // The loans free again, the window draws all four.
        holding.reset();
        GLANCE* again = openGlance();
        QVERIFY(again);
        QTRY_VERIFY(drawnAll(again));
    }

    // On the server the sign-in leaves the window's connections closed, even for a user who may open it:
    // the window's first read opens them (each of its three lanes with the session its rows stream on)
    // and draws the charts.
    void firstReadOpensTheConnectionsOnTheServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server's sessions tell what was opened; no test server");
        knownShop(Backend::Postgres);
        registerGlanceScreens();
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        MenuPermissions::apply(main->menuItems(), QStringLiteral("CLERK"), QStringLiteral("N3*N3G*"));
        SignedInTasks::run();
        // A session an earlier case closed may still be ending on the server for a moment.
        const auto sessions = [this] { return ServerSessions::others(f->db()); };
        QTRY_COMPARE_WITH_TIMEOUT(sessions(), 0, BusyMachineMs);
        GLANCE* w = f->open<GLANCE>(QStringLiteral("N3G"));
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(cell(w->table(GlancePage::MoneyOwed), -1, 1), QStringLiteral("3,310.75"));
        QCOMPARE(sessions(), 6);
    }

    // The program ended while the warming up still reads (the embedded database's sign-in starts it; here
    // on the server, whose statements wait for the loans another counter holds locked): the reading stops
    // there at once, and the program's end waits for nothing.
    void programEndStopsTheWarmingUp()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the statements under way on the server; no test server");
        knownShop(Backend::Postgres);
        auto other = Connection::open(f->db().settings());
        auto holding = std::make_unique<Transaction>(*other);
        other->execute(QStringLiteral("LOCK TABLE CIRCULATE IN ACCESS EXCLUSIVE MODE"));
        GlanceReader::warmUp(f->db().settings(), Today);
        // The read is under way on the server: its statements wait for the table (on a busy machine one of
        // the three may not have reached the server yet; the end must stop it all the same).
        // Counted once a look: a lane whose statement needs no loans moves on to its next one meanwhile.
        QElapsedTimer started;
        started.start();
        int active = 0;
        while ((active = ServerSessions::othersActive(f->db())) < 2 && started.elapsed() < BusyMachineMs)
            QThread::msleep(20);
        QVERIFY2(active >= 2, qPrintable(QString::number(active)));
        QElapsedTimer took;
        took.start();
        // The program's event loop ends.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        GlanceReader::waitForWarmUp(f->db().settings());
        QVERIFY2(took.elapsed() < Connection::DefaultLockWaitMs / 2,
                 qPrintable(QString::number(took.elapsed())));
        QCOMPARE(ServerSessions::othersActive(f->db()), 0);
    }

    void menuRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("administrator") << "ADMIN"
                                       << "" << true;
        QTest::newRow("every report before the window")
            << "CLERK"
            << "N3*N31*N32*N33*N38*N34*N35*N3C*N37*N36*N39*N3B*N3A*" << false;
        QTest::newRow("given the right") << "CLERK"
                                         << "N3*N3G*" << true;
    }
    void menuRight()
    {
        QFETCH(QString, user);
        QFETCH(QString, permission);
        QFETCH(bool, enabled);
        shop(Backend::Sqlite);
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        MenuPermissions::apply(main->menuItems(), user, permission);
        QAction* item = nullptr;
        for (QAction* a : main->menuItems()) {
            if (a->objectName() == QLatin1String("N3G"))
                item = a;
        }
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Shop at a &Glance"));
        QCOMPARE(item->isEnabled(), enabled);
        // The existing items keep their meaning.
        for (QAction* a : main->menuItems()) {
            if (a->objectName() == QLatin1String("N35"))
                QCOMPARE(a->isEnabled(), user == QLatin1String("ADMIN") || permission.contains("N35"));
        }
    }
};

QTEST_MAIN(tst_glance)
#include "tst_glance.moc"
