// A stored line break prints as one blank in every text report, and every length a report measures around
// it is measured on the text as printed: the rule of "~" under a heading, the centring of a title or page
// header, the padding of a column. A shop whose names hold CR LF pairs and TABs prints byte for byte what
// the same shop prints with one blank in their place, on both backends.

#include "collection/CollectionFixture.h"

#include "OdtReadBack.h"
#include "ZipMember.h"

#include "DuesPrintouts.h"
#include "ReceiptPrintout.h"
#include "ReportDates.h"
#include "ReportText.h"
#include "advance/AdvanceListReport.h"
#include "balance/BalanceListReport.h"
#include "daily/DailyCollectionReport.h"
#include "history/MemberHistoryReport.h"
#include "homedelivery/HomeDeliveryIssueReport.h"
#include "homedelivery/HomeDeliveryMembersReport.h"
#include "homedelivery/HomeDeliveryReport.h"
#include "issued/IssuedListReport.h"
#include "issued/PendingSummaryReport.h"
#include "ledger/MemberLedgerReport.h"
#include "listing/MediaListingReport.h"
#include "media/MediaHistoryReport.h"
#include "mediawise/MediawiseProfitReport.h"
#include "memberlist/MemberListSheet.h"
#include "pending/AddressLabelDocument.h"
#include "pending/PendingListReport.h"
#include "registrations/RegistrationsReport.h"
#include "returned/ReturnedListReport.h"
#include "walkin/WalkInHistoryReport.h"

#include <QXmlStreamReader>

#include <functional>
#include <memory>

using namespace CollectionFixture;

namespace
{

// The texts of the shop as stored, each with a line break or a TAB, and as they print.
struct Texts {
    // Both constants below fill these fields by position, and since all of them are QString the
    // compiler can't notice a swap. A new field belongs at the same place here, in Stored and in
    // Printed.
    QString member, disc, actors, language, category, employee, profession, address, reason, shop, street,
        town;
};

// A CR LF pair is two characters that print as one blank, so a length taken from the stored text
// comes out one too large for each pair. The member's name is 13 characters here and 12 in
// Printed. The TAB changes no length, as it is one character for one blank.
const Texts Stored{"RAVI\r\nKUMAR\tX",  "SHOLAY\r\nPART\tONE", "AMITABH\r\nDHARMENDRA", "Hin\r\ndi",
                   "DV\r\nD",           "Ravi\r\nvan",         "Engi\r\nneer",          "12\r\nMG Road",
                   "moved\r\n\r\naway", "Reel\r\nCorner",      "12\r\nHill Road",       "Pu\r\nne"};
// Each entry is its Stored partner with one blank per CR LF pair or TAB. Pairs that follow each
// other aren't merged: the reason with two pairs in a row keeps two blanks, going from 13
// characters to 11.
const Texts Printed{"RAVI KUMAR X", "SHOLAY PART ONE", "AMITABH DHARMENDRA", "Hin di",
                    "DV D",         "Ravi van",        "Engi neer",          "12 MG Road",
                    "moved  away",  "Reel Corner",     "12 Hill Road",       "Pu ne"};

// Gives the range both as text and as dates, built from the same two day numbers so that they
// can't disagree. The day is padded to two digits: march(1, 10) yields "01/03/2024" and
// "10/03/2024".
ReportDates march(int from, int to)
{
    return {QStringLiteral("%1/03/2024").arg(from, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1/03/2024").arg(to, 2, 10, QLatin1Char('0')), QDate(2024, 3, from),
            QDate(2024, 3, to)};
}

// One report written into a file from the shop; false when it wrote nothing.
using Writer = std::function<bool(Connection&, const Texts&, const QString& path)>;

} // namespace

// The test table carries the functions by their metatype, through addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)

class tst_printedlengths : public QObject
{
    Q_OBJECT

    // Member 0001 joined on day 5 and cancelled on day 6; disc D0001 went out to him on day 2 with the
    // delivery man E1 and came back on day 4, charged 20 of which 5 were paid on receipt 00001; D0002 went
    // out on day 3 at the counter and is still out; he paid an advance of 100 on day 5.
    static void shop(ScreenFixture& f, const Texts& t)
    {
        // An UPDATE without a WHERE relies on the fixture having put a row into CONTROL; on an
        // empty table it would change nothing and the shop's texts would be missing.
        f.exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?"),
               {t.shop, t.street, t.town});
        insert(f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"D", t.category});
        // The code "D" names several unrelated things in this shop: the category, the media type,
        // the employee who stands for the counter, and the entry mode of the first ledger row.
        insert(f, "MASEMP", {"FEMPCODE", "FEMPNAME"}, {"D", "Counter"});
        insert(f, "MASEMP", {"FEMPCODE", "FEMPNAME"}, {"E1", t.employee});
        insert(f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"HI", t.language});
        insert(f, "MASPROF", {"FPROFCODE", "FPROFDESC"}, {"ENG", t.profession});
        insert(f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"AC", "Action"});
        insert(f, "MASMEDIA",
               {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FMEDIANAME", "FACTOR", "FLOCATION"},
               {"D0001", "D", "HI", "AC", t.disc, t.actors, "R1"});
        // The second disc has a plain title, but its actors and language still carry the breaks.
        insert(f, "MASMEDIA",
               {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FMEDIANAME", "FACTOR", "FLOCATION"},
               {"D0002", "D", "HI", "AC", "ALIEN", t.actors, "R2"});
        // The joining and cancelling days both lie within march(1, 10), so this one member serves
        // the list of new members as well as the list of cancellations. The town is used a second
        // time here, as the second address line.
        insert(f, "MASCUST",
               {"FCUSTCODE", "FCUSTNAME", "FADDR1", "FADDR2", "FPROFCODE", "FDEPOSIT", "FDOM", "FCANDATE",
                "FCANREM", "FMOBILE"},
               {"0001", t.member, t.address, t.town, "ENG", money("100"), day(5), day(6), t.reason,
                "9876543210"});
        issue(f, "D0001", "0001", "D", "D0001", "E1", day(2));
        // The return is written over the loan just issued, so this has to come after it. In this
        // shop a loan's document number equals the code of its disc, which is why 'D0001' finds
        // it.
        f.exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ?, FDAYS = 2, FRENT = 10, FFINE = 20 "
                              "WHERE FDOCNO = 'D0001'"),
               {day(4)});
        issue(f, "D0002", "0001", "D", "D0002", "D", day(3));
        // Dated on the day of the return and tied to the loan by its document number. Of the 20
        // charged 5 is paid, which leaves 15 open for the printouts of what is owed.
        ledger(f, {"00001", day(4), "D0001", "0001", "D", "D0001", "D", money("20"), money("5"), money("0"),
                   "CLERK"});
        // The advance belongs to no loan, so it holds "XXXX" and "X" where the row above has a
        // document and a disc.
        ledger(f, {"00002", day(5), "XXXX", "0001", "X", "X", "A", money("100"), money("100"), money("0"),
                   "CLERK"});
    }

    // Held as a member rather than a local, so that cleanup() can drop it even when a failed check
    // returns early from the test.
    std::unique_ptr<ScreenFixture> f;

private Q_SLOTS:
    // Qt Test calls this after each test function and after each row of its data, so no database
    // is carried over into the next one.
    void cleanup() { f.reset(); }

    // Crosses the writers with the available backends: 24 writers on two backends make 48 rows. A
    // new text report is covered by adding one entry to the array.
    void aStoredLineBreakPrintsAsABlankWithEveryLengthAroundIt_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<Writer>("write");
        // The lambdas capture this by value because they run after this function has returned; a
        // reference would dangle by then. Days 1 to 10 enclose every date in the shop, which run
        // from 2 to 6.
        const CirculationCriteria range{march(1, 10), QStringLiteral("All")};
        // Lambdas each have their own type, and Writer lets them share one array. The name becomes
        // part of the row's tag, so it should differ from the others.
        const struct {
            const char* name;
            Writer write;
        } reports[] = {
            {"Datewise Issued List",
             [range](Connection& db, const Texts&, const QString& path) {
                 return IssuedListReport(db, {range, false}).write(path);
             }},
            {"Datewise Received List",
             [range](Connection& db, const Texts&, const QString& path) {
                 return ReturnedListReport(db, {range, false}).write(path);
             }},
            {"Pending summary",
             [range](Connection& db, const Texts&, const QString& path) {
                 return PendingSummaryReport(db, {range, QDate(2024, 3, 15)}).write(path);
             }},
            {"Customerwise List",
             [](Connection& db, const Texts&, const QString& path) {
                 // As text, "0" sorts before "0001" and "ZZZZZZZZ" after it, so the bounds enclose
                 // the shop's member.
                 return PendingListReport(db, {march(1, 10), "0", "ZZZZZZZZ", "All", false}).write(path);
             }},
            {"Mediawise History",
             [range](Connection& db, const Texts&, const QString& path) {
                 return MediaHistoryReport(
                            db, {range, "0000000", "ZZZZZZZ", MediaHistoryReport::Columns::WithUsers})
                     .write(path);
             }},
            {"Mediawise List",
             [range](Connection& db, const Texts&, const QString& path) {
                 return MediaHistoryReport(
                            db, {range, "0000000", "ZZZZZZZ", MediaHistoryReport::Columns::WithoutUsers})
                     .write(path);
             }},
            {"Daily Collection",
             [](Connection& db, const Texts&, const QString& path) {
                 return DailyCollectionReport(db, {march(1, 10), "All"}).write(path);
             }},
            {"Home Delivery Customers List",
             [](Connection& db, const Texts& t, const QString& path) {
                 // This report is handed the category's text by its caller, which is why a Writer
                 // receives the Texts. The stored break thus reaches it through the argument as
                 // well as through MASCAT.
                 return HomeDeliveryMembersReport(db, {march(1, 10), "0", "ZZZZZZZZ", "All", t.category})
                     .write(path);
             }},
            {"Home Delivery Issued List",
             [range](Connection& db, const Texts& t, const QString& path) {
                 return HomeDeliveryIssueReport(db, {range, "E1", t.employee, false}).write(path);
             }},
            {"Home Delivery List (Received)",
             [](Connection& db, const Texts& t, const QString& path) {
                 return HomeDeliveryReport(db, {march(1, 10), "All", "E1", t.employee}).write(path);
             }},
            {"Mediawise Profit",
             [](Connection& db, const Texts&, const QString& path) {
                 return MediawiseProfitReport(db, {march(1, 10), "All", "0000000", "ZZZZZZZ", false})
                     .write(path);
             }},
            {"Mediawise Profit summary",
             [](Connection& db, const Texts&, const QString& path) {
                 return MediawiseProfitReport(db, {march(1, 10), "All", "0000000", "ZZZZZZZ", true})
                     .write(path);
             }},
            {"Balance List",
             [](Connection& db, const Texts& t, const QString& path) {
                 return BalanceListReport(db, {march(1, 10), "All", "0", "ZZZZZZZZ"}, t.category)
                     .writeDetail(path);
             }},
            {"Balance List summary",
             [](Connection& db, const Texts& t, const QString& path) {
                 // Same report and criteria as the entry above, but the summary has its own method
                 // and so needs its own row.
                 return BalanceListReport(db, {march(1, 10), "All", "0", "ZZZZZZZZ"}, t.category)
                     .writeSummary(path);
             }},
            {"Membership Cancelled List",
             [](Connection& db, const Texts&, const QString& path) {
                 return RegistrationsReport(
                            db, {march(1, 10), "0", "ZZZZ", RegistrationsReport::Mode::Cancellations, false})
                     .write(path);
             }},
            {"New Membership List",
             [](Connection& db, const Texts&, const QString& path) {
                 return RegistrationsReport(
                            db, {march(1, 10), "0", "ZZZZ", RegistrationsReport::Mode::NewMembers, true})
                     .write(path);
             }},
            {"Customerwise Walk In History",
             [](Connection& db, const Texts&, const QString& path) {
                 return WalkInHistoryReport(db, {"0", "ZZZZZZZZ"}).write(path);
             }},
            {"Advance received list",
             [](Connection& db, const Texts&, const QString& path) {
                 return AdvanceListReport(db, {march(1, 10), "0", "ZZZZZZZZ"}).write(path);
             }},
            {"Ledger",
             [](Connection& db, const Texts&, const QString& path) {
                 return MemberLedgerReport(db, {march(1, 10), "0", "ZZZZZZZZ"}).write(path);
             }},
            {"Customerwise History",
             [](Connection& db, const Texts&, const QString& path) {
                 return MemberHistoryReport(db, {march(1, 10), "0", "ZZZZZZZZ", "All", false}).write(path);
             }},
            {"Media list",
             [](Connection& db, const Texts&, const QString& path) {
                 return MediaListingReport(db, {"D", "0000000", "ZZZZZZZ", "0000000", "ZZZZZZZ", "0000",
                                                "ZZZZ", "0000", "ZZZZ", "N", false})
                     .write(path);
             }},
            {"Issue: balance list",
             [](Connection& db, const Texts&, const QString& path) {
                 return DuesPrintouts::writeBalanceList(db, "0001", path);
             }},
            {"Issue: payment details",
             [](Connection& db, const Texts& t, const QString& path) {
                 // The name is an argument here too, and has to come from the same Texts that
                 // filled the database.
                 return DuesPrintouts::writePaymentDetails(db, "0001", t.member, path);
             }},
            {"Return receipt", [](Connection& db, const Texts&,
                                  const QString& path) { return ReceiptPrintout::write(db, "00001", path); }},
        };
        for (Backend backend : TestDatabase::availableBackends()) {
            // Streaming copies the function into the row, so the rows don't depend on the local
            // array.
            for (const auto& r : reports)
                QTest::addRow("%s: %s", TestDatabase::backendName(backend), r.name) << backend << r.write;
        }
    }
    // Builds the same shop twice, first with the texts as they print and then as stored, and takes
    // the first file as the expectation for the second. No golden file is needed, but a mistake
    // that both runs share goes unnoticed.
    void aStoredLineBreakPrintsAsABlankWithEveryLengthAroundIt()
    {
        QFETCH(Backend, backend);
        QFETCH(Writer, write);
        QByteArray files[2];
        for (int i = 0; i < 2; ++i) {
            const Texts& texts = i == 0 ? Printed : Stored;
            f = std::make_unique<ScreenFixture>(backend);
            shop(*f, texts);
            const QString path = f->env.file(QStringLiteral("rep.prn"));
            // The same texts go to the shop and to the writer; mixing the two sets would compare a
            // report with neither version of the shop.
            QVERIFY(write(f->db(), texts, path));
            // Read before the fixture goes, since the file lies in the fixture's own environment.
            files[i] = readAll(path);
            // Without this the next make_unique would build the second fixture while the first
            // still existed, because the assignment drops the old one last.
            f.reset();
        }
        // Two empty files would compare as equal, so the comparison needs something to have been
        // printed.
        QVERIFY(!files[0].isEmpty());
        // Comparing lists lets a failure name the first line that differs. A CR LF that slipped
        // through from a name would also split its line in two and change the count.
        const QStringList printed = QString::fromUtf8(files[0]).split(QStringLiteral("\r\n"));
        const QStringList stored = QString::fromUtf8(files[1]).split(QStringLiteral("\r\n"));
        QCOMPARE(stored, printed);
    }

    // Not a text report: a spreadsheet cell and a label may hold several lines, and keep a stored line break.
    void theMemberSheetAndTheLabelsKeepALineBreak()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        shop(*f, Stored);
        f->exec(QStringLiteral("UPDATE MASCUST SET FPRINTADD = '0001'"));
        const QString sheet = f->env.file(QStringLiteral("members.xlsx"));
        QVERIFY(MemberListSheet(f->db(), {"D", "0", "ZZZZZZZZ", true}).write(sheet));
        QXmlStreamReader strings(zipMember(sheet, QStringLiteral("xl/sharedStrings.xml")));
        QStringList texts;
        // The text of a shared string sits in elements below "si", so the children have to be
        // included in the read. An XML reader turns a bare CR into a line feed, hence the escape
        // that is changed back here.
        while (!strings.atEnd())
            if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si")
                texts << strings.readElementText(QXmlStreamReader::IncludeChildElements)
                             .replace(QStringLiteral("_x000D_"), QStringLiteral("\r")); // the sheet's CR
        QVERIFY2(texts.contains(QStringLiteral("RAVI\r\nKUMAR\tX")), qPrintable(texts.join(u'|')));

        const QString labels = f->env.file(QStringLiteral("labels.odt"));
        QVERIFY(AddressLabelDocument(f->db(), QStringLiteral("0000"), QStringLiteral("9999")).write(labels));
        const OdtReadBack odt = OdtReadBack::read(labels);
        QVERIFY(odt.ok);
        // value(0) gives an empty default when a table, row or cell is missing, so a document
        // without labels fails the check below instead of reading out of range.
        const QStringList label = odt.tables.value(0).rows.value(0).cells.value(0).paragraphs;
        // The label holds the CR LF pair as a single line feed, unlike the sheet, which gives back
        // both characters.
        QVERIFY2(label.contains(QStringLiteral("RAVI\nKUMAR\tX")), qPrintable(label.join(u'|')));
    }

    // The report's own steps: the heading of a member named with a line break and a TAB, and its rule.
    void theCustomerwiseListRulesItsHeadingAsPrinted_data() { TestDatabase::addBackendRows(); }
    // Checks against fixed text, which the comparison of two shops can't do: there a rule of the
    // wrong length in both files would pass.
    void theCustomerwiseListRulesItsHeadingAsPrinted()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        shop(*f, Stored);
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        QVERIFY(PendingListReport(f->db(), {march(1, 10), "0", "ZZZZZZZZ", "All", false}).write(path));
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        // Matches a whole line, so the blank before the number and the blanks within the name all
        // count. A missing heading gives -1, and the first line of the file is refused as well.
        const qsizetype heading = lines.indexOf(QStringLiteral(" 1 0001 - RAVI KUMAR X"));
        QVERIFY(heading > 0);
        // The heading is 3 characters for " 1 ", 4 for the code, 3 for " - " and 12 for the
        // printed name, 22 in all. Measured on the stored name the rule would be 23 long.
        QCOMPARE(lines.value(heading + 1), QString(22, u'~'));
    }
};

QTEST_MAIN(tst_printedlengths)
#include "tst_printedlengths.moc"
