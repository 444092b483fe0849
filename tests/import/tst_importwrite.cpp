// The rows a check passed, stored in one transaction on both backends: field by field as the file holds
// them, the shop's running numbers moved past the codes stored, nothing a second time, and nothing at all
// when the import fails, is cancelled or finds the shop changed since its check.

#include "ImportShop.h"

#include "DbErrorOf.h"

#include "IssueDocument.h"
#include "LabelSelection.h"
#include "MemberCode.h"
#include "OutstandingBalance.h"
#include "ReceiptLedger.h"
#include "SqlValue.h"
#include "media/MediaCodeDraw.h"

using namespace ImportShop;

namespace
{

// The cells of discFile()'s rows stand in this order, ten for ten headings, so a heading added or
// moved here has to be matched in each of its rows.
const QStringList DiscHeadings{"Movie Id.", "Media Type",    "Movie Name", "Language", "Category",
                               "Actors",    "Purchase Date", "Price",      "Location", "Suspend"};

// Texts reach the shop literally: a semicolon, quotes, an apostrophe, a backslash, braces and "=" at the
// start of a cell.
ImportTable discFile()
{
    // The rows mix the forms a cell can take: media type and language by code ("D", "EN") or by
    // name ("DVD", "Hindi"), an amount and a date with and without a leading mark, a code in small
    // letters, and CUSTOM-1, which has no prefix and number. The tests below count on these four
    // codes, so a change here reaches the loans and the changed-shop tests too.
    return table(
        DiscHeadings,
        {{"DK00042", "D", "Sholay", "Hindi", "AC", "Amitabh; Dharmendra", "01/02/2024", "#199.99", "R1", ""},
         {"DK00007", "DVD", "Alien", "EN", "", "=1+1; \"Ripley\", O'Neil \\ {Ash}", "", "", "", "yes"},
         {"dh00003", "D", "Roja", "HI", "", "", "@2023-12-31", "0.5", "SHELF 9", "F"},
         {"CUSTOM-1", "V", "Anand", "EN", "", "", "", "", "", ""}});
}

} // namespace

// Each test calls start() for a shop of its own on one backend, imports through the helpers of
// ImportShop or through ImportWriter, and then reads the tables back with SQL. No test uses rows
// left by another, so they can run singly and in any order.
class tst_importwrite : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Has to come before anything else in a test, since f is null until then. The counters and
    // master codes the tests expect, such as the first free document number 00008, are those of
    // this starting shop.
    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
    }
    // A NULL value or a text that is no number also reads as 0 here.
    int count(const QString& sql, const QVariantList& params = {}) { return f->scalar(sql, params).toInt(); }
    // NULL reads as an empty text here; where the difference matters, a test asks the scalar
    // itself with isNull().
    QString text(const QString& sql, const QVariantList& params = {})
    {
        return f->scalar(sql, params).toString();
    }
    // The shop's rows of every table an import writes, as text: equal before and after means nothing changed.
    QStringList everything()
    {
        QStringList rows;
        // A new table written by an import has to be added to this list, or the comparisons of
        // before and after will not notice changes in it.
        for (const char* table : {"MASMEDIA", "MASCUST", "MEMTYPE", "CIRCULATE", "RECDETL", "MASCAT",
                                  "MASLANG", "MOVIETYPE", "MASPROF", "MASPREFIX", "CONTROL"}) {
            const Recordset rs = f->db().query(QStringLiteral("SELECT * FROM %1").arg(table));
            for (const Recordset::Row& row : rs.rows()) {
                QStringList values;
                for (const QVariant& v : row)
                    values << v.toString();
                // The table's name in front keeps apart rows of two tables that happen to hold the
                // same values, and shows in a failed comparison where the difference lies.
                rows << QString::fromLatin1(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        }
        // The queries give no order, so a backend may return the same rows in another sequence the
        // second time; sorting leaves just the content to compare.
        rows.sort();
        return rows;
    }
    // Registers members with the two columns code and name, for the tests whose rows refer to
    // members. QVERIFY returns from this helper alone: a failure is recorded, but the calling test
    // runs on.
    void importMembers(const QList<QStringList>& rows)
    {
        QVERIFY(store(*f, ImportKind::Members, table({"Customer Id.", "Customer Name"}, rows)).stored);
    }

private Q_SLOTS:
    // Qt Test runs this after each data row, also when the test returned early on a failure, so
    // the next start() does not meet the fixture of the row before.
    void cleanup() { f.reset(); }

    void discsStoredAsTheFileHoldsThem_data() { TestDatabase::addBackendRows(); }
    // One shop is taken through the whole life of a disc file: stored, read back, its counters
    // drawn from, checked a second time, and followed by a smaller import. The steps build on each
    // other, so their order matters.
    void discsStoredAsTheFileHoldsThem()
    {
        QFETCH(Backend, backend);
        start(backend);
        const ImportOutcome outcome = store(*f, ImportKind::Discs, discFile());
        QVERIFY(outcome.stored);
        QCOMPARE(outcome.discMark, QString("I00001"));
        // Sorted by name, the rows come as Alien, Anand, Roja, Sholay, which is not the order of
        // the file; row(0) to row(3) below follow the sorted order.
        const Recordset rs =
            f->db().query("SELECT FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FMOVIETYPE, FACTOR, FDOP, "
                          "FPRICE, FLOCATION, "
                          "FSUSPEND, FUSERNAME, FID, FTAKEN FROM MASMEDIA ORDER BY FMEDIANAME");
        QCOMPARE(rs.recordCount(), 4);
        // Joins a row's columns into one text. Columns 6 and 7, FDOP and FPRICE, go through the
        // date and money types so that both backends are compared in one form; an empty date then
        // shows as nothing and an empty price as 0.00. The other columns show NULL as "<null>",
        // apart from an empty text.
        const auto row = [&](int i) {
            const Recordset::Row& r = rs.rows().at(i);
            QStringList values;
            for (int c = 0; c < r.size(); ++c) {
                if (c == 6)
                    values << SqlValue::dayMonthYear(SqlValue::toDateTime(r.at(c)).date());
                else if (c == 7)
                    values << Money::fromVariant(r.at(c)).toString();
                else
                    values << (r.at(c).isNull() ? QStringLiteral("<null>") : r.at(c).toString());
            }
            return values.join(QLatin1Char('|'));
        };
        // Empty cells for category and location are stored as empty texts, while FTAKEN stays
        // NULL. "DVD" has become the code D, "yes" has become T, and the actors keep their leading
        // "=" and their quotes.
        QCOMPARE(
            row(0),
            QString("DK00007|D|Alien|EN||=1+1; \"Ripley\", O'Neil \\ {Ash}||0.00||T|ADMIN|I00001|<null>"));
        QCOMPARE(row(1), QString("CUSTOM-1|V|Anand|EN||||0.00||<null>|ADMIN|I00001|<null>"));
        // A code in small letters is stored in capitals, as the register's window stores a typed one.
        QCOMPARE(row(2), QString("DH00003|D|Roja|HI|||31/12/2023|0.50|SHELF 9|<null>|ADMIN|I00001|<null>"));
        // The name "Hindi" is stored as its code HI, and "#199.99" as the amount 199.99 without
        // its mark.
        QCOMPARE(row(3), QString("DK00042|D|Sholay|HI|AC|Amitabh; "
                                 "Dharmendra|01/02/2024|199.99|R1|<null>|ADMIN|I00001|<null>"));
        // The prefixes' counters move past the codes of their form: DK to 42 (it stood at 11), DH to 3.
        QCOMPARE(count("SELECT FLASTNO FROM MASPREFIX WHERE FPREFIX = 'K'"), 42);
        // The counter's row is found by the second letter of the code alone. The file's "dh00003"
        // moves it although it was written in small letters.
        QCOMPARE(count("SELECT FLASTNO FROM MASPREFIX WHERE FPREFIX = 'H'"), 3);
        {
            // The draws show that the moved counters are really used: 42 leads to DK00043 and 3 to
            // DH00004. The block ends the transaction before the shop is read again below.
            Transaction t(f->db());
            QCOMPARE(drawMediaCode(t, "D", "EN").code, QString("DK00043"));
            QCOMPARE(drawMediaCode(t, "D", "HI").code, QString("DH00004"));
        }
        // The labels of the discs of the last import.
        QCOMPARE(LabelSelection::discsOfLastImport(f->db()).size(), 4);

        // The same file again: every row is in the shop already, and nothing is added.
        const QStringList before = everything();
        // A check by itself must leave the shop as it was, which the comparison with the snapshot
        // taken just before proves. recordCount() counts the rows that passed, here 0, and
        // refusedRowCount the other 4.
        const ImportCheck again = check(*f, ImportKind::Discs, discFile());
        QCOMPARE(again.recordCount(), 0);
        QCOMPARE(again.refusedRowCount, 4);
        for (const RowRefusal& r : again.refusals)
            QCOMPARE(r.reason, ImportChecks::Reason::InTheShop);
        QCOMPARE(everything(), before);

        // A later import of discs is the last one for the labels.
        QVERIFY(store(*f, ImportKind::Discs,
                      table({"Movie Id.", "Media Type", "Movie Name", "Language"},
                            {{"NEW1", "D", "Later", "EN"}}))
                    .stored);
        // One item, not five: the four discs of the first import no longer belong to the last one.
        const QList<LabelSelection::Item> last = LabelSelection::discsOfLastImport(f->db());
        QCOMPARE(last.size(), 1);
        QCOMPARE(last.at(0).code, QString("NEW1"));
    }

    // The values the shop lacked come first, in the same transaction.
    void missingCodesStored_data() { TestDatabase::addBackendRows(); }
    // The same file is stored twice, first without and then with leave to add what the shop lacks.
    // Its one row lacks three values at once: a media type, a language and a category.
    void missingCodesStored()
    {
        QFETCH(Backend, backend);
        start(backend);
        const ImportTable t = table({"Movie Id.", "Media Type", "Movie Name", "Language", "Category"},
                                    {{"T1", "Blu-ray", "One", "Tamil", "Comedy"}});
        // Without that leave the row is refused, so no row passes and the second attempt below
        // starts from a shop that still lacks the three values.
        QVERIFY(!store(*f, ImportKind::Discs, t).check.recordCount());
        QVERIFY(store(*f, ImportKind::Discs, t, true).stored);
        QCOMPARE(text("SELECT FCATDESC FROM MASCAT WHERE FCATCODE = 'B'"), QString("Blu-ray"));
        QCOMPARE(text("SELECT FLANGDESC FROM MASLANG WHERE FLANGCODE = 'TAMI'"), QString("Tamil"));
        QCOMPARE(text("SELECT FTYPEDESC FROM MOVIETYPE WHERE FMOVIETYPE = 'COME'"), QString("Comedy"));
        // The disc carries the new codes and not the names from the file: B, TAMI and COME joined
        // give BTAMICOME.
        QCOMPARE(text("SELECT FMEDIATYPE || FLANGCODE || FMOVIETYPE FROM MASMEDIA WHERE FMEDIACODE = 'T1'"),
                 QString("BTAMICOME"));
    }

    void membersStoredAsTheFileHoldsThem_data() { TestDatabase::addBackendRows(); }
    void membersStoredAsTheFileHoldsThem()
    {
        QFETCH(Backend, backend);
        start(backend);
        // Each row needs 24 cells to match the 24 headings. The first fills them all, the second
        // gives just code and name, and the third adds a membership by name and a referrer, with
        // its codes in small letters.
        const ImportTable t = table({"Customer Id.",
                                     "Customer Name",
                                     "Address",
                                     "Address 2",
                                     "Address 3",
                                     "Address 4",
                                     "Phone (R)",
                                     "Phone (O)",
                                     "Mobile",
                                     "Email",
                                     "Profession",
                                     "Deposit",
                                     "Mem. Date",
                                     "Membership for",
                                     "Ref. By",
                                     "Reference Name",
                                     "Reference Address",
                                     "Reference Address 2",
                                     "Reference Address 3",
                                     "Reference Address 4",
                                     "Reference Phone",
                                     "Reference Phone (O)",
                                     "Reference Mobile",
                                     "Reference Email id"},
                                    {{"0042",       "Anil O'Brien",
                                      "A1",         "A2",
                                      "A3",         "A4",
                                      "2345",       "6789",
                                      "9876543210", "anil@example.in",
                                      "Teacher",    "500.50",
                                      "01/06/2023", "D,V",
                                      "0001",       "Ravi",
                                      "R1",         "R2",
                                      "R3",         "R4",
                                      "11",         "22",
                                      "9800000000", "ravi@example.in"},
                                     {"0100", "Bala", "", "", "", "", "", "", "", "", "", "",
                                      "",     "",     "", "", "", "", "", "", "", "", "", ""},
                                     {"vip-7", "Chitra", "",     "", "", "", "", "", "", "", "", "",
                                      "",      "vcd",    "ab12", "", "", "", "", "", "", "", "", ""}});
        QVERIFY(store(*f, ImportKind::Members, t).stored);
        // There are 23 columns for 24 headings: "Membership for" is not kept in MASCUST but as
        // rows of MEMTYPE, read further down.
        const Recordset rs = f->db().query(
            "SELECT FCUSTCODE, FCUSTNAME, FADDR1, FADDR2, FADDR3, FADDR4, FPHONER, FPHONEO, FMOBILE, FEMAIL, "
            "FPROFCODE, FDEPOSIT, FDOM, FREFBY, FREFNAME, FREFADDR1, FREFADDR2, FREFADDR3, FREFADDR4, "
            "FREFPHONER, FREFPHONEO, FREFMOBILE, FREFEMAIL FROM MASCUST WHERE FCUSTCODE = '0042'");
        QStringList values;
        for (const QVariant& v : rs.rows().at(0))
            values << v.toString();
        // Positions 11 and 12 are FDEPOSIT and FDOM in the SELECT above. Their plain text could
        // differ between the backends, so they are replaced by the formatted amount and date; a
        // column inserted before them moves both indexes.
        values[11] = rs.money("FDEPOSIT").toString();
        values[12] = SqlValue::dayMonthYear(rs.dateTime("FDOM").date());
        QCOMPARE(values, QStringList({"0042",
                                      "Anil O'Brien",
                                      "A1",
                                      "A2",
                                      "A3",
                                      "A4",
                                      "2345",
                                      "6789",
                                      "9876543210",
                                      "anil@example.in",
                                      "TE",
                                      "500.50",
                                      "01/06/2023",
                                      "0001",
                                      "Ravi",
                                      "R1",
                                      "R2",
                                      "R3",
                                      "R4",
                                      "11",
                                      "22",
                                      "9800000000",
                                      "ravi@example.in"}));
        // "D,V" is a list and gives one row for each media type.
        QCOMPARE(count("SELECT COUNT(*) FROM MEMTYPE WHERE FCUSTCODE = '0042'"), 2);
        QCOMPARE(text("SELECT FCATCODE FROM MEMTYPE WHERE FCUSTCODE = 'VIP-7'"), QString("V"));
        // The member's and the referrer's codes in small letters are stored in capitals, as the member
        // window stores typed ones (the tables compare codes without regard to case: the stored text is
        // read).
        QCOMPARE(text("SELECT FCUSTCODE || ' ' || FREFBY FROM MASCUST WHERE FCUSTNAME = 'Chitra'"),
                 QString("VIP-7 AB12"));
        QCOMPARE(text("SELECT FCUSTCODE FROM MEMTYPE WHERE FCUSTCODE = 'vip-7'"), QString("VIP-7"));
        // An empty membership date stays NULL and is not filled with a date of the import.
        QVERIFY(f->scalar("SELECT FDOM FROM MASCUST WHERE FCUSTCODE = '0100'").isNull());
        // The member counter moves past the codes of its form (0042, 0100), not past VIP-7.
        QCOMPARE(text("SELECT FCUSTCODE FROM CONTROL"), QString("100"));
        // CONTROL keeps the counter without leading zeros, as 100, and the drawn code is filled up
        // to four digits: 0101.
        Transaction transaction(f->db());
        QCOMPARE(MemberCode::draw(transaction).code, QString("0101"));
    }

    // What a member owes: one returned loan of the opening balances' disc and one "D" row, which the
    // member's balance and his open items take up to the paisa.
    void balancesStoredAsOpeningCharges_data() { TestDatabase::addBackendRows(); }
    // The members come first because a balance of an unknown code is refused. Member 0002 has two
    // rows in the file, which have to remain two charges.
    void balancesStoredAsOpeningCharges()
    {
        QFETCH(Backend, backend);
        start(backend);
        importMembers({{"0001", "Asha"}, {"0002", "Ravi"}});
        const ImportTable t =
            table({"Customer Id.", "Amount", "Date"},
                  {{"0001", "250.35", "01/03/2024"}, {"0002", "#0.1", ""}, {"0002", "0.2", ""}});
        QVERIFY(store(*f, ImportKind::Balances, t).stored);
        // The disc of the opening balances, suspended, of the shop's first language.
        const Recordset disc = f->db().query("SELECT * FROM MASMEDIA WHERE FMEDIACODE = 'OPENINGBAL'");
        // Three balances share this one disc; it is not written again for each row.
        QCOMPARE(disc.recordCount(), 1);
        QCOMPARE(disc.text("FMEDIANAME"), QString("OPENING BALANCE"));
        QCOMPARE(disc.text("FMEDIATYPE"), QString("-"));
        QCOMPARE(disc.text("FLANGCODE"), QString("EN"));
        QCOMPARE(disc.text("FSUSPEND"), QString("T"));
        // Documents 00008-00010 and receipts 00042-00044, one each.
        const Recordset loan = f->db().query("SELECT * FROM CIRCULATE WHERE FCUSTCODE = '0001'");
        // Issued and returned on the balance's own date, the loan is closed from the start and no
        // rent runs on it. The amount due stands in FFINE: 250.35 is 25035 paise.
        QCOMPARE(loan.recordCount(), 1);
        QCOMPARE(loan.text("FDOCNO"), QString("00008"));
        QCOMPARE(loan.text("FMEDIATYPE"), QString("-"));
        QCOMPARE(loan.text("FMEDIACODE"), QString("OPENINGBAL"));
        QCOMPARE(loan.dateTime("FDOI"), QDateTime(QDate(2024, 3, 1), QTime()));
        QCOMPARE(loan.dateTime("FDOR"), QDateTime(QDate(2024, 3, 1), QTime()));
        QCOMPARE(loan.money("FFINE"), Money::fromPaise(25035));
        QCOMPARE(loan.money("FRENT"), Money());
        QCOMPARE(loan.text("FEMPCODE"), QString("D"));
        const Recordset row = f->db().query("SELECT * FROM RECDETL WHERE FCUSTCODE = '0001'");
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text("FRECNO"), QString("00042"));
        QCOMPARE(row.dateTime("FRECDATE"), QDateTime(QDate(2024, 3, 1), QTime()));
        QCOMPARE(row.text("FDOCNO"), QString("00008"));
        QCOMPARE(row.text("FENTMODE"), QString("D"));
        QCOMPARE(row.text("FMEDIATYPE"), QString("-"));
        QCOMPARE(row.text("FMEDIACODE"), QString("OPENINGBAL"));
        QCOMPARE(row.money("FAMOUNT"), Money::fromPaise(25035));
        // The charge is wholly unpaid: amount, payable and balance are equal, paid and discount
        // are zero. A part missing here would change what the member is shown to owe.
        QCOMPARE(row.money("FPAYABLE"), Money::fromPaise(25035));
        QCOMPARE(row.money("FBALANCE"), Money::fromPaise(25035));
        QCOMPARE(row.money("FPAID"), Money());
        QCOMPARE(row.money("FDISCOUNT"), Money());
        QCOMPARE(row.text("FUSERNAME"), QString("ADMIN"));
        // Three rows take three numbers from each counter: documents 8, 9 and 10, receipts 42, 43
        // and 44. CONTROL holds the last number used.
        QCOMPARE(text("SELECT FDOCNO FROM CONTROL"), QString("10"));
        QCOMPARE(text("SELECT FRECNO FROM CONTROL"), QString("44"));
        // Each charge counts once, to the paisa: 0.1 + 0.2 is 0.30.
        QCOMPARE(OutstandingBalance(f->db(), "0001"), Money::fromPaise(25035));
        QCOMPARE(OutstandingBalance(f->db(), "0002"), Money::fromPaise(30));
        const QList<OpenItem> items = ItemBalance(f->db(), "0001");
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).openBalance, Money::fromPaise(25035));
        QCOMPARE(items.at(0).title, QString("OPENING BALANCE"));

        // The same file again adds nothing.
        const QStringList before = everything();
        QCOMPARE(check(*f, ImportKind::Balances, t).recordCount(), 0);
        // Asking for the store although no row passes must be harmless too: the snapshot taken
        // before the check still has to match after it.
        QVERIFY(!store(*f, ImportKind::Balances, t).check.recordCount());
        QCOMPARE(everything(), before);
    }

    // Discs out: one document for each member and issue date, the discs taken, rent running by the day.
    void loansStoredAsOpenLoans_data() { TestDatabase::addBackendRows(); }
    // A loan needs both its member and its disc in the shop, so both are imported first; the discs
    // are those of discFile().
    void loansStoredAsOpenLoans()
    {
        QFETCH(Backend, backend);
        start(backend);
        importMembers({{"0001", "Asha"}, {"0002", "Ravi"}});
        QVERIFY(store(*f, ImportKind::Discs, discFile()).stored);
        // Rows one and three have the same member and date and share document 00008, although
        // another member's row stands between them. Row two takes 00009, and row four, the same
        // member a day later, 00010. An empty rent is stored as 15.00 for type D and 5.00 for type
        // V, while a given "#12.5" is kept as 12.50.
        const ImportTable t = table({"Customer Id.", "Movie Id.", "Issued Date", "Rent / Day"},
                                    {{"0001", "DK00042", "10/03/2024", ""},
                                     {"0002", "DK00007", "12/03/2024", "#12.5"},
                                     {"0001", "dh00003", "10/03/2024", ""},
                                     {"0001", "CUSTOM-1", "11/03/2024", ""}});
        QVERIFY(store(*f, ImportKind::Loans, t).stored);
        // The second sort key settles the order inside document 00008, where DH00003 comes before
        // DK00042 although the file has them the other way round.
        const Recordset rs = f->db().query(
            "SELECT FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE, FUSERISS, FDOR "
            "FROM CIRCULATE ORDER BY FDOCNO, FMEDIACODE");
        QStringList loans;
        for (const Recordset::Row& r : rs.rows()) {
            loans << QStringList{r.at(0).toString(),
                                 r.at(1).toString(),
                                 r.at(2).toString(),
                                 r.at(3).toString(),
                                 SqlValue::dayMonthYear(SqlValue::toDateTime(r.at(4)).date()),
                                 Money::fromVariant(r.at(5)).toString(),
                                 r.at(6).toString(),
                                 r.at(7).toString(),
                                 r.at(8).isNull() ? "out" : "back"}
                         .join(QLatin1Char('|'));
        }
        QCOMPARE(loans, QStringList({"00008|0001|D|DH00003|10/03/2024|15.00|D|ADMIN|out",
                                     "00008|0001|D|DK00042|10/03/2024|15.00|D|ADMIN|out",
                                     "00009|0002|D|DK00007|12/03/2024|12.50|D|ADMIN|out",
                                     "00010|0001|V|CUSTOM-1|11/03/2024|5.00|D|ADMIN|out"}));
        QCOMPARE(text("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DH00003'"), QString("0001"));
        QCOMPARE(text("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK00007'"), QString("0002"));
        // FTAKEN holds the code of the member who has the disc. Each of the four discs in the shop
        // is out now.
        QCOMPARE(count("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NOT NULL"), 4);
        QCOMPARE(text("SELECT FDOCNO FROM CONTROL"), QString("10"));
        // Documents drawn later pass them.
        Transaction transaction(f->db());
        QCOMPARE(IssueDocuments::drawNumbers(transaction, 2), QStringList({"00011", "00012"}));
        // The two numbers were drawn just to look at them. The rollback gives them up and closes
        // the transaction before the shop is checked again.
        transaction.rollback();
        // The same file again: every disc's loan is in the shop already.
        const ImportCheck again = check(*f, ImportKind::Loans, t);
        QCOMPARE(again.recordCount(), 0);
        for (const RowRefusal& r : again.refusals)
            QCOMPARE(r.reason, ImportChecks::Reason::InTheShop);
    }

    // What another counter saves between the check and the store, of each kind: nothing is stored, and the
    // rows checked again say why.
    void shopChangedSinceTheCheck_data()
    {
        // "meanwhile" is the SQL run between check and store, and "refusal" the line expected from
        // the second check. An empty refusal means that the row passes again, but with another
        // code than before. The kind travels as an int and is cast back in the test.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        for (const Backend backend : TestDatabase::availableBackends()) {
            // Opens a data row named after backend and case, with the backend already filled in;
            // the caller streams the other columns in the order they were added. It returns a
            // pointer because a lambda with a deduced return type would try to return the
            // QTestData by value, and that cannot be copied.
            const auto row = [backend](const char* name) {
                return &(QTest::newRow(qPrintable(
                             QStringLiteral("%1, %2").arg(TestDatabase::backendName(backend), name)))
                         << backend);
            };
            *row("a language added with the name the file gives")
                << int(ImportKind::Discs) << QStringList{"Movie Id.", "Media Type", "Movie Name", "Language"}
                << QStringList{"T1", "D", "One", "Tamil"}
                << "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('TA', 'Tamil')" << QString();
            *row("a member registered under the code")
                << int(ImportKind::Members) << QStringList{"Customer Id.", "Customer Name"}
                << QStringList{"0009", "Nine"}
                << "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0009', 'X')"
                << "2 Customer Id.: 0009: " + ImportChecks::Reason::InTheShop;
            *row("the member gone") << int(ImportKind::Balances) << QStringList{"Customer Id.", "Amount"}
                                    << QStringList{"0001", "10"}
                                    << "DELETE FROM MASCUST WHERE FCUSTCODE = '0001'"
                                    << "2 Customer Id.: 0001: " + ImportChecks::Reason::NoMember;
            *row("the disc issued") << int(ImportKind::Loans) << QStringList{"Customer Id.", "Movie Id."}
                                    << QStringList{"0001", "DK00042"}
                                    << "UPDATE MASMEDIA SET FTAKEN = '0002' WHERE FMEDIACODE = 'DK00042'"
                                    << "2 Movie Id.: DK00042: " + ImportChecks::Reason::discOut("0002");
        }
    }
    void shopChangedSinceTheCheck()
    {
        QFETCH(Backend, backend);
        QFETCH(int, kind);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, row);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        start(backend);
        importMembers({{"0001", "Asha"}, {"0002", "Ravi"}});
        QVERIFY(store(*f, ImportKind::Discs, discFile()).stored);
        const ImportTable t = table(headings, {row});
        // Missing values may be added here, which the case of the language needs: Tamil is unknown
        // at this point, and its row has to pass first to be overtaken later.
        const ImportCheck checked = check(*f, ImportKind(kind), t, true);
        QCOMPARE(checked.recordCount(), 1);
        f->exec(meanwhile);
        // Taken after the other counter's change, so the comparison below measures just what the
        // write did.
        const QStringList before = everything();
        // The outdated check is handed over on purpose. The writer has to notice that it no longer
        // fits the shop, store nothing, and return a fresh check in the outcome.
        const ImportOutcome outcome =
            ImportWriter::write(f->db(), t, columns(ImportKind(kind), t), checked, "ADMIN");
        QVERIFY(!outcome.stored);
        QCOMPARE(everything(), before);
        if (!refusal.isEmpty())
            QCOMPARE(refusals(outcome.check), QStringList{refusal});
        else // the language is the shop's now: the row passes with its code
            QCOMPARE(outcome.check.discs.value(0).language, QString("TA"));
    }

    // A statement that fails on the way, a cancel, or the shop changed since the check: nothing is kept.
    void allOrNothing_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("how");
        for (const Backend backend : TestDatabase::availableBackends()) {
            for (const char* how : {"disk full", "server gone", "cancelled", "shop changed"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(TestDatabase::backendName(backend), how)))
                    << backend << QString::fromLatin1(how);
        }
    }
    // The disc import is broken off in four ways. Three of them end at the shared comparison on
    // the last line; "shop changed" has its own snapshot and returns before it.
    void allOrNothing()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, how);
        start(backend);
        importMembers({{"0001", "Asha"}});
        // More discs than one statement of rows holds.
        QList<QStringList> rows;
        // The codes run from DK00101 to DK01300, filled up to five digits.
        for (int i = 1; i <= 1200; ++i)
            rows << QStringList{QStringLiteral("DK%1").arg(i + 100, 5, 10, QLatin1Char('0')), "D", "Title",
                                "EN"};
        const ImportTable t = table({"Movie Id.", "Media Type", "Movie Name", "Language"}, rows);
        const ImportCheck checked = check(*f, ImportKind::Discs, t);
        QCOMPARE(checked.recordCount(), 1200);
        const QStringList before = everything();
        int statements = 0;
        if (how == "disk full" || how == "server gone") {
            const DbError error = how == "disk full" ? DbError(DbErrorNumber::DiskFull, DbError::DiskFullText)
                                                     : DbError::connectionLost();
            // Just the first UPDATE MASPREFIX fails. By then the discs are written inside the
            // transaction, so the test shows that work already done is taken back, not merely that
            // a first statement failed.
            f->db().setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
                // The counter moved past the codes, after every disc was written.
                if (sql.startsWith(QLatin1String("UPDATE MASPREFIX")) && ++statements == 1)
                    return error;
                return std::nullopt;
            });
            // Declared before the write so that the injector, which refers to local variables, is
            // removed on each way out of this branch, also when a QVERIFY returns early. The final
            // read of the tables then runs without it.
            const auto noMoreFailures = qScopeGuard([this] { f->db().setFailureInjector({}); });
            const std::optional<DbError> thrown = errorOf(
                [&] { ImportWriter::write(f->db(), t, columns(ImportKind::Discs, t), checked, "ADMIN"); });
            QVERIFY(thrown);
            QCOMPARE(thrown->number(), error.number());
            QVERIFY(!thrown->saveRefusalText().isEmpty());
        } else if (how == "cancelled") {
            // The progress callback answers whether to go on: as long as fewer than 500 are done
            // it returns true, and at 500 or more false, which ends the write with ImportCancelled
            // in the middle of the 1200 discs.
            QVERIFY_THROWS_EXCEPTION(ImportCancelled,
                                     ImportWriter::write(f->db(), t, columns(ImportKind::Discs, t), checked,
                                                         "ADMIN",
                                                         [](qint64 done, qint64) { return done < 500; }));
        } else {
            // Another counter registers one of the codes after the check.
            f->exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME) VALUES ('DK00600', 'D', "
                    "'Theirs')");
            // The snapshot from before lacks the other counter's disc, so this branch needs a new
            // one.
            const QStringList theirs = everything();
            const ImportOutcome outcome =
                ImportWriter::write(f->db(), t, columns(ImportKind::Discs, t), checked, "ADMIN");
            QVERIFY(!outcome.stored);
            QCOMPARE(outcome.check.recordCount(), 1199);
            QCOMPARE(refusals(outcome.check),
                     QStringList({"501 Movie Id.: DK00600: " + ImportChecks::Reason::InTheShop}));
            QCOMPARE(everything(), theirs);
            return;
        }
        QCOMPARE(everything(), before);
    }
};

// Supplies main(). The generated moc code is included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(tst_importwrite)
#include "tst_importwrite.moc"
