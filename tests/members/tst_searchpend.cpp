// A member's pending list "SearchPend.prn": the 80-column list of the customer search and the 100-column
// list of the pending-media search, byte for byte, and the rows they are read from.

#include "MembersFixture.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "ProgramState.h"
#include "search/PendingList.h"
#include "search/SearchPendReport.h"
#include "startup/SchemaBuilder.h"

#include <QFile>
#include <QTest>

using namespace MembersFixture;

namespace
{

const QString ShopName = QStringLiteral("Galaxy Video Library");

// Builds a database holding the shop's name and address and makes it the program's own connection.
// The tests call this before writeSearchPend(), which is passed no connection.
void openShop(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    db->execute(QStringLiteral("INSERT INTO CONTROL (FUNIVNAME, FUNIVADD1, FUNIVADD2) VALUES (?, ?, ?)"),
                {ShopName, QStringLiteral("12 Park Street"), QStringLiteral("Kolkata")});
    // Ownership leaves this function here and db is empty afterwards, so the schema and the
    // control row have to be written first.
    ownDbConnection(std::move(db));
}

// A file that cannot be opened reads the same as an empty one. compareWithGolden() counts on this
// to report a missing golden file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits on CR LF, so a line ended by LF alone would stay joined to the next. The end of the last
// line yields one empty entry, which is dropped, while earlier blank lines are kept because the
// tests address lines by index, counted from 0. A missing file gives an empty list.
QStringList linesOf(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void compareWithGolden(const QString& produced, const QString& goldenName)
{
    const QString golden = QStringLiteral(KZ_TEST_DATA_DIR "/") + goldenName;
    const QByteArray expected = readAll(golden);
    // Without this check, a missing golden file and a list that was never written would both read
    // as empty and compare as equal.
    QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + golden));
    const QByteArray actual = readAll(produced);
    if (actual != expected) {
        const QStringList a = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
        const QStringList e = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
        // Runs to the longer of the two lists. value() gives an empty string past the end, so a
        // surplus line with text in it is reported as a difference.
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            QCOMPARE(a.value(i), e.value(i)); // names the first line that differs
        // Reached when the bytes differ but the split lines do not. "A" and "A" followed by CR LF,
        // for example, split into one and two entries, and the second entry compares as empty on
        // both sides.
        QCOMPARE(actual, expected);
    }
}

// Builds a disc whose fields vary with n, so that neighbouring lines differ: n = 12 gives code
// DE00012, the short name, "Malayalam Dub" because 12 divides by 3, and an issue on 3 March at
// 11:45. Rent, days and amount are not worked out from one another, so the caller must pass values
// that agree.
PendingDisc disc(int n, const QString& rent = QStringLiteral("10"), int days = 1,
                 Money accrued = Money::fromPaise(1000))
{
    PendingDisc d;
    d.mediaCode = QStringLiteral("DE%1").arg(n, 5, 10, QLatin1Char('0'));
    // Odd numbers get a name of 31 characters and even ones a name of 5, so long and short names
    // alternate down the list.
    d.mediaName = n % 2 ? QStringLiteral("A MOVIE NAME LONGER THAN TWENTY") : QStringLiteral("SHORT");
    d.language = n % 3 ? QStringLiteral("English") : QStringLiteral("Malayalam Dub");
    d.actors = QStringLiteral("AMITABH, SHAHRUKH, KAJOL");
    d.category = QStringLiteral("D");
    d.issued = QDateTime(QDate(2024, 3, 1).addDays(n % 10), QTime(11, 45));
    d.rentPerDay = rent;
    d.days = days;
    d.accrued = accrued;
    return d;
}

// Numbers the discs from 1, so index 0 holds DE00001. The member has only a name and a code, and
// the other fields stay empty.
PendingList listOf(const QString& name, const QString& code, int discs)
{
    PendingList list;
    list.member.name = name;
    list.member.code = code;
    for (int n = 1; n <= discs; ++n)
        list.discs << disc(n);
    return list;
}

} // namespace

// The two halves of the pending list are tested apart. The layout tests hand a list built in
// memory to writeSearchPend() and read the file back, while readingTheList() checks what
// readPendingList() takes from the database. A wrong layout therefore cannot hide behind wrong
// rows, or the other way round.
class tst_searchpend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after the test function has returned, when the TestEnv local to that test is already
    // gone.
    void cleanup() { resetProgramState(); }

    void plainListOf51Discs_data() { TestDatabase::addBackendRows(); }
    void plainListOf51Discs()
    {
        // The test runs once for each backend against the same golden file, so the printed list
        // must not depend on the database behind it.
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        const QString path = env.file(QStringLiteral("SearchPend.prn"));
        writeSearchPend(path, listOf(QStringLiteral("RAJESH K"), QStringLiteral("0042"), 51),
                        PendingLayout::Plain);
        compareWithGolden(path, QStringLiteral("searchpend80.golden"));
        QVERIFY(env.messages().isEmpty());
    }

    // A member without address, phones or reference person; rents of 10 over one and five days, and a
    // rent of 12.50 printed whole with the rest of its line one place further right.
    void extendedList_data() { TestDatabase::addBackendRows(); }
    void extendedList()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        const QString path = env.file(QStringLiteral("SearchPend.prn"));
        PendingList list;
        list.member.name = QStringLiteral("SURESH RAO");
        list.member.code = QStringLiteral("0007");
        // The first disc carries 0 days but an amount of 10, and its line is expected to print 1
        // day. The third has 2 days at 12.50, which makes 25, or 2500 paise. The fourth has no
        // rent and no amount.
        list.discs << disc(1, QStringLiteral("10"), 0, Money::fromPaise(1000))
                   << disc(2, QStringLiteral("10"), 5, Money::fromPaise(5000))
                   << disc(3, QStringLiteral("12.5"), 2, Money::fromPaise(2500))
                   << disc(4, QString(), 3, Money());
        writeSearchPend(path, list, PendingLayout::Extended);
        compareWithGolden(path, QStringLiteral("searchpend100.golden"));

        const QStringList lines = linesOf(path);
        // Index 24 is the first disc line of this layout: the member block and column headings
        // take 4 to 22, and one more line comes before the discs.
        const QString first = lines.at(24);
        QCOMPARE(first.mid(80, 3), QStringLiteral(" 10"));
        QCOMPARE(first.mid(85, 5), QStringLiteral("    1"));
        QCOMPARE(first.mid(92, 6), QStringLiteral("    10"));
        QCOMPARE(lines.at(25).mid(85, 5), QStringLiteral("    5"));
        QCOMPARE(lines.at(25).mid(92, 6), QStringLiteral("    50"));
        QCOMPARE(lines.at(26).mid(80, 4), QStringLiteral("12.5"));
        // The rent " 10" fills columns 80 to 82, but "12.5" needs 80 to 83. The amount therefore
        // starts at 93 here instead of 92.
        QCOMPARE(lines.at(26).mid(93, 6), QStringLiteral("    25"));
    }

    void memberBlockOfTheExtendedList()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        const QString path = env.file(QStringLiteral("SearchPend.prn"));
        PendingList list = listOf(QStringLiteral("ANITA DESAI"), QStringLiteral("0012"), 1);
        // A reference, so the fields set below go straight into the list that is printed.
        PendingMember& m = list.member;
        // Gaps are left in the address on purpose. Parts 0 and 1 share one row and parts 2 to 4
        // the next, joined by single blanks even when a part is empty. That gives the blank after
        // "12 MG ROAD" and the two blanks between PUNE and 411001.
        m.address[0] = QStringLiteral("12 MG ROAD");
        m.address[2] = QStringLiteral("PUNE");
        m.address[4] = QStringLiteral("411001");
        m.phoneR = QStringLiteral("2345");
        m.mobile = QStringLiteral("98200 11111");
        m.refName = QStringLiteral("RAJESH KUMAR");
        // The reference address joins its parts in pairs in the same way, so the empty parts 0 and
        // 2 each leave one extra blank before the text.
        m.refAddress[1] = QStringLiteral("FLAT 3");
        m.refAddress[3] = QStringLiteral("MUMBAI");
        m.refPhoneO = QStringLiteral("555");
        writeSearchPend(path, list, PendingLayout::Extended);
        const QStringList lines = linesOf(path);
        // The title has 37 characters on a line of 100, and half of the remaining 63 is 31.5,
        // which goes to the even 32. All 19 lines are compared at once, so a line added or lost in
        // the block shows up too.
        QCOMPARE(
            lines.mid(4, 19),
            (QStringList{QString(32, u' ') + QStringLiteral("Pending CDs from ANITA DESAI - [0012]"),
                         QString(), QString(100, u'-'), QStringLiteral("Address  : ANITA DESAI - [0012]"),
                         QStringLiteral("          12 MG ROAD "), QStringLiteral("          PUNE  411001"),
                         QStringLiteral("Phone(R) : 2345"), QStringLiteral("Phone(O) : "),
                         QStringLiteral("Mobile   : 98200 11111"), QString(100, u'-'),
                         QStringLiteral("Ref.  By : RAJESH KUMAR"), QStringLiteral("Address  :  FLAT 3"),
                         QStringLiteral("           MUMBAI"), QStringLiteral("Phone(R) : "),
                         QStringLiteral("Phone(O) : 555"), QStringLiteral("Mobile   : "), QString(100, u'='),
                         QStringLiteral("Sl. Media    Media                 Language    Actors             "
                                        "Issued       Rent   Days    Bal"),
                         QStringLiteral("No. Code     Name                                                  "
                                        "Date                      Amount")}));
    }

    // Titles centred with the half rounded to the even number; one longer than the line starts in column 1.
    void titles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("blanks");
        // The title adds 17 characters before the name and 9 after it, on a line of 80. "RAJESH K"
        // makes 34 and leaves 46, so 23 blanks. The next name makes 35, and 22.5 goes down to 22.
        // The third makes 37, and 21.5 goes up to 22. Seventy letters make 96, which leaves no
        // room for blanks.
        QTest::newRow("34 characters") << "RAJESH K" << 23;
        QTest::newRow("35 characters") << "RAJESH KU" << 22;
        QTest::newRow("37 characters") << "RAJESH KUMA" << 22;
        QTest::newRow("longer than the line") << QString(70, u'N') << 0;
    }
    void titles()
    {
        QFETCH(QString, name);
        QFETCH(int, blanks);
        TestEnv env;
        openShop(Backend::Sqlite, env);
        const QString path = env.file(QStringLiteral("SearchPend.prn"));
        writeSearchPend(path, listOf(name, QStringLiteral("0042"), 1), PendingLayout::Plain);
        QCOMPARE(linesOf(path).at(4), QString(blanks, u' ') + QStringLiteral("Pending CDs from ") + name +
                                          QStringLiteral(" - [0042]"));
    }

    void serialNumbersShowTheirLastTwoDigits()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        const QString path = env.file(QStringLiteral("SearchPend.prn"));
        writeSearchPend(path, listOf(QStringLiteral("RAJESH K"), QStringLiteral("0042"), 101),
                        PendingLayout::Plain);
        QStringList rows;
        // Disc lines are told from headings and totals by their ending, the category D that disc()
        // gives to each disc.
        for (const QString& line : linesOf(path))
            if (line.endsWith(QLatin1String(" (D)")))
                rows << line.left(2);
        QCOMPARE(rows.size(), 101);
        // Below 10 the number is padded with a blank, but from 100 on the last two digits are cut
        // out as they stand: disc 9 shows " 9", disc 100 shows "00" and disc 101 shows "01".
        QCOMPARE(rows.at(8), QStringLiteral(" 9"));
        QCOMPARE(rows.at(98), QStringLiteral("99"));
        QCOMPARE(rows.at(99), QStringLiteral("00"));
        QCOMPARE(rows.at(100), QStringLiteral("01"));
    }

    // The rows: every disc out whose media and language rows exist, media matched on the code alone,
    // ordered by issue date and code; rent per day, days and amount counted to the server's date.
    void readingTheList_data() { TestDatabase::addBackendRows(); }
    void readingTheList()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        // This connection is not handed to the program. It is passed to readPendingList() and
        // stays with the test.
        auto db = TestDatabase::fresh(backend, env.folder());
        buildSchema(*db);
        addCodeTables(*db);
        addMember(*db, {QStringLiteral("0001"), QStringLiteral("RAJESH KUMAR"), Null, Null, Null, {"D"}, {}});
        db->execute(QStringLiteral(
            "UPDATE MASCUST SET FADDR1 = 'MG ROAD', FREFNAME = 'ANITA' WHERE FCUSTCODE = '0001'"));
        addMember(*db, {QStringLiteral("0002"), QStringLiteral("OTHER"), Null, Null, Null, {"D"}, {}});
        addDisc(*db, "DE00001", "D", "TODAY", "EN", "KIM");
        addDisc(*db, "DE00002", "D", "FIVE DAYS", "EN");
        addDisc(*db, "DE00003", "D", "NO RENT", "HI");
        addDisc(*db, "DX00004", "D", "NO LANGUAGE ROW", "XX");
        addDisc(*db, "VE00005", "V", "OTHER CATEGORY", "EN");
        addDisc(*db, "DE00006", "D", "RETURNED", "EN");
        addDisc(*db, "DE00007", "D", "OTHER MEMBER", "EN");
        // The loans go in out of order, so the expected order can only come from the sorting in
        // the read.
        addLoan(*db, "0001", "DE00002", "D", daysAgo(5), "10");
        addLoan(*db, "0001", "DE00001", "D", daysAgo(0).addSecs(3600 * 9), "10");
        addLoan(*db, "0001", "DE00003", "D", daysAgo(5), Null);
        addLoan(*db, "0001", "DX00004", "D", daysAgo(2), "10");
        addLoan(*db, "0001", "VE00005", "D", daysAgo(1), "12.50"); // issued under another category
        // The last argument is a return date, which makes this disc no longer out and keeps it off
        // the list.
        addLoan(*db, "0001", "DE00006", "D", daysAgo(3), "10", QDate::currentDate());
        addLoan(*db, "0002", "DE00007", "D", daysAgo(3), "10");

        const PendingList list = readPendingList(*db, QStringLiteral("0001"));
        QCOMPARE(list.member.code, QStringLiteral("0001"));
        QCOMPARE(list.member.name, QStringLiteral("RAJESH KUMAR"));
        QCOMPARE(list.member.address[0], QStringLiteral("MG ROAD"));
        QCOMPARE(list.member.address[1], QString());
        QCOMPARE(list.member.refName, QStringLiteral("ANITA"));
        QStringList codes;
        for (const PendingDisc& d : list.discs)
            codes << d.mediaCode;
        // DE00002 and DE00003 were both issued five days ago, so the code decides between them.
        // VE00005 follows from yesterday and DE00001 from today. DX00004 has no language row,
        // DE00006 is back and DE00007 belongs to the other member.
        QCOMPARE(codes, (QStringList{"DE00002", "DE00003", "VE00005", "DE00001"}));
        const PendingDisc& five = list.discs.at(0);
        QCOMPARE(five.rentPerDay, QStringLiteral("10"));
        QCOMPARE(five.days, 5);
        QCOMPARE(five.accrued.plainText(), QStringLiteral("50"));
        // A loan without a rent stays on the list, with an empty rent and an amount of 0, even
        // after five days.
        QCOMPARE(list.discs.at(1).rentPerDay, QString());
        QCOMPARE(list.discs.at(1).accrued.plainText(), QStringLiteral("0"));
        QCOMPARE(list.discs.at(1).language, QStringLiteral("Hindi"));
        // The loan was entered under D, but the category shown is the V of the media row.
        QCOMPARE(list.discs.at(2).category, QStringLiteral("V"));
        QCOMPARE(list.discs.at(2).rentPerDay, QStringLiteral("12.5"));
        const PendingDisc& today = list.discs.at(3);
        QCOMPARE(today.days, 0);
        // A disc issued today counts 0 days and yet owes one day's rent of 10, while five days at
        // 10 owe 50.
        QCOMPARE(today.accrued.plainText(), QStringLiteral("10"));
        QCOMPARE(today.actors, QStringLiteral("KIM"));
        QCOMPARE(today.issued.time(), QTime(9, 0));

        // A code that no member has gives a list without discs.
        QVERIFY(readPendingList(*db, QStringLiteral("0009")).discs.isEmpty());
    }
};

QTEST_MAIN(tst_searchpend)
#include "tst_searchpend.moc"
