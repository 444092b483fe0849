// The member's two dues printouts, "CDs Balance List" and "Payment Details", checked byte for byte against
// golden files beside this test, on both backends. The issue date of a disc still out is the server's
// date; the golden files hold "DD/MM/YYYY" in its place.

#include "IssueShop.h"
#include "PreviewRecorder.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "DuesPrintouts.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QFile>
#include <QTest>

namespace
{

// Reads a golden file and puts the given day in place of each date placeholder, so 4 March 2024
// becomes 04/03/2024. A file that cannot be opened gives an empty array, which compareWithGolden
// reports as missing. Opening without the text flag keeps the CR LF line ends for the byte
// comparison.
QByteArray golden(const QString& name, const QDate& serverDay)
{
    QFile file(QStringLiteral(KZ_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace("DD/MM/YYYY", serverDay.toString(QStringLiteral("dd/MM/yyyy")).toLatin1());
}

// A failed check in here returns from this helper only, not from the test that called it, so the
// checks after the call still run.
void compareWithGolden(const QByteArray& actual, const QString& name,
                       const QDate& serverDay = QDate::currentDate())
{
    const QByteArray expected = golden(name, serverDay);
    QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + name));
    if (actual != expected) {
        const QStringList a = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
        const QStringList e = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
        // Compares line by line first, so that a failure names the line that differs and not two
        // whole printouts. Past the end of the shorter list value() gives an empty string, so the
        // index stays valid.
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            QCOMPARE(a.value(i), e.value(i));
        // Catches what the loop cannot see, such as one additional empty line at the end, which
        // compares equal to the missing line.
        QCOMPARE(actual, expected);
    }
}

// Stores a disc as out with member 0001: the row names no return date. A null rent pointer is
// stored as SQL NULL, not as zero.
void loan(Connection& db, const char* document, const char* code, const char* rent, const QDate& issued)
{
    db.execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                       "VALUES (?, '0001', 'D', ?, ?, ?)"),
        {QString::fromLatin1(document), QString::fromLatin1(code), SqlValue::date(issued),
         rent ? QVariant(QString::fromLatin1(rent)) : QVariant()});
}

// Adds one receipt line for member 0001. FBALANCE is 0 in every row, whatever the amounts, so an
// open sum shows only in charge, paid and discount: 50 charged and 20 paid leaves 30.
void ledger(Connection& db, const char* receipt, const QDate& day, const char* document, const char* code,
            const char* mode, const char* amount, const char* paid, const char* discount)
{
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                       "FENTMODE, FAMOUNT, FPAID, FDISCOUNT, FBALANCE) "
                       "VALUES (?, ?, ?, '0001', 'D', ?, ?, ?, ?, ?, 0)"),
        {QString::fromLatin1(receipt), SqlValue::date(day), QString::fromLatin1(document),
         QString::fromLatin1(code), QString::fromLatin1(mode), QString::fromLatin1(amount),
         QString::fromLatin1(paid), QString::fromLatin1(discount)});
}

// A returned disc with its charge stored on its issue line.
void returned(Connection& db, const char* document, const char* code, const char* charge)
{
    // Both dates are fixed, so these rows are the same on whichever day the test runs. FRENT is
    // left out; the charge stands in FFINE.
    db.execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FFINE) "
                       "VALUES (?, '0001', 'D', ?, ?, ?, ?)"),
        {QString::fromLatin1(document), QString::fromLatin1(code), SqlValue::date(QDate(2024, 3, 1)),
         SqlValue::date(QDate(2024, 3, 4)), QString::fromLatin1(charge)});
}

} // namespace

// Each test builds its own database through start() and adds its loans and receipts; the printouts
// are then read back from the recorder or from the written file.
class tst_duesprintouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PreviewRecorder> preview;

    bool start(Backend backend)
    {
        env = std::make_unique<TestEnv>();
        // The connection has to be in place first, as the steps below all work through
        // DbConnection.
        ownDbConnection(TestDatabase::fresh(backend, env->folder()));
        buildSchema(*DbConnection);
        insertDefaultControlRow(*DbConnection);
        // The seed gives member 0001 and the discs, but no row in CIRCULATE or RECDETL, so a
        // test's printout rests on the rows it adds itself.
        IssueShop::seed(*DbConnection);
        preview = std::make_unique<PreviewRecorder>();
        return true;
    }

private Q_SLOTS:
    // Runs after every test and every data row, also after a failed one. The environment goes last
    // because the database was created with its folder.
    void cleanup()
    {
        preview.reset();
        resetProgramState();
        env.reset();
    }

    // Supplies the backend rows, so the test below runs once for each; the other _data slots do
    // the same.
    void balanceListOfDiscsOutAndOpenItems_data() { TestDatabase::addBackendRows(); }
    void balanceListOfDiscsOutAndOpenItems()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        // The same day that compareWithGolden puts into the golden file when no day is passed.
        const QDate today = QDate::currentDate();
        loan(db, "00012", "DK00001", "10", today);
        loan(db, "00012", "DK00003", "15", today);
        ledger(db, "R0001", QDate(2024, 3, 4), "00009", "DK00002", "D", "50", "20", "0");
        // Paid in full, and paid and discounted beyond the charge: not open.
        ledger(db, "R0002", QDate(2024, 3, 4), "00007", "DK00004", "D", "30", "30", "0");
        // 30 - 25 - 10 is -5, so this line must not appear as an amount owed.
        ledger(db, "R0003", QDate(2024, 3, 4), "00008", "DK00005", "D", "30", "25", "10");
        // Another member's disc.
        db.execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FDOI, FRENT) "
                                  "VALUES ('00013', '0005', 'DK00006', ?, 10)"),
                   {SqlValue::date(today)});

        // The code is passed with a trailing blank, yet must find the rows stored under 0001.
        Gen_Report_Data(db, QStringLiteral("0001 "), QStringLiteral("Asha"));
        QCOMPARE(preview->count(), 1);
        QCOMPARE(preview->lastFile(), ProgramFolder::file(QStringLiteral("ballist.prn")));
        compareWithGolden(preview->lastContent(), QStringLiteral("ballist_example.golden"));
        QVERIFY(env->messages().isEmpty());
    }

    void accruedRentCountsDaysToTheServerDate_data() { TestDatabase::addBackendRows(); }
    void accruedRentCountsDaysToTheServerDate()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QDate today = QDate::currentDate();
        // Three days at 10 a day make the 30 expected below; the day of issue is not counted as a
        // fourth.
        loan(*DbConnection, "00012", "DK00001", "10", today.addDays(-3));
        // This disc's language has a rate of 12.5 in RENTDET, so the 0 expected below shows that
        // the rent comes from the loan row and not from the rate table.
        loan(*DbConnection, "00012", "DK00003", nullptr, today.addDays(-3));
        const QString path = env->file(QStringLiteral("ballist.prn"));
        QVERIFY(DuesPrintouts::writeBalanceList(*DbConnection, QStringLiteral("0001"), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        const QStringList details = lines.filter(QStringLiteral("Pend"));
        QCOMPARE(details.size(), 2);
        // The amount is right-aligned in ten characters from position 72, counted from zero.
        QCOMPARE(details.at(0).mid(72, 10), QStringLiteral("        30"));
        QCOMPARE(details.at(1).mid(72, 10), QStringLiteral("         0")); // a null rent prints 0
        // 60 blanks and the 12 characters of the label end at position 72, so the total stands
        // under the amounts: 30 + 0 = 30.
        QVERIFY(lines.contains(QString(60, u' ') + QStringLiteral("Total       ") +
                               QStringLiteral("        30")));
    }

    void balanceListPagesAndNumbersItsDocuments_data() { TestDatabase::addBackendRows(); }
    void balanceListPagesAndNumbersItsDocuments()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // Numbers run from 00001 to 00100, each with 5 still owed, to fill more than one page.
        for (int document = 1; document <= 100; ++document)
            ledger(*DbConnection, "R0001", QDate(2024, 3, 4),
                   qPrintable(QStringLiteral("%1").arg(document, 5, 10, QLatin1Char('0'))), "DK00002", "D",
                   "5", "0", "0");
        Gen_Report_Data(*DbConnection, QStringLiteral("0001"), QStringLiteral("Asha"));
        compareWithGolden(preview->lastContent(), QStringLiteral("ballist_100documents.golden"));
    }

    void paymentDetailsOfAChargePaidInTwoSteps_data() { TestDatabase::addBackendRows(); }
    void paymentDetailsOfAChargePaidInTwoSteps()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        Connection& db = *DbConnection;
        returned(db, "00012", "DK00001", "100");
        // Both receipts repeat the full charge of 100, so it must not be added up: 100 - 40 leaves
        // 60, then 60 - 30 - 10 leaves 20.
        ledger(db, "R0001", QDate(2024, 3, 4), "00012", "DK00001", "D", "100", "40", "0");
        ledger(db, "R0007", QDate(2024, 3, 9), "00012", "DK00001", "B", "100", "30", "10");
        // The same disc on another document starts its payable afresh.
        returned(db, "00015", "DK00001", "25.5");
        // Payable here is 25.5, without the 20 left over from document 00012.
        ledger(db, "R0009", QDate(2024, 3, 10), "00015", "DK00001", "D", "25.5", "0", "0");
        // An advance has no issue line.
        db.execute(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FDOCNO, FMEDIATYPE, FMEDIACODE, FENTMODE, "
            "FAMOUNT, FPAID) VALUES ('R0002', '0001', 'XXXX', 'X', 'X', 'A', 200, 200)"));

        Gen_Report_Data_Prev_Pay(db, QStringLiteral("0001"), QStringLiteral("Asha"));
        QCOMPARE(preview->lastFile(), ProgramFolder::file(QStringLiteral("PrevPay.prn")));
        compareWithGolden(preview->lastContent(), QStringLiteral("prevpay_example.golden"));
    }

    void paymentDetailsCountHeadingsAndCentreALongCustomerLine_data() { TestDatabase::addBackendRows(); }
    void paymentDetailsCountHeadingsAndCentreALongCustomerLine()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        for (int document = 1; document <= 14; ++document) {
            // Held in a variable because both calls below take a pointer into it.
            const QByteArray number = QStringLiteral("%1").arg(document, 5, 10, QLatin1Char('0')).toLatin1();
            returned(*DbConnection, number.constData(), "DK00003", "12.5");
            ledger(*DbConnection, "R0001", QDate(2024, 3, 4), number.constData(), "DK00003", "D", "12.5",
                   "12.5", "0");
        }
        Gen_Report_Data_Prev_Pay(*DbConnection, QStringLiteral("0001"), QString(90, u'N'));
        compareWithGolden(preview->lastContent(), QStringLiteral("prevpay_14documents_longname.golden"));
    }

    void nothingToPrint_data() { TestDatabase::addBackendRows(); }
    void nothingToPrint()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // 50 charged and 50 paid: the member has a receipt line, but nothing pending.
        ledger(*DbConnection, "R0001", QDate(2024, 3, 4), "00009", "DK00002", "D", "50", "50", "0");
        Gen_Report_Data(*DbConnection, QStringLiteral("0001"), QStringLiteral("Asha"));
        Gen_Report_Data_Prev_Pay(*DbConnection, QStringLiteral(""), QString());
        QCOMPARE(env->messageTexts(), (QStringList{"No pending media with this Customer",
                                                   "No Details found for the given Customer"}));
        QVERIFY(env->messages().at(0).icon == Messages::Icon::Information);
        QVERIFY(preview->isEmpty());
        // Not even an empty file may be left behind when there is nothing to print.
        QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("ballist.prn"))));
        QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("PrevPay.prn"))));
    }

    void aFileThatCannotBeWritten()
    {
        QVERIFY(start(Backend::Sqlite));
        // Without an open loan the call would stop at the message that nothing is pending and
        // never try to write.
        loan(*DbConnection, "00012", "DK00001", "10", QDate::currentDate());
        // Set only after start(), so the database is already open and just the printout meets the
        // absent folder.
        ProgramFolder::set(env->file(QStringLiteral("no/such/folder")));
        Gen_Report_Data(*DbConnection, QStringLiteral("0001"), QStringLiteral("Asha"));
        // Put back before the checks, since a failing check leaves the test at once.
        ProgramFolder::set(env->folder());
        QCOMPARE(env->messages().size(), 1);
        QVERIFY2(env->lastMessage().startsWith(QStringLiteral("Error Message  : Err No. ")),
                 qPrintable(env->lastMessage()));
        QVERIFY(preview->isEmpty());
    }
};

QTEST_MAIN(tst_duesprintouts)
#include "tst_duesprintouts.moc"
