// The window "Shop at a Glance . . .": opened from the Reports menu, its four charts drawn with their
// figures also as text, the period chosen at the top, the pictures, PDF and printout, and the menu right.

#include "GlanceFixture.h"

#include "DateBox.h"
#include "GLANCE.h"
#include "GlanceCharts.h"
#include "GlanceOutput.h"
#include "GlanceReader.h"
#include "GlanceScreens.h"
#include "SpareConnection.h"
#include "mainwindow/MenuPermissions.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegend>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolTip>

#include <future>
#include <optional>

using namespace GlanceFixture;

namespace
{

double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QString cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row < 0 ? table->rowCount() + row : row, column);
    return item ? item->text() : QString();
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
    GLANCE* openGlance()
    {
        registerGlanceScreens();
        if (!f->showMainWindow())
            return nullptr;
        return f->open<GLANCE>(QStringLiteral("N3G"));
    }
    static bool drawnAll(const GLANCE* w)
    {
        for (int chart = 0; chart < GLANCE::ChartCount; ++chart) {
            if (!w->isDrawn(GLANCE::Chart(chart)))
                return false;
        }
        return !w->isReading();
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        GlanceOutput::setPrinterPreparer({});
        Clock::useSystem();
    }

    void menuItemOpensTheFourCharts_data() { TestDatabase::addBackendRows(); }
    void menuItemOpensTheFourCharts()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Shop at a Glance . . ."));
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // The last 30 days: 02/03 to 31/03.
        QCOMPARE(w->period().from(), QDate(2024, 3, 2));
        QCOMPARE(cell(w->table(GLANCE::Takings), -1, 4),
                 QStringLiteral("1864.42")); // 1804.42 and 60 paid at returns
        QCOMPARE(cell(w->table(GLANCE::DiscsOut), -1, 1), QStringLiteral("7"));
        QCOMPARE(cell(w->table(GLANCE::MoneyOwed), -1, 1), QStringLiteral("3310.75"));
        QCOMPARE(cell(w->table(GLANCE::MoneyOwed), -2, 1), QStringLiteral("4"));
        QCOMPARE(cell(w->table(GLANCE::TopTitles), 0, 0), QStringLiteral("Sholay: The 70mm Cut"));
        for (int chart = 0; chart < GLANCE::ChartCount; ++chart) {
            QChart* c = w->chartView(GLANCE::Chart(chart))->chart();
            QVERIFY(c->legend()->isVisible());
            QVERIFY(!c->series().isEmpty());
        }
        QVERIFY(w->chartView(GLANCE::Takings)->chart()->title().endsWith(QStringLiteral(": 1864.42")));
    }

    // Resting the pointer on a bar shows its value as text (money as the reports write it), with the day's
    // total on the takings; leaving it hides the text. Every bar of every chart tells its value.
    void hoverTellsTheValue()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        QTRY_VERIFY(drawnAll(w));
        QStringList told;
        for (int chart = 0; chart < GLANCE::ChartCount; ++chart) {
            for (QAbstractSeries* series : w->chartView(GLANCE::Chart(chart))->chart()->series()) {
                auto* bars = qobject_cast<QAbstractBarSeries*>(series);
                QVERIFY(bars);
                for (QBarSet* set : bars->barSets()) {
                    for (int i = 0; i < set->count(); ++i) {
                        Q_EMIT set->hovered(true, i);
                        QVERIFY2(QToolTip::text().startsWith(set->label() + QStringLiteral(": ")),
                                 qPrintable(QToolTip::text()));
                        told << QToolTip::text();
                    }
                    Q_EMIT set->hovered(false, 0);
                    QTRY_VERIFY(!QToolTip::isVisible());
                }
            }
        }
        QVERIFY2(told.contains(QStringLiteral("Returns (D): 150.5 (total 670.75)")),
                 qPrintable(told.join(u'|')));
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
        QCOMPARE(w->table(GLANCE::Takings)->rowCount(), 6 + 1);
        QCOMPARE(cell(w->table(GLANCE::Takings), 0, 0), QStringLiteral("05/03"));
        QCOMPARE(cell(w->table(GLANCE::Takings), 0, 4), QStringLiteral("670.75"));
        // A named period shows its dates in the boxes, which it does not read.
        w->periodList()->setCurrentIndex(int(GlancePeriod::Choice::LastMonth));
        QCOMPARE(w->fromBox()->maskedText(), QStringLiteral("01/02/2024"));
        QCOMPARE(w->toBox()->maskedText(), QStringLiteral("29/02/2024"));
        w->showPeriod();
        QTRY_VERIFY(drawnAll(w));
        QCOMPARE(cell(w->table(GLANCE::Takings), -1, 4), QStringLiteral("7.07"));
    }

    void picturePdfAndPrintout()
    {
        knownShop(Backend::Sqlite);
        GLANCE* w = openGlance();
        QVERIFY(w);
        w->parentWidget()->resize(1200, 900);
        QTRY_VERIFY(drawnAll(w));
        const QString png = w->saveAsPng();
        QCOMPARE(png, f->env.folder() + QStringLiteral("/Glance_20240331.png"));
        const QImage image(png);
        QSize cellSize(0, 0);
        for (QWidget* view : w->chartWidgets())
            cellSize = cellSize.expandedTo(view->size());
        QCOMPARE(image.size(), QSize(cellSize.width() * 2, cellSize.height() * 2));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 20, "the picture is blank");
        for (const QColor& series : GlanceCharts::seriesColours())
            QVERIFY(colours.contains(series.rgb()));

        const QString pdf = w->saveAsPdf();
        QCOMPARE(pdf, f->env.folder() + QStringLiteral("/Glance_20240331.pdf"));
        QVERIFY(readAll(pdf).startsWith("%PDF"));

        const QString printed = f->env.folder() + QStringLiteral("/printed.pdf");
        GlanceOutput::setPrinterPreparer([printed](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
        });
        QString print = QStringLiteral("print");
        w->VPSproc(print);
        QVERIFY(readAll(printed).startsWith("%PDF"));
        QVERIFY(f->env.messages().isEmpty());
    }

    void seriesColoursReadable()
    {
        // At least 3:1 against the white chart background.
        const double white = luminance(Qt::white);
        for (const QColor& c : GlanceCharts::seriesColours())
            QVERIFY2((white + 0.05) / (luminance(c) + 0.05) >= 3.0, qPrintable(c.name()));
    }

    // Cancelled once the first part has handed over its charts while the second has not begun (its lane is
    // held by other work): the second part's charts never come, no failure is told, the read ends as
    // cancelled, and the next read draws all four.
    void cancelledPartWay_data() { TestDatabase::addBackendRows(); }
    void cancelledPartWay()
    {
        QFETCH(Backend, backend);
        knownShop(backend);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        SpareConnection::run(
            1, f->db().settings(), [released](Connection&) { released.wait(); },
            [](const std::exception&) {});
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
        QTRY_COMPARE(arrived, (QStringList{QStringLiteral("takings"), QStringLiteral("out"),
                                           QStringLiteral("titles")}));
        QVERIFY(reader.isReading());
        reader.cancel();
        release.set_value();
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

    void closedWhileReading()
    {
        shop(Backend::Sqlite);
        masters(*f);
        GLANCE* w = openGlance();
        QVERIFY(w);
        w->cancelReading();
        w->parentWidget()->close();
        QTest::qWait(50);
        QVERIFY(f->env.messages().isEmpty());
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
