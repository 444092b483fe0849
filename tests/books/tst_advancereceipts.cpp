// The advance receipts' statements and rules, without the window, on both backends.

#include "TestDatabase.h"
#include "TestEnv.h"
#include "advance/AdvanceLists.h"

#include "AdvanceReceipts.h"
#include "Connection.h"
#include "lookup/LookupQuery.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

const QDate ReceiptDate(2024, 3, 15);

std::unique_ptr<Connection> advanceDatabase(Backend backend, const QString& folder,
                                            const QVariant& counter = {})
{
    // The control row must be there before the UPDATE, which would otherwise change nothing.
    // Without a counter argument FRECNO is set to NULL, as in a shop that has not yet numbered a
    // receipt.
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    db->execute(
        QStringLiteral("UPDATE CONTROL SET FRECNO = ?, FSMSSENDER = 'GALAXY', FSMSMOBILENO = '9812345678'"),
        {counter});
    // RAVI carries all three state flags and no mobile number, to show that an advance asks for
    // none of this. The third member has a backquote in code and name, where an apostrophe would
    // be usual.
    db->execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE, FSUSPEND, FCANCEL, FDELETED) "
                       "VALUES ('0001', 'ASHA', '9876543210', NULL, NULL, NULL), "
                       "('0002', 'RAVI', NULL, 'T', 'C', 'B'), ('O`BR', 'O`BRIEN', '', NULL, NULL, NULL)"));
    return db;
}

// Saves one advance in a transaction of its own and returns the number drawn. The number passed in
// the header has no effect, and the blank after the default member code is not stored. If add
// throws, commit is not reached and neither the row nor the counter is kept.
QString addAdvance(Connection& db, Money amount, const QString& member = QStringLiteral("0001 "))
{
    Transaction t(db);
    const QString number = AdvanceReceipts::add(
        t, {QStringLiteral("ignored"), ReceiptDate, member, QStringLiteral("CLERK")}, amount);
    t.commit();
    return number;
}

// Gives the first matching row as one text, its cells joined by "|", or "none". The condition is
// put into the SQL as it stands, so values belong in params.
QString rowText(Connection& db, const QString& where, const QVariantList& params = {})
{
    Recordset rs =
        db.query(QStringLiteral("SELECT FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                                "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME "
                                "FROM RECDETL WHERE ") +
                     where,
                 params);
    if (rs.isEmpty())
        return QStringLiteral("none");
    QStringList cells;
    // Dates and money get one fixed form, such as 300.00, so one expected text serves both
    // backends. The prefix FPA covers FPAYABLE and FPAID; names are compared without regard to
    // case, whichever way the database reports them.
    for (const QString& field : rs.fieldNames()) {
        if (field.compare(QLatin1String("FRECDATE"), Qt::CaseInsensitive) == 0)
            cells << rs.dateTime(field).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        else if (field.compare(QLatin1String("FAMOUNT"), Qt::CaseInsensitive) == 0 ||
                 field.startsWith(QLatin1String("FPA"), Qt::CaseInsensitive) ||
                 field.compare(QLatin1String("FDISCOUNT"), Qt::CaseInsensitive) == 0 ||
                 field.compare(QLatin1String("FBALANCE"), Qt::CaseInsensitive) == 0)
            cells << rs.money(field).toString();
        else
            cells << rs.text(field);
    }
    return cells.join(QLatin1Char('|'));
}

QString counter(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString();
}

} // namespace

class tst_advancereceipts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbering_data();
    void numbering();
    void amounts_data();
    void amounts();
    // One row for each available backend, which the test fetches as "backend".
    void aSecondCounterWaitsForTheNumber_data() { TestDatabase::addBackendRows(); }
    void aSecondCounterWaitsForTheNumber();
    void loadingAndMembers_data() { TestDatabase::addBackendRows(); }
    void loadingAndMembers();
    void changeRewritesOnlyTheAmounts_data() { TestDatabase::addBackendRows(); }
    void changeRewritesOnlyTheAmounts();
    void deleteRemovesOnlyTheAdvance_data() { TestDatabase::addBackendRows(); }
    void deleteRemovesOnlyTheAdvance();
    void receiptLookupShowsNameAndCode_data() { TestDatabase::addBackendRows(); }
    void receiptLookupShowsNameAndCode();
    void message_data();
    void message();
};

void tst_advancereceipts::numbering_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after");
    // The counter holds the last number used, without leading zeros, while the receipt shows the
    // next one filled up to five digits: 41 gives 00042 and leaves 42. Null and empty count as 0.
    // Five digits are a minimum, so 99999 is followed by 100000 and not cut or started again.
    for (Backend b : TestDatabase::availableBackends()) {
        const char* name = TestDatabase::backendName(b);
        QTest::addRow("%s: null", name) << b << QVariant() << "00001"
                                        << "1";
        QTest::addRow("%s: empty", name) << b << QVariant(QString()) << "00001"
                                         << "1";
        QTest::addRow("%s: 41", name) << b << QVariant(QStringLiteral("41")) << "00042"
                                      << "42";
        QTest::addRow("%s: 99999", name) << b << QVariant(QStringLiteral("99999")) << "100000"
                                         << "100000";
    }
}

void tst_advancereceipts::numbering()
{
    QFETCH(Backend, backend);
    QFETCH(QVariant, before);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), before);
    QCOMPARE(addAdvance(*db, Money::fromPaise(30000)), shown);
    QCOMPARE(counter(*db), after);
    // An advance belongs to no document or disc, so these columns hold X fillers. 30000 paise
    // appear as 300.00 in amount, payable and paid alike, which leaves a balance of 0.00.
    // ReceiptDate has no time, hence 00:00.
    QCOMPARE(rowText(*db, QStringLiteral("FRECNO = ?"), {shown}),
             shown + "|15/03/2024 00:00|XXXX|0001|X|X|300.00|300.00|0.00|300.00|0.00|A|CLERK");
}

void tst_advancereceipts::amounts_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: the save fails with the truncation error
    // The typed text is read as far as it forms a number: 12.5.3 stops at the second point and
    // gives 12.50, and a lone point gives 0. A third decimal is rounded, so 12.345 becomes 12.35.
    // The last amount does not fit the column.
    for (Backend b : TestDatabase::availableBackends()) {
        const char* name = TestDatabase::backendName(b);
        QTest::addRow("%s: 500", name) << b << "500"
                                       << "500.00";
        QTest::addRow("%s: 12.5.3", name) << b << "12.5.3"
                                          << "12.50";
        QTest::addRow("%s: point", name) << b << "."
                                         << "0.00";
        QTest::addRow("%s: 12.345", name) << b << "12.345"
                                          << "12.35";
        QTest::addRow("%s: too large", name) << b << "99999999999" << QString();
    }
}

void tst_advancereceipts::amounts()
{
    QFETCH(Backend, backend);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    try {
        addAdvance(*db, Money::leadingNumber(typed));
        // Reached only when the save went through, so a row that expects the truncation error
        // fails here.
        QVERIFY2(!stored.isEmpty(), "the amount was stored");
        QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("SELECT FPAID FROM RECDETL"))).toString(),
                 stored);
    } catch (const DbError& e) {
        // An error on a row that expects a stored amount fails with the database's own text.
        QVERIFY2(stored.isEmpty(), qPrintable(e.numberAndText()));
        QCOMPARE(e.number(), DbErrorNumber::DataTruncated);
        QVERIFY(e.numberAndText().startsWith(QString::number(DbErrorNumber::DataTruncated) + "  "));
        // The failed save leaves no trace: no receipt row, and the counter back at 41, so the next
        // receipt still gets 00042.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toInt(), 0);
        QCOMPARE(counter(*db), QStringLiteral("41"));
    }
}

void tst_advancereceipts::aSecondCounterWaitsForTheNumber()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    const ConnectionSettings settings = first->settings();
    // Held open on purpose: 00042 is drawn but not committed, and until then another counter must
    // not draw a number.
    Transaction saving(*first);
    QCOMPARE(AdvanceReceipts::add(saving,
                                  {QString(), ReceiptDate, QStringLiteral("0001"), QStringLiteral("CLERK")},
                                  Money::fromPaise(10000)),
             QStringLiteral("00042"));

    // The thread writes both texts and the test reads them only after join, so they need no lock.
    // The flag is read while the thread still runs and must be atomic.
    QString drawn;
    QString failure;
    std::atomic<bool> done = false;
    // The second counter opens a connection of its own. Its error is kept as text, because an
    // exception that leaves a thread's function ends the program.
    std::thread second([&] {
        try {
            auto connection = Connection::open(settings);
            drawn = addAdvance(*connection, Money::fromPaise(20000));
        } catch (const DbError& e) {
            failure = e.numberAndText();
        }
        done = true;
    });
    // The second counter gets this time to run ahead; it must still be waiting when the time is
    // over.
    QTest::qWait(300);
    QVERIFY2(!done, "the second counter did not wait");
    // The commit lets the waiting counter go on from 42, so it draws 00043. Had it read the
    // counter earlier, both would have saved 00042.
    saving.commit();
    second.join();
    // Compared before the number, so that a database error shows its text and not just an empty
    // number.
    QCOMPARE(failure, QString());
    QCOMPARE(drawn, QStringLiteral("00043"));
    QCOMPARE(counter(*first), QStringLiteral("43"));
}

void tst_advancereceipts::loadingAndMembers()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    addAdvance(*db, Money::fromPaise(30000));
    db->execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT) "
                               "VALUES ('00043', '0001', 'D', 50)"));
    // Blanks around the number are dropped, but it is not filled up with zeros: "42" does not find
    // 00042. Quotes in the typed text stay part of the value and do not reach the SQL as code.
    QCOMPARE(AdvanceReceipts::advanceByNumber(*db, QStringLiteral(" 00042 ")).recordCount(), 1);
    QVERIFY(AdvanceReceipts::advanceByNumber(*db, QStringLiteral("42")).isEmpty());
    QVERIFY(AdvanceReceipts::advanceByNumber(*db, QStringLiteral("00043")).isEmpty()); // a return receipt
    QVERIFY(AdvanceReceipts::advanceByNumber(*db, QStringLiteral("X' OR '1'='1")).isEmpty());

    // Every registered member may pay an advance, whatever the member's state.
    QCOMPARE(AdvanceReceipts::member(*db, QStringLiteral("0002")).text(QStringLiteral("FCUSTNAME")),
             QStringLiteral("RAVI"));
    // The code is found in small letters too, but an apostrophe is not taken for the backquote.
    QCOMPARE(AdvanceReceipts::member(*db, QStringLiteral("o`br")).text(QStringLiteral("FCUSTNAME")),
             QStringLiteral("O`BRIEN"));
    QVERIFY(AdvanceReceipts::member(*db, QStringLiteral("9999")).isEmpty());
    QVERIFY(AdvanceReceipts::member(*db, QStringLiteral("O'BR")).isEmpty());
    // browse() takes no connection and gives an empty recordset.
    QVERIFY(AdvanceReceipts::browse().isEmpty());
}

void tst_advancereceipts::changeRewritesOnlyTheAmounts()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    addAdvance(*db, Money::fromPaise(30000));
    // The advance as the counter loaded it. change() writes only while number, member and amount
    // still agree with the stored row, and answers false otherwise.
    const LoadedAdvance loaded{QStringLiteral("00042"), QStringLiteral("0001"), Money::fromPaise(30000)};
    {
        Transaction t(*db);
        QVERIFY(AdvanceReceipts::change(t, loaded, Money::fromPaise(45000)));
        t.commit();
    }
    // Amount, payable and paid move together to 450.00, so the balance stays 0.00; date, member
    // and user are as first saved.
    QCOMPARE(rowText(*db, QStringLiteral("FRECNO = '00042'")),
             QStringLiteral("00042|15/03/2024 00:00|XXXX|0001|X|X|450.00|450.00|0.00|450.00|0.00|A|CLERK"));

    // The row no longer stands as loaded (another counter changed it to 450): nothing is written.
    Transaction t(*db);
    // Here the amount is out of date, 300 against the stored 450. In the next call the amount is
    // right but the member is not, so each of the two is shown to count.
    QVERIFY(!AdvanceReceipts::change(t, loaded, Money::fromPaise(10000)));
    QVERIFY(!AdvanceReceipts::change(
        t, {QStringLiteral("00042"), QStringLiteral("0002"), Money::fromPaise(45000)},
        Money::fromPaise(10000)));
    // Committed although nothing should have been written, so that a wrong write would be kept and
    // show in the amount read next.
    t.commit();
    QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("SELECT FAMOUNT FROM RECDETL"))),
             Money::fromPaise(45000));
}

void tst_advancereceipts::deleteRemovesOnlyTheAdvance()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    addAdvance(*db, Money::fromPaise(30000));
    // A return receipt with the same number, member and amount as the advance: only FENTMODE tells
    // them apart, and remove() must go by it.
    db->execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT) "
                               "VALUES ('00042', '0001', 'D', 300)"));
    const LoadedAdvance loaded{QStringLiteral("00042"), QStringLiteral("0001"), Money::fromPaise(30000)};
    {
        Transaction t(*db);
        QVERIFY(AdvanceReceipts::remove(t, loaded));
        t.commit();
    }
    // One row left in all, and that one a "D" row, means that the advance and nothing else was
    // deleted. The counter stays at 42.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FENTMODE = 'D'")).toInt(), 1);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toInt(), 1);
    QCOMPARE(counter(*db), QStringLiteral("42"));
    {
        Transaction t(*db);
        QVERIFY(!AdvanceReceipts::remove(t, loaded)); // deleted already at another counter
    }
    QCOMPARE(addAdvance(*db, Money::fromPaise(100)), QStringLiteral("00043")); // the number is never reused
}

void tst_advancereceipts::receiptLookupShowsNameAndCode()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = advanceDatabase(backend, env.folder(), QStringLiteral("41"));
    addAdvance(*db, Money::fromPaise(30000));
    addAdvance(*db, Money::fromPaise(100), QStringLiteral("0002"));
    // A return receipt, which the lookup of advances must leave out.
    db->execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT) "
                               "VALUES ('00050', '0001', 'D', 50)"));
    QStringList rows;
    for (const LookupRow& row : runLookup(*db, AdvanceLists::receiptLookup(db->dialect())))
        rows << row.code + QLatin1Char('=') + row.name;
    // The number is the code of a row, and its name column joins the member's name and code.
    QCOMPARE(rows, (QStringList{"00042=ASHA - 0001", "00043=RAVI - 0002"}));
    // All three members are offered, also RAVI with his flags set.
    QCOMPARE(runLookup(*db, AdvanceLists::memberLookup()).size(), 3);
}

void tst_advancereceipts::message_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("returns");
    QTest::addColumn<QVariant>("mobile");
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("expected"); // "none", "invalid" or the number queued
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s: on, 10 digits", n)
            << b << "T"
            << "T" << QVariant("9876543210") << qint64(30000) << "9876543210";
        QTest::addRow("%s: flags in small letters", n)
            << b << "t"
            << "t" << QVariant("9876543210") << qint64(30000) << "9876543210";
        QTest::addRow("%s: returns switch off", n)
            << b << "T"
            << "F" << QVariant("9876543210") << qint64(30000) << "none";
        QTest::addRow("%s: switches off", n) << b << "F"
                                             << "T" << QVariant("9876543210") << qint64(30000) << "none";
        // Only a number of exactly 11 characters is reported as invalid. Ten characters are sent
        // to; 9, or the 12 that two blanks around 10 digits make, give no message and no
        // complaint.
        QTest::addRow("%s: 11 characters", n) << b << "T"
                                              << "T" << QVariant("98765432101") << qint64(30000) << "invalid";
        QTest::addRow("%s: blanks around 10 digits", n)
            << b << "T"
            << "T" << QVariant(" 9876543210 ") << qint64(30000) << "none";
        QTest::addRow("%s: 9 digits", n) << b << "T"
                                         << "T" << QVariant("987654321") << qint64(30000) << "none";
        QTest::addRow("%s: blank", n) << b << "T"
                                      << "T" << QVariant("   ") << qint64(30000) << "none";
        QTest::addRow("%s: null", n) << b << "T"
                                     << "T" << QVariant() << qint64(30000) << "none";
        QTest::addRow("%s: amount 0", n) << b << "T"
                                         << "T" << QVariant("9876543210") << qint64(0) << "none";
    }
}

void tst_advancereceipts::message()
{
    QFETCH(Backend, backend);
    QFETCH(QString, active);
    QFETCH(QString, returns);
    QFETCH(QVariant, mobile);
    QFETCH(qint64, paise);
    QFETCH(QString, expected);
    TestEnv env;
    // No counter is needed here, since composing the message draws no receipt number.
    auto db = advanceDatabase(backend, env.folder());
    db->execute(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = ?, FSMSRECHD = ?, FSMSRECALL = 'F'"),
                {active, returns});
    db->execute(QStringLiteral("UPDATE MASCUST SET FMOBILE = ? WHERE FCUSTCODE = '0001'"), {mobile});
    const AdvanceMessage m = AdvanceReceipts::message(*db, QStringLiteral("0001"), QStringLiteral("ASHA"),
                                                      Money::fromPaise(paise), QStringLiteral("15/03/2024"));
    // Each outcome is compared with the expected text, so a wrong one fails in whichever branch it
    // lands: a message to be sent where "none" is expected differs in its mobile number.
    switch (m.outcome) {
    case AdvanceMessage::Outcome::None:
        QCOMPARE(QStringLiteral("none"), expected);
        break;
    case AdvanceMessage::Outcome::InvalidMobile:
        QCOMPARE(QStringLiteral("invalid"), expected);
        break;
    case AdvanceMessage::Outcome::Send:
        QCOMPARE(m.entry.mobileNo, expected);
        // Rows that send all have 30000 paise, written as "300" without decimals. The number to
        // call and the sender's name come from the control row of advanceDatabase, the date from
        // the caller.
        QCOMPARE(m.entry.message,
                 QStringLiteral("Received with thanks a sum of Rs. 300 towards Advance on "
                                "15/03/2024. For any Suggestions / Complaints call 9812345678"));
        QCOMPARE(m.entry.tag, QStringLiteral("ADVANCE"));
        QCOMPARE(m.entry.senderName, QStringLiteral("GALAXY"));
        QCOMPARE(m.entry.custCode, QStringLiteral("0001"));
        QCOMPARE(m.entry.custName, QStringLiteral("ASHA"));
        break;
    }
}

QTEST_MAIN(tst_advancereceipts)
#include "tst_advancereceipts.moc"
