// The figures of the shop-at-a-glance charts on both backends, each against the report it summarises,
// read from that report's own output: the takings against the daily collection, the discs out against
// the pending summary, the money owed against the balance list's summary; and the period boundaries.

#include "GlanceFixture.h"

#include "FarServer.h"
#include "GlanceCharts.h"
#include "GlanceFigures.h"
#include "GlancePage.h"
#include "GlancePeriod.h"
#include "balance/BalanceListReport.h"
#include "daily/DailyCollectionReport.h"
#include "issued/PendingSummaryReport.h"

using namespace GlanceFixture;
using namespace GlanceFigures;

namespace
{

ReportDates dates(const QDate& from, const QDate& to)
{
    return {from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")), from, to};
}

QString dailyTotal(Connection& db, const QDate& from, const QDate& to, const QString& path)
{
    QFile::remove(path);
    if (!DailyCollectionReport(db, {dates(from, to), QStringLiteral("All")}).write(path))
        return QStringLiteral("0");
    return dailyPaidTotal(lines(path));
}

} // namespace

class tst_glancefigures : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    QString file(const QString& name) const { return f->env.folder() + QLatin1Char('/') + name; }

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }
    void cleanup()
    {
        f.reset();
        Clock::useSystem();
    }

    void periods_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("bars");
        using C = GlancePeriod::Choice;
        QTest::newRow("last 30 days") << int(C::Last30Days) << Today << QDate(2024, 3, 2) << Today << 30;
        QTest::newRow("this month") << int(C::ThisMonth) << QDate(2024, 3, 15) << QDate(2024, 3, 1)
                                    << QDate(2024, 3, 15) << 15;
        QTest::newRow("last month, leap February")
            << int(C::LastMonth) << QDate(2024, 3, 1) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 29;
        QTest::newRow("last month across the year")
            << int(C::LastMonth) << QDate(2024, 1, 10) << QDate(2023, 12, 1) << QDate(2023, 12, 31) << 31;
        QTest::newRow("last 12 months, by month")
            << int(C::Last12Months) << QDate(2024, 3, 15) << QDate(2023, 4, 1) << QDate(2024, 3, 15) << 12;
    }
    void periods()
    {
        QFETCH(int, choice);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, bars);
        const GlancePeriod p = GlancePeriod::of(GlancePeriod::Choice(choice), today);
        QCOMPARE(p.from(), from);
        QCOMPARE(p.to(), to);
        QCOMPARE(p.barStarts().size(), bars);
    }

    void dayOrMonthBars()
    {
        using C = GlancePeriod::Choice;
        // 62 days are drawn per day, 63 per month; a month bar starts at the period's first day.
        const GlancePeriod days62 = GlancePeriod::of(C::Dates, Today, QDate(2024, 1, 1), QDate(2024, 3, 2));
        QVERIFY(!days62.byMonth());
        QCOMPARE(days62.barStarts().size(), 62);
        const GlancePeriod days63 = GlancePeriod::of(C::Dates, Today, QDate(2024, 1, 15), QDate(2024, 3, 17));
        QVERIFY(days63.byMonth());
        QCOMPARE(days63.barStarts(), (QList<QDate>{{2024, 1, 15}, {2024, 2, 1}, {2024, 3, 1}}));
        QCOMPARE(days63.barOf(QDate(2024, 2, 29)), QDate(2024, 2, 1));
        QVERIFY(!GlancePeriod::of(C::Dates, Today, QDate(2024, 3, 2), QDate(2024, 3, 1)).isValid());
    }

    void takingsEqualTheDailyCollection_data() { TestDatabase::addBackendRows(); }
    void takingsEqualTheDailyCollection()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        takings(*f);
        Connection& db = f->db();
        const GlancePeriod period =
            GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 3, 5), QDate(2024, 3, 10));
        const Takings t = readTakings(db, period);
        QCOMPARE(t.bars.size(), 6);
        // Each day's total is the daily collection's Paid total for that day, category "All".
        for (const TakingsBar& bar : t.bars)
            QCOMPARE(bar.total().plainText(), dailyTotal(db, bar.start, bar.start, file("day.prn")));
        // The period's first and last days count, the days around them do not.
        QCOMPARE(t.total().plainText(), dailyTotal(db, period.from(), period.to(), file("all.prn")));
        QCOMPARE(t.total(), Money::fromPaise(150'50 + 500'00 + 20'25 + 10 + 20 + 5 + 99'99 + 1000'00));
        // The entry modes, with paise.
        const TakingsBar& fifth = t.bars.at(0);
        QCOMPARE(fifth.returns, Money::fromPaise(150'50));
        QCOMPARE(fifth.advances, Money::fromPaise(500'00));
        QCOMPARE(fifth.balances, Money::fromPaise(20'25));
        QCOMPARE(t.bars.at(1).total(), Money::fromPaise(30)); // 0.10 + 0.20, exactly
        QCOMPARE(t.bars.at(2).total(), Money::fromPaise(5));  // the line of no member left out
        QVERIFY(t.bars.at(3).total().isZero());
        QCOMPARE(t.bars.at(5).advances, Money::fromPaise(1000'00));
        QVERIFY(!t.hasOther());
    }

    void takingsPerMonth_data() { TestDatabase::addBackendRows(); }
    void takingsPerMonth()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        takings(*f);
        Connection& db = f->db();
        const GlancePeriod period =
            GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 1, 15), QDate(2024, 3, 31));
        const Takings t = readTakings(db, period);
        QCOMPARE(t.bars.size(), 3);
        for (int i = 0; i < t.bars.size(); ++i) {
            const QDate last = i + 1 < t.bars.size() ? t.bars.at(i + 1).start.addDays(-1) : period.to();
            QCOMPARE(t.bars.at(i).total().plainText(),
                     dailyTotal(db, t.bars.at(i).start, last, file("m.prn")));
        }
        QCOMPARE(t.bars.at(0).total(), Money::fromPaise(2'02)); // the 14th of January is before the period
        QCOMPARE(t.bars.at(1).total(), Money::fromPaise(3'03 + 4'04));
    }

    void discsOutEqualThePendingSummary_data() { TestDatabase::addBackendRows(); }
    void discsOutEqualThePendingSummary()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        loans(*f);
        const DiscsOut out = readDiscsOut(f->db(), Today);
        // 0 and 7 days, 8, 30, 31 and 90, 91; the discs back (one on the day it went out) are not out.
        QCOMPARE(out.counts, (std::array<qint64, 5>{2, 1, 1, 2, 1}));
        // The pending summary of every member over every issue date lists the same discs with their days.
        const QString path = file("pending.prn");
        QVERIFY(
            PendingSummaryReport(f->db(), {{dates(QDate(1900, 1, 1), Today), QStringLiteral("All")}, Today})
                .write(path));
        std::array<qint64, 5> listed{};
        static const QRegularExpression dated(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
        for (const QString& line : lines(path)) {
            if (line.size() > 84 && dated.match(line.mid(72, 10)).hasMatch())
                ++listed[DiscsOut::bandOf(line.mid(84).trimmed().toLongLong())];
        }
        QCOMPARE(out.counts, listed);
        QCOMPARE(out.total(), 7);
    }

    void topTitlesOfThePeriod_data() { TestDatabase::addBackendRows(); }
    void topTitlesOfThePeriod()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        loans(*f);
        // March: D0001 on the 31st and the 15th (back the same day), D0002 on the 24th and the 10th, V0003
        // on the 23rd, D0004 on the 1st; the 29th of February is outside.
        const GlancePeriod march =
            GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // Reservations now: of a title, only those waiting count; not one ready, collected or cancelled,
        // nor one of the same name in another category.
        const QList<QStringList> reservations{{"0001", "D", "Sholay: The 70mm Cut", "W"},
                                              {"0002", "D", "Sholay: The 70mm Cut", "W"},
                                              {"0003", "D", "Sholay: The 70mm Cut", "R"},
                                              {"0004", "D", "Sholay: The 70mm Cut", "X"},
                                              {"0001", "V", "Sholay: The 70mm Cut", "W"},
                                              {"0003", "D", "_Alien (1979)", "C"},
                                              {"0002", "V", "3 Idiots", "W"}};
        for (qsizetype n = 0; n < reservations.size(); ++n) {
            const QStringList& r = reservations.at(n);
            insert(*f, "RESERVE", {"FRESNO", "FRESDATE", "FCUSTCODE", "FMEDIATYPE", "FMEDIANAME", "FSTATUS"},
                   {n + 1, at(QDate(2024, 3, 20)), r[0], r[1], r[2], r[3]});
        }
        const QList<TitleIssues> titles = readTopTitles(f->db(), march);
        QStringList got;
        for (const TitleIssues& t : titles)
            got << QStringLiteral("%1 (%2) %3, waiting %4")
                       .arg(t.name, t.category)
                       .arg(t.issues)
                       .arg(t.waiting);
        // Ties by code: D0001 before D0002, D0004 before V0003.
        QCOMPARE(got, (QStringList{"Sholay: The 70mm Cut (D) 2, waiting 2", "_Alien (1979) (D) 2, waiting 0",
                                   "o'Neil's Heist, Part II of III (D) 1, waiting 0",
                                   "3 Idiots (V) 1, waiting 1"}));
        // The table under Figures shows them beside the issues.
        GlancePage page(march, Today);
        page.setTopTitles(titles);
        const GlanceCharts::Table table = GlanceCharts::table(page, GlancePage::TopTitles);
        QCOMPARE(table.headings, (QStringList{"Title", "Cat.", "Issues", "Waiting"}));
        QCOMPARE(table.rows.at(0), (QStringList{"Sholay: The 70mm Cut", "D", "2", "2"}));
        QCOMPARE(table.rows.at(1), (QStringList{"_Alien (1979)", "D", "2", "0"}));
        const GlancePeriod oneDay =
            GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 2, 29), QDate(2024, 2, 29));
        const QList<TitleIssues> leapDay = readTopTitles(f->db(), oneDay);
        QCOMPARE(leapDay.size(), 1);
        QCOMPARE(leapDay.at(0).firstCode, QStringLiteral("D0001"));
    }

    // On a server far away the titles of a period cost two round trips however many they are: the titles
    // read, then the reservations waiting for each of them, read together.
    void topTitlesInTwoRoundTrips()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        masters(*f);
        loans(*f);
        const GlancePeriod march =
            GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The first read opens the session the titles stream on.
        QCOMPARE(readTopTitles(f->db(), march).size(), 4);
        far.roundTrips();
        QCOMPARE(readTopTitles(f->db(), march).size(), 4);
        QCOMPARE(far.roundTrips(), 2);
    }

    // A title counts each joined row of the issued list: codes meet their disc, member and language without
    // regard to case, a member or language entered twice counts twice, and a loan whose disc, member or
    // language is missing (or null) counts nowhere.
    void topTitlesCountEveryJoinedRow_data() { TestDatabase::addBackendRows(); }
    void topTitlesCountEveryJoinedRow()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        insert(*f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"hi", "Hindi again"});
        const QList<QVariantList> media{{"d0005", "D", "en", "THE MATRIX"},
                                        {"D0006", "d", "EN", "the matrix"},
                                        {"D0007", "D", "XX", "No such language"},
                                        {"D0008", "D", QVariant(), "No language"}};
        for (const QVariantList& m : media)
            insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"}, m);
        const QList<QStringList> members{{"0002", "Entered twice"}, {"a005", "Lower"}, {"A005", "Upper"}};
        for (const QStringList& m : members)
            insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {m[0], m[1]});
        // Member, disc, day of March; each line's rows: members x discs x languages.
        const QList<QVariantList> issued{
            {"0001", "D0001", 1},      // Sholay, Hindi twice: 2
            {"0002", "D0001", 2},      // member twice: 4
            {"0003", "d0001", 3},      // 2
            {"a005", "V0003", 4},      // a005 and A005, Hindi twice: 4
            {"0001", "d0002", 5},      // 1
            {"0004", "D0004", 6},      // 1
            {"A005", "D0004", 7},      // 2
            {"0003", "D0005", 8},      // the Matrix: 1
            {"0002", "d0006", 9},      // 2
            {"9999", "D0004", 10},     // no such member
            {"0001", "D9999", 11},     // no such disc
            {"0001", "D0007", 12},     // no such language
            {"0001", "D0008", 13},     // no language
            {QVariant(), "D0004", 14}, // no member
            {"0001", QVariant(), 15},  // no disc
            {"0001", "D0004", 0},      // the 29th of February, before the period
        };
        int doc = 0;
        for (const QVariantList& i : issued)
            insert(*f, "CIRCULATE", {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI"},
                   {QString::number(++doc), i[0], "D", i[1], "D",
                    at(QDate(2024, 3, 1).addDays(i[2].toInt() - 1))});
        const QList<TitleIssues> titles = readTopTitles(
            f->db(), GlancePeriod::of(GlancePeriod::Choice::Dates, Today, QDate(2024, 3, 1), Today));
        QStringList got;
        // Which spelling of a title differing only in case is shown is the database's choice.
        for (const TitleIssues& t : titles)
            got << QStringLiteral("%1 (%2) %3 %4")
                       .arg(t.name.toUpper(), t.category.toUpper(), t.firstCode)
                       .arg(t.issues);
        // Ties by code without regard to case: D0004 before d0005.
        QCOMPARE(got, (QStringList{"SHOLAY: THE 70MM CUT (D) D0001 8", "3 IDIOTS (V) V0003 4",
                                   "O'NEIL'S HEIST, PART II OF III (D) D0004 3", "THE MATRIX (D) d0005 3",
                                   "_ALIEN (1979) (D) D0002 1"}));
    }

    void moneyOwedEqualsTheBalanceList_data() { TestDatabase::addBackendRows(); }
    void moneyOwedEqualsTheBalanceList()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        balances(*f);
        const MoneyOwed owed = readMoneyOwed(f->db());
        QCOMPARE(owed.total, Money::fromPaise(80'50 + 30'25 + 600'00 + 2500'01 + 99'99));
        QCOMPARE(owed.members, 4); // 0003 owes nothing
        QCOMPARE(owed.counts, (std::array<qint64, 4>{1, 1, 1, 1}));
        // The balance list's summary of every member, as the clerk asks for it.
        const QString path = file("ballist.prn");
        QVERIFY(BalanceListReport(f->db(),
                                  {dates(QDate(1900, 1, 1), QDate(2099, 12, 31)), "All", "0", "ZZZZZZZZ"},
                                  QStringLiteral("All"))
                    .writeSummary(path));
        QString total;
        int members = 0;
        static const QRegularExpression memberLine(QStringLiteral("^\\d{4,5} "));
        for (const QString& line : lines(path)) {
            if (line.startsWith(QString(7, u' ') + QStringLiteral("Total")))
                total = line.mid(69, 8).trimmed();
            else if (memberLine.match(line).hasMatch())
                ++members;
        }
        QCOMPARE(owed.total.plainText(), total);
        QCOMPARE(owed.members, members);
    }

    void moneyOwedBands_data()
    {
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<int>("band");
        QTest::newRow("0.01") << qint64(1) << 0;
        QTest::newRow("100") << qint64(100'00) << 0;
        QTest::newRow("100.01") << qint64(100'01) << 1;
        QTest::newRow("500") << qint64(500'00) << 1;
        QTest::newRow("500.01") << qint64(500'01) << 2;
        QTest::newRow("2,000") << qint64(2000'00) << 2;
        QTest::newRow("2,000.01") << qint64(2000'01) << 3;
    }
    void moneyOwedBands()
    {
        QFETCH(qint64, paise);
        QFETCH(int, band);
        QCOMPARE(MoneyOwed::bandOf(Money::fromPaise(paise)), band);
    }

    void nothingOwedOnANewShop_data() { TestDatabase::addBackendRows(); }
    void nothingOwedOnANewShop()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        const MoneyOwed owed = readMoneyOwed(f->db());
        QVERIFY(owed.total.isZero());
        QCOMPARE(owed.members, 0);
        QCOMPARE(readDiscsOut(f->db(), Today).total(), 0);
        QVERIFY(readTopTitles(f->db(), GlancePeriod::of(GlancePeriod::Choice::Last30Days, Today)).isEmpty());
        QVERIFY(
            readTakings(f->db(), GlancePeriod::of(GlancePeriod::Choice::Last30Days, Today)).total().isZero());
    }
};

QTEST_MAIN(tst_glancefigures)
#include "tst_glancefigures.moc"
