// The shop-at-a-glance charts drawn from figures: money as text, the captions that name the bars (thinned
// where the days do not fit), the headings that name the period or say why a chart has none, the texts
// the bars tell, and the page: every bar named on it, and its PDF, drawn by a renderer no one here wrote,
// showing every text the page's picture shows.

#include "BarCaptions.h"
#include "BarTips.h"
#include "ChartHeading.h"
#include "FileBytes.h"
#include "GlanceCharts.h"
#include "GlanceOutput.h"
#include "GlanceSight.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace GlanceSight;

Q_DECLARE_METATYPE(GlancePeriod)

namespace
{

const QDate Today(2026, 12, 15);

QString repeated(const QString& text, int times)
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << text;
    return parts.join(u' ');
}

// A page with every chart drawn: takings with paise on every bar of the period, ten titles of which some
// are as long as a title can be (100 characters), a thousand and more discs in a band, money owed in
// crores.
GlancePage drawnPage(const GlancePeriod& period)
{
    GlancePage page(period, Today);
    GlanceFigures::Takings takings;
    int n = 0;
    for (const QDate& start : period.barStarts()) {
        ++n;
        takings.bars << GlanceFigures::TakingsBar{start, Money::fromPaise(150'50 * (n % 7 + 1)),
                                                  Money::fromPaise(20'000'00 * (n % 3)),
                                                  Money::fromPaise(99'99 * (n % 5)), Money()};
    }
    page.setTakings(takings);
    GlanceFigures::DiscsOut out;
    out.counts = {12, 7, 3, 1250, 2};
    page.setDiscsOut(out);
    QList<GlanceFigures::TitleIssues> titles;
    for (int rank = 1; rank <= 10; ++rank) {
        QString name = rank % 3 == 1 ? repeated(QStringLiteral("Dilwale Dulhania"), 6).left(100)
                                     : QStringLiteral("Title %1").arg(rank);
        titles << GlanceFigures::TitleIssues{name, QStringLiteral("DVD"), QStringLiteral("D%1").arg(rank),
                                             qint64(200 - rank * 7)};
    }
    page.setTopTitles(titles);
    GlanceFigures::MoneyOwed owed;
    owed.total = Money::fromPaise(3'12'56'780'00);
    owed.members = 4991;
    owed.counts = {2500, 1800, 600, 91};
    page.setMoneyOwed(owed);
    return page;
}

GlancePeriod dates(const QDate& from, const QDate& to)
{
    return GlancePeriod::of(GlancePeriod::Choice::Dates, Today, from, to);
}

QList<QChart*> chartsOf(const QGraphicsScene& scene)
{
    QList<QChart*> charts(GlancePage::ChartCount, nullptr);
    for (QGraphicsItem* item : scene.items()) {
        if (item->isWidget()) {
            if (auto* chart = qobject_cast<QChart*>(static_cast<QGraphicsWidget*>(item)))
                charts[charts.indexOf(nullptr)] = chart;
        }
    }
    // In the order of the page's charts, told by their headings.
    std::sort(charts.begin(), charts.end(), [](const QChart* a, const QChart* b) {
        const auto rank = [](const QChart* c) {
            const QString t = ChartHeading::of(c);
            return t.startsWith(QLatin1String("Takings"))  ? 0
                   : t.startsWith(QLatin1String("Discs"))  ? 1
                   : t.startsWith(QLatin1String("Titles")) ? 2
                                                           : 3;
        };
        return rank(a) < rank(b);
    });
    return charts;
}

// The page as the PDF's renderer draws it, at the picture's resolution, without the page's margins.
QImage rendered(const QByteArray& pdf, const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    FileBytes::write(file, pdf);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(GlanceOutput::PictureDpi), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return QImage();
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    // Margins of 10 mm: 50 dots at five dots a millimetre.
    return page.copy(50, 50, page.width() - 100, page.height() - 100).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_glancecharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The locale of a shop that groups in thousands, whatever the machine's.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void moneyText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale india(QLocale::English, QLocale::India);
        QTest::newRow("nothing") << us << qint64(0) << "0.00";
        QTest::newRow("paise only, owed back") << us << qint64(-5) << "-0.05";
        QTest::newRow("one decimal written as two") << us << qint64(219'80) << "219.80";
        QTest::newRow("thousands") << us << qint64(5682'26) << "5,682.26";
        QTest::newRow("crores, grouped in thousands") << us << qint64(3'12'56'780'00) << "31,256,780.00";
        QTest::newRow("crores, grouped as in India") << india << qint64(3'12'56'780'00) << "3,12,56,780.00";
        QTest::newRow("a decimal comma")
            << QLocale(QLocale::German, QLocale::Germany) << qint64(-1234'50) << "-1.234,50";
    }
    void moneyText()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint64, paise);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        QCOMPARE(GlanceCharts::moneyText(Money::fromPaise(paise)), text);
    }

    // The days shown when not every day fits: the first, each month's first and every fifth day, none
    // closer than the room a caption needs.
    void thinning_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QStringList>("shown"); // the days shown as "day/month"
        QTest::newRow("all fit") << QDate(2026, 3, 30) << QDate(2026, 4, 3) << 1
                                 << QStringList{"30/3", "31/3", "1/4", "2/4", "3/4"};
        // The 28th stands too close before the first of the next month, which goes first.
        QTest::newRow("every second day")
            << QDate(2026, 2, 26) << QDate(2026, 3, 6) << 2 << QStringList{"26/2", "1/3", "4/3", "6/3"};
        // The 30th stands too close before the first of the next month, which goes first.
        QTest::newRow("every fifth day, 62 days")
            << QDate(2026, 11, 2) << QDate(2027, 1, 2) << 3
            << QStringList{"2/11", "5/11",  "10/11", "15/11", "20/11", "25/11", "1/12",
                           "5/12", "10/12", "15/12", "20/12", "25/12", "1/1"};
        QTest::newRow("every tenth day") << QDate(2026, 11, 20) << QDate(2027, 1, 10) << 10
                                         << QStringList{"20/11", "1/12", "20/12", "1/1"};
        QTest::newRow("only the months' firsts, as far apart as they must be")
            << QDate(2026, 11, 20) << QDate(2027, 1, 10) << 20 << QStringList{"20/11", "1/1"};
    }
    void thinning()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, spacing);
        QFETCH(QStringList, shown);
        QList<BarCaptions::Caption> captions;
        QList<QDate> days;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            captions << BarCaptions::Caption{QString::number(d.day()), QString(), d == from || d.day() == 1,
                                             d.day()};
            days << d;
        }
        QStringList got;
        for (int bar : BarCaptions::thin(captions, spacing, {2, 5, 10, 15}))
            got << QStringLiteral("%1/%2").arg(days.at(bar).day()).arg(days.at(bar).month());
        QCOMPARE(got, shown);
    }

    // A chart names the period (or the day) of its figures in its heading, or says why it has none.
    void headings()
    {
        const GlancePeriod period = dates(QDate(2026, 12, 1), Today);
        GlancePage page(period, Today);
        QCOMPARE(GlanceCharts::heading(page, GlancePage::Takings),
                 QStringLiteral("Takings per day, 01/12/2026 to 15/12/2026 (Reading . . .)"));
        page.setTakings(drawnPage(period).takings().value());
        page.setMoneyOwed(drawnPage(period).moneyOwed().value());
        page.endReading(GlancePage::State::Cancelled);
        QCOMPARE(GlanceCharts::heading(page, GlancePage::Takings),
                 QStringLiteral("Takings per day, 01/12/2026 to 15/12/2026: ") +
                     GlanceCharts::moneyText(page.takings()->total()));
        QCOMPARE(GlanceCharts::heading(page, GlancePage::TopTitles),
                 QStringLiteral("Titles issued most, 01/12/2026 to 15/12/2026 (Cancelled: no figures)"));
        QCOMPARE(GlanceCharts::heading(page, GlancePage::DiscsOut),
                 QStringLiteral("Discs out on 15/12/2026, by days out (Cancelled: no figures)"));
        QCOMPARE(GlanceCharts::heading(page, GlancePage::MoneyOwed),
                 QStringLiteral("Money owed on 15/12/2026: 31,256,780.00 (members owing: 4,991)"));
        // A chart without figures has no bars and no table.
        const std::unique_ptr<QChart> titles(GlanceCharts::chart(page, GlancePage::TopTitles));
        QVERIFY(titles->series().isEmpty());
        QVERIFY(GlanceCharts::table(page, GlancePage::TopTitles).rows.isEmpty());
        GlancePage failed(period, Today);
        failed.endReading(GlancePage::State::Failed);
        QCOMPARE(GlanceCharts::heading(failed, GlancePage::Takings),
                 QStringLiteral("Takings per day, 01/12/2026 to 15/12/2026 (Not read: no figures)"));
    }

    // Each bar tells its name and figure: the day or month, the title, the band; money with two decimals.
    void barsTellWhatTheyAre()
    {
        const GlancePage days = drawnPage(dates(QDate(2026, 12, 1), Today));
        const GlancePage months = drawnPage(GlancePeriod::of(GlancePeriod::Choice::Last12Months, Today));
        const auto tip = [](const GlancePage& page, GlancePage::Chart which, int set, int bar) {
            const std::unique_ptr<QChart> chart(GlanceCharts::chart(page, which));
            const auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().constFirst());
            return chart->findChild<BarTips*>()->text(series->barSets().at(set), bar);
        };
        // 02/12: returns 150.50 x 3, advances 20,000 x 2, balances 99.99 x 2.
        QCOMPARE(tip(days, GlancePage::Takings, 1, 1),
                 QStringLiteral("02/12/2026, Advances (A): 40,000.00 (total 40,651.48)"));
        QCOMPARE(tip(months, GlancePage::Takings, 0, 0),
                 QStringLiteral("Jan 2026, Returns (D): 301.00 (total 20,400.99)"));
        // The most issued is at the top, the last bar of the series.
        QCOMPARE(tip(days, GlancePage::TopTitles, 0, 9), QStringLiteral("1. ") +
                                                             days.topTitles()->first().name +
                                                             QStringLiteral(" (DVD), issues: 193"));
        QCOMPARE(tip(days, GlancePage::DiscsOut, 0, 3), QStringLiteral("Discs out 31-90 days: 1,250"));
        QCOMPARE(tip(days, GlancePage::MoneyOwed, 0, 1),
                 QStringLiteral("Members owing 100-500 rupees: 1,800"));
    }

    // On an A4 page every bar of the four charts is named: every day of 31 and every month of 12, every
    // band, every title whole however long; nothing cut, not a legend entry nor a bar's figure. Of 62 days
    // the first, each month's first and every fifth day are.
    void thePageNamesEveryBar_data()
    {
        QTest::addColumn<GlancePeriod>("period");
        QTest::newRow("31 days") << dates(QDate(2026, 10, 1), QDate(2026, 10, 31));
        QTest::newRow("12 months") << GlancePeriod::of(GlancePeriod::Choice::Last12Months, Today);
        QTest::newRow("62 days") << dates(QDate(2026, 10, 14), QDate(2026, 12, 14));
    }
    void thePageNamesEveryBar()
    {
        QFETCH(GlancePeriod, period);
        const bool thinned = period.days() > 31 && !period.byMonth();
        const QSize picture = GlanceOutput::picture(drawnPage(period)).size();
        // The page's picture is the page at 127 dots an inch; its scene is in the screen's units.
        const std::unique_ptr<QGraphicsScene> scene =
            GlanceOutput::pageScene(drawnPage(period), QSizeF(picture) * 96 / GlanceOutput::PictureDpi);
        const QList<QChart*> charts = chartsOf(*scene);
        for (QChart* chart : charts) {
            QVERIFY(chart);
            const auto* captions = chart->findChild<BarCaptions*>();
            QVERIFY(captions);
            const bool days = thinned && chart == charts.constFirst();
            const QString fault =
                namingFault(chart, chart->sceneBoundingRect(), days ? captions->shownBars() : QList<int>());
            QVERIFY2(fault.isEmpty(), qPrintable(ChartHeading::of(chart) + QStringLiteral(": ") + fault));
            QVERIFY(!chart->legend()->markers().isEmpty());
            // Read from the page's picture: each caption shown is drawn there, over all else.
            const QStringList unseen = captionsNotSeen(chart, [&scene](const QRectF& place) {
                QImage drawn((place.size() * GlanceOutput::PictureDpi / 96).toSize(), QImage::Format_RGB32);
                drawn.fill(Qt::white);
                QPainter painter(&drawn);
                scene->render(&painter, QRectF(QPointF(), drawn.size()), place);
                return drawn;
            });
            QVERIFY2(unseen.isEmpty(), qPrintable(ChartHeading::of(chart) + QStringLiteral(": ") +
                                                  unseen.join(QStringLiteral(" | "))));
            if (days) {
                // The first day and each month's first with their months, no day further than five from
                // a day named.
                const QList<int> shown = captions->shownBars();
                QCOMPARE(captions->shownText(0), QStringLiteral("14\nOct"));
                QCOMPARE(captions->shownText(18), QStringLiteral("1\nNov"));
                QCOMPARE(captions->shownText(48), QStringLiteral("1\nDec"));
                for (qsizetype i = 1; i < shown.size(); ++i)
                    QVERIFY(shown.at(i) - shown.at(i - 1) <= 5);
                QVERIFY(shown.last() >= 61 - 5);
            }
        }
        QCOMPARE(cutTexts(*scene), QStringList());
    }

    // The PDF, drawn by the PDF renderer, holds every text and mark the page's picture holds: every legend
    // entry, every bar's figure, every caption.
    void thePdfShowsWhatThePictureShows()
    {
        const GlancePage page = drawnPage(dates(QDate(2026, 12, 1), Today));
        QTemporaryDir dir;
        const QImage pdf = rendered(GlanceOutput::pdfBytes(page), dir);
        QVERIFY2(!pdf.isNull(), "pdftoppm could not draw the PDF");
        const QImage picture = GlanceOutput::picture(page).convertToFormat(QImage::Format_RGB32);
        QVERIFY(qAbs(pdf.width() - picture.width()) <= 2 && qAbs(pdf.height() - picture.height()) <= 2);
        // In tiles, allowing a dot of difference in where the two put a line: each tile that holds ink in
        // the picture holds about as much near it in the PDF.
        constexpr int Tile = 12;
        QStringList missing;
        int inked = 0;
        for (int y = 0; y + Tile <= picture.height(); y += Tile) {
            for (int x = 0; x + Tile <= picture.width(); x += Tile) {
                const int want = inkIn(picture, QRect(x, y, Tile, Tile));
                if (want < 6)
                    continue;
                ++inked;
                const int got = inkIn(pdf, QRect(x - 2, y - 2, Tile + 4, Tile + 4));
                if (got * 3 < want)
                    missing << QStringLiteral("(%1,%2)").arg(x).arg(y);
            }
        }
        QVERIFY(inked > 500);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 tiles missing in the PDF, e.g. %3")
                                                   .arg(missing.size())
                                                   .arg(inked)
                                                   .arg(missing.mid(0, 10).join(u' '))));
    }
};

QTEST_MAIN(tst_glancecharts)
#include "tst_glancecharts.moc"
