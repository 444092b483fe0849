// The receipt "Recpt.prn" of return and balance receipts, checked byte for byte against golden files beside
// this test, on both backends.

#include "../issue/IssueShop.h"
#include "PreviewRecorder.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ReceiptPrintout.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QFile>
#include <QTest>

namespace
{

// Writes ledger rows into a fresh database, prints one receipt from them and checks what the
// preview recorder caught. A test calls start(), which builds the environment, the database, the
// shop data and the recorder, then adds rows through ledger() and prints directly or through
// print(). Whole printouts go to compareWithGolden(), while narrower cases check single lines by
// position. The program keeps its connection, shop address and folder in globals, so cleanup()
// must reset them before the next test or data row starts.
const QDate ReceiptDay(2024, 3, 4);

// Compares line by line first, so that a failure shows the first differing line and not two whole
// receipts. A failed check returns from this helper only: the test is marked as failed, but the
// caller's next statements still run.
void compareWithGolden(const QByteArray& actual, const QString& name)
{
    QFile file(QStringLiteral(KZ_TEST_DATA_DIR "/") + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("missing golden file ") + name));
    const QByteArray expected = file.readAll();
    if (actual != expected) {
        const QStringList a = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
        const QStringList e = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
        // Runs to the longer of the two lists. value() gives an empty string past the end, so a
        // missing line compares as blank and never reads out of range.
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            QCOMPARE(a.value(i), e.value(i));
        // Reached when the bytes differ though the decoded lines all match, for example when one
        // side merely lacks a blank last line.
        QCOMPARE(actual, expected);
    }
}

// Filled by position in the tests, so the order of the fields matters: {"00012", "D", "DK00003",
// "60", "20"} is a charge of 60 with 20 paid.
struct Item {
    QString document;
    QString type;
    QString code;
    QString amount;
    QString paid;
};

// Adds one row for member 0001. The amount fills both FAMOUNT and FPAYABLE, and FBALANCE stays 0
// even when less was paid, so a test cannot rely on the stored balance. The fixed date keeps the
// rows the same on whatever day the test runs.
void ledger(Connection& db, const QString& receipt, const QString& mode, const Item& item)
{
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                       "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) "
                       "VALUES (?, ?, ?, '0001', ?, ?, ?, ?, 0, ?, 0, ?, 'ADMIN')"),
        {receipt, SqlValue::date(ReceiptDay), item.document, item.type, item.code, item.amount, item.amount,
         item.paid, mode});
}

// Pads to five digits, so 7 becomes "00007" and document numbers sort as text in the same order as
// by value.
QString number(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a _data partner once for every row that
// partner adds.
class tst_receiptprintout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PreviewRecorder> preview;

    // The order matters: the database is created with the environment's folder, the tables must
    // exist before rows go in, and the recorder must be there before anything prints.
    bool start(Backend backend)
    {
        env = std::make_unique<TestEnv>();
        ownDbConnection(TestDatabase::fresh(backend, env->folder()));
        buildSchema(*DbConnection);
        insertDefaultControlRow(*DbConnection);
        IssueShop::seed(*DbConnection);
        ShopAddress1 = QStringLiteral("12 Hill Road");
        ShopAddress2 = QStringLiteral("Mumbai");
        preview = std::make_unique<PreviewRecorder>();
        return true;
    }

    // Prints the receipt and gives its lines.
    QStringList print(const QString& receipt)
    {
        Gen_Report_Data_Receipt(*DbConnection, receipt);
        return preview->lastLines();
    }

private Q_SLOTS:
    // Qt Test calls this after every test and data row, also after a failed one. It takes things
    // down in the reverse order of start(), the environment last because the database was created
    // with its folder.
    void cleanup()
    {
        preview.reset();
        resetProgramState();
        env.reset();
    }

    void returnReceipt_data() { TestDatabase::addBackendRows(); }
    void returnReceipt()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        // DK00003 goes in before DK00001 of the same document, so the golden file also fixes the
        // order in which the rows print.
        ledger(db, QStringLiteral("00042"), QStringLiteral("D"), {"00012", "D", "DK00003", "60", "20"});
        ledger(db, QStringLiteral("00042"), QStringLiteral("D"), {"00012", "D", "DK00001", "50", "50"});
        ledger(db, QStringLiteral("00042"), QStringLiteral("D"), {"00015", "D", "DK00002", "30", "0"});
        // A row of another receipt, which must not appear in the printout of 00042.
        ledger(db, QStringLiteral("00043"), QStringLiteral("D"), {"00016", "D", "DK00004", "10", "10"});

        // The blanks around the number must be ignored; leading zeros, in contrast, have to be
        // typed, as nothingToPrint() shows.
        Gen_Report_Data_Receipt(db, QStringLiteral(" 00042 "));
        QCOMPARE(preview->count(), 1);
        QCOMPARE(preview->lastFile(), ProgramFolder::file(QStringLiteral("Recpt.prn")));
        compareWithGolden(preview->lastContent(), QStringLiteral("recpt_return.golden"));
        QVERIFY(env->messages().isEmpty());
    }

    void balanceReceipt_data() { TestDatabase::addBackendRows(); }
    void balanceReceipt()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        ledger(db, QStringLiteral("00050"), QStringLiteral("B"), {"00012", "D", "DK00001", "80", "50"});
        ledger(db, QStringLiteral("00050"), QStringLiteral("B"), {"00012", "D", "DK00003", "40", "0"});
        ledger(db, QStringLiteral("00050"), QStringLiteral("B"), {"00014", "V", "VK00001", "25", "20"});
        Gen_Report_Data_Receipt(db, QStringLiteral("00050"));
        compareWithGolden(preview->lastContent(), QStringLiteral("recpt_balance.golden"));
        // The words give the sum paid, 50 + 0 + 20 = 70, and not the 145 charged.
        QCOMPARE(preview->lastLines().last(), QStringLiteral("In Words : Rupees Seventy Only"));
    }

    void fiftyOneItemsBreakThePage_data() { TestDatabase::addBackendRows(); }
    void fiftyOneItemsBreakThePage()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // One row more than fiftyItemsStayOnOnePage() uses. The disc is the same throughout and
        // only the document number changes, so the rows stay distinct.
        for (int document = 1; document <= 51; ++document)
            ledger(*DbConnection, QStringLiteral("00007"), QStringLiteral("D"),
                   {number(document), "D", "DK00001", "10", "10"});
        Gen_Report_Data_Receipt(*DbConnection, QStringLiteral("00007"));
        compareWithGolden(preview->lastContent(), QStringLiteral("recpt_51items.golden"));
    }

    void fiftyItemsStayOnOnePage()
    {
        QVERIFY(start(Backend::Sqlite));
        for (int document = 1; document <= 50; ++document)
            ledger(*DbConnection, QStringLiteral("00007"), QStringLiteral("D"),
                   {number(document), "D", "DK00001", "10", "10"});
        const QStringList lines = print(QStringLiteral("00007"));
        // 13 lines of heading, two lines for each item and 4 closing lines make 117. Items
        // therefore start at index 13, and item k, counted from 0, stands at 13 + 2k.
        QCOMPARE(lines.size(), 13 + 50 * 2 + 4);
        // A form feed marks a page break, so none may appear with 50 items.
        QVERIFY(!preview->lastContent().contains('\f'));
        // The total is the third line from the end. Its parts, 41 + 5 + 17 + 10 characters, make
        // 73, the width of an item line too.
        QCOMPARE(lines.at(lines.size() - 3), QString(41, u' ') + QStringLiteral("Total") + QString(17, u' ') +
                                                 QStringLiteral("       500"));
        QCOMPARE(lines.last(), QStringLiteral("In Words : Rupees Five Hundred Only"));
    }

    // A code and a title too long for their columns, a disc gone from the register and a disc whose
    // language is gone: every row prints and counts towards the total.
    void itemLinesFitTheirColumnsAndMissingDiscsStillPrint_data() { TestDatabase::addBackendRows(); }
    void itemLinesFitTheirColumnsAndMissingDiscsStillPrint()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        // The title has 40 characters, 30 times T and then ten digits, so a digit in the printout
        // would show that it was cut too late.
        db.execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                  "VALUES ('DK0000099', ?, 'D', 'EN')"),
                   {QString(30, u'T') + QStringLiteral("0123456789")});
        db.execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                  "VALUES ('DK00077', 'Mausam', 'D', 'XX')"));
        ledger(db, QStringLiteral("00009"), QStringLiteral("D"), {"00001", "D", "DK0000099", "15", "15"});
        ledger(db, QStringLiteral("00009"), QStringLiteral("D"), {"00002", "D", "GONE01", "40", "40"});
        ledger(db, QStringLiteral("00009"), QStringLiteral("D"), {"00003", "D", "DK00077", "5", "5"});
        // The category of the row no longer that of the disc: title and language blank.
        ledger(db, QStringLiteral("00009"), QStringLiteral("D"), {"00004", "V", "DK00002", "1", "1"});
        const QStringList lines = print(QStringLiteral("00009"));
        // The columns are code 7, title 30, language 20 and paid 10, with two blanks between them,
        // 73 in all. The nine-character code DK0000099 is cut to DK00000.
        QCOMPARE(lines.at(13), QStringLiteral("DK00000  ") + QString(30, u'T') + QStringLiteral("  English") +
                                   QString(13, u' ') + QStringLiteral("  ") + QStringLiteral("        15"));
        // The six-character code is padded to 7. The 56 blanks after it are the empty title and
        // language columns with their gaps: 2 + 30 + 2 + 20 + 2.
        QCOMPARE(lines.at(15), QStringLiteral("GONE01 ") + QString(56, u' ') + QStringLiteral("        40"));
        QCOMPARE(lines.at(17),
                 QStringLiteral("DK00077  Mausam") + QString(48, u' ') + QStringLiteral("         5"));
        QCOMPARE(lines.at(19), QStringLiteral("DK00002") + QString(56, u' ') + QStringLiteral("         1"));
        // 15 + 40 + 5 + 1 = 61, so the rows without a title or language count as well.
        QCOMPARE(lines.at(lines.size() - 3).right(10), QStringLiteral("        61"));
        QCOMPARE(lines.last(), QStringLiteral("In Words : Rupees Sixty One Only"));
    }

    void nothingPaid()
    {
        QVERIFY(start(Backend::Sqlite));
        ledger(*DbConnection, QStringLiteral("00011"), QStringLiteral("D"),
               {"00001", "D", "DK00001", "30", "0"});
        // ledger() stores the paid amount as given, so the null is set afterwards. A null must
        // print as 0 and add 0 to the total.
        DbConnection->execute(QStringLiteral("UPDATE RECDETL SET FPAID = NULL"));
        const QStringList lines = print(QStringLiteral("00011"));
        // The last column shows the amount paid: 0 here, although 30 was charged.
        QCOMPARE(lines.at(13).right(10), QStringLiteral("         0"));
        QCOMPARE(lines.at(lines.size() - 3).right(10), QStringLiteral("         0"));
        // A total of zero has no words, which leaves two blanks between "Rupees" and "Only".
        QCOMPARE(lines.last(), QStringLiteral("In Words : Rupees  Only"));
    }

    // Centring of the fixed shop line and of the address line: half blanks go to the even neighbour, and an
    // address too long to centre gets none.
    void headerLines_data()
    {
        QTest::addColumn<QString>("address1");
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QString>("line2");
        // Lines are centred on 80 columns. The address with its ", " has 15 characters, and (80 -
        // 15) / 2 = 32.5 goes to the even 32.
        QTest::newRow("13 and empty")
            << QString(13, u'A') << QString() << QString(32, u' ') + QString(13, u'A') + QStringLiteral(", ");
        // The separator prints even between two empty parts: (80 - 2) / 2 = 39 blanks.
        QTest::newRow("both empty") << QString() << QString() << QString(39, u' ') + QStringLiteral(", ");
        QTest::newRow("100 characters")
            << QString(100, u'A') << QStringLiteral("B") << QString(100, u'A') + QStringLiteral(", B");
    }
    void headerLines()
    {
        QFETCH(QString, address1);
        QFETCH(QString, address2);
        QFETCH(QString, line2);
        QVERIFY(start(Backend::Sqlite));
        // The shop name in CONTROL is changed to show that the first printed line does not come
        // from it.
        DbConnection->execute(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = 'Other Shop'"));
        ShopAddress1 = address1;
        ShopAddress2 = address2;
        ledger(*DbConnection, QStringLiteral("00011"), QStringLiteral("D"),
               {"00001", "D", "DK00001", "30", "5"});
        const QStringList lines = print(QStringLiteral("00011"));
        QVERIFY(env->messages().isEmpty());
        // Nine characters leave 35.5 blanks on each side, which goes up to the even 36; the seven
        // of "Receipt" below leave 36.5, which goes down to 36.
        QCOMPARE(lines.at(0), QString(36, u' ') + QStringLiteral("Zenthrope"));
        QCOMPARE(lines.at(1), line2);
        QCOMPARE(lines.at(3), QString(36, u' ') + QStringLiteral("Receipt"));
    }

    // A number without items, the placeholder of a receipt being added, an advance receipt, and a number
    // that only matches as typed: the message, no file.
    void nothingToPrint_data() { TestDatabase::addBackendRows(); }
    void nothingToPrint()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        ledger(db, QStringLiteral("00042"), QStringLiteral("D"), {"00001", "D", "DK00001", "30", "5"});
        ledger(db, QStringLiteral("00043"), QStringLiteral("A"), {"XXXX", "X", "X", "200", "200"});
        for (const char* receipt : {"42", "RECNO", "00043", "00099", ""})
            Gen_Report_Data_Receipt(db, QString::fromLatin1(receipt));
        // One message for each of the five numbers, in the same words whatever the reason.
        QCOMPARE(env->messageTexts(), QStringList(5, QStringLiteral("No pending media with this Customer")));
        QVERIFY(env->messages().at(0).icon == Messages::Icon::Information);
        QVERIFY(preview->isEmpty());
        QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("Recpt.prn"))));
    }

    void aFileThatCannotBeWritten()
    {
        QVERIFY(start(Backend::Sqlite));
        ledger(*DbConnection, QStringLiteral("00042"), QStringLiteral("D"),
               {"00001", "D", "DK00001", "30", "5"});
        ProgramFolder::set(env->file(QStringLiteral("no/such/folder")));
        Gen_Report_Data_Receipt(*DbConnection, QStringLiteral("00042"));
        // Put back before the checks, because a failed check leaves the test at once and would
        // skip this line.
        ProgramFolder::set(env->folder());
        QCOMPARE(env->messages().size(), 1);
        // Only the start of the message is compared, as the error number and text after it can
        // differ between systems.
        QVERIFY2(env->lastMessage().startsWith(QStringLiteral("Error Message  : Err No. ")),
                 qPrintable(env->lastMessage()));
        QVERIFY(preview->isEmpty());
    }
};

QTEST_MAIN(tst_receiptprintout)
#include "tst_receiptprintout.moc"
