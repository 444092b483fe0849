// The receipt ledger: the columns of each entry mode, receipt numbers, the receipt rules and the open items,
// on both backends.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "OutstandingBalance.h"
#include "ReceiptLedger.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

// Fixed, so that the rows read back can be compared as whole lines of text.
const QDate ReceiptDate(2024, 3, 15);

// The parsed value is taken straight out of the result, so text must be a valid amount, as the
// literals in these tests are.
Money rupees(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The member defaults to 0001; a test names another one to show that rows are kept apart by
// member.
ReceiptHeader receipt(const QString& number, const QString& member = QStringLiteral("0001"))
{
    return {number, ReceiptDate, member, QStringLiteral("CLERK")};
}

// The control row has to exist before the counter can be put in it, hence the order. Without a
// counter the empty QVariant stores NULL, the state of a shop that has not drawn a number yet.
std::unique_ptr<Connection> ledgerDatabase(Backend backend, const QString& folder,
                                           const QVariant& counter = {})
{
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {counter});
    return db;
}

// Saves the rows in a transaction of its own and commits it, so the reads that follow see stored
// rows.
void book(Connection& db, const QList<LedgerRow>& rows)
{
    Transaction t(db);
    insertLedgerRows(t, rows);
    t.commit();
}

// Every column of the receipt's rows in the designed order, amounts as plain text, one line per row.
QStringList storedRows(Connection& db, const QString& receiptNo)
{
    // The column list is the one the insert uses, so a column added there or moved changes the
    // lines compared here. The sort makes the order of a receipt's rows the same on both backends.
    Recordset rs = db.query(
        QStringLiteral("SELECT %1 FROM RECDETL WHERE FRECNO = ? ORDER BY FENTMODE, FDOCNO, FMEDIACODE")
            .arg(ledgerInsertColumns()),
        {receiptNo});
    QStringList lines;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        // Dates and amounts are formatted here rather than by the database, so both backends give
        // the same text: 50 and 50.00 both show as 50. Field names are compared without regard to
        // case because PostgreSQL returns unquoted names in small letters.
        for (const QString& field : rs.fieldNames()) {
            if (field.compare(QLatin1String("FRECDATE"), Qt::CaseInsensitive) == 0)
                cells << rs.dateTime(field).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            else if (QStringList{"FAMOUNT", "FPAYABLE", "FDISCOUNT", "FPAID", "FBALANCE"}.contains(
                         field.toUpper()))
                cells << rs.money(field).plainText();
            else
                cells << rs.text(field);
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// A null counter reads as an empty string.
QString counterValue(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString();
}

} // namespace

// A test whose data slot calls addBackendRows runs once per backend and fetches its backend first.
// The tests of row building and of the edit right need no database.
class tst_receiptledger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowOfEachMode_data();
    void rowOfEachMode();
    void returnThenBalanceKeepsTheItemsKeyAndClosesIt_data() { TestDatabase::addBackendRows(); }
    void returnThenBalanceKeepsTheItemsKeyAndClosesIt();
    void manyRowsInOneSave_data() { TestDatabase::addBackendRows(); }
    void manyRowsInOneSave();
    void receiptNumbers_data();
    void receiptNumbers();
    void aRolledBackSaveGivesItsNumberBack_data() { TestDatabase::addBackendRows(); }
    void aRolledBackSaveGivesItsNumberBack();
    void theLockWithoutADrawHoldsBackADraw_data() { TestDatabase::addBackendRows(); }
    void theLockWithoutADrawHoldsBackADraw();
    void editRight_data();
    void editRight();
    void dateCheckReadsTheServersDate_data() { TestDatabase::addBackendRows(); }
    void dateCheckReadsTheServersDate();
    void openItems_data() { TestDatabase::addBackendRows(); }
    void openItems();
};

void tst_receiptledger::rowOfEachMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected"); // key | amount payable discount paid balance | mode
    // A charge is payable in full, and what is left is payable less discount less paid: 50 - 5 -
    // 20 = 25.
    QTest::newRow("D charged 50, 20 paid, 5 off") << 0 << "00010|07|D|DK00001 50 50 5 20 25 D";
    // An advance belongs to no disc, so its key is filled with X marks. Amount, payable and paid
    // are all 300, which leaves a balance of 0.
    QTest::newRow("A of 300") << 1 << "XXXX|X|X 300 300 0 300 0 A";
    // A balance payment keeps the item's original amount of 50, but is payable only by what was
    // still open: 30 - 5 - 25 = 0.
    QTest::newRow("B on 30 open, 25 paid, 5 off") << 2 << "00010|07|D|DK00001 50 30 5 25 0 B";
}

void tst_receiptledger::rowOfEachMode()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    const ReceiptHeader header = receipt(QStringLiteral("00042"));
    // The document number contains the same bar that joins the key below; it must come through
    // whole.
    const LedgerItem disc{QStringLiteral("00010|07"), QStringLiteral("D"), QStringLiteral("DK00001")};
    const LedgerRow row =
        mode == 0 ? LedgerRow::returnedDisc(header, disc, rupees("50"), rupees("20"), rupees("5"))
        : mode == 1
            ? LedgerRow::advance(header, rupees("300"))
            : LedgerRow::balancePayment(header, disc, rupees("50"), rupees("30"), rupees("25"), rupees("5"));
    // Key and amounts are joined into one string, so a value that lands in the wrong member shows
    // up in a single comparison.
    const QString shown =
        QStringList{row.item.docNo, row.item.mediaType, row.item.mediaCode}.join('|') + ' ' +
        QStringList{row.amount.plainText(), row.payable.plainText(), row.discount.plainText(),
                    row.paid.plainText(),   row.balance.plainText(), row.entryMode}
            .join(' ');
    QCOMPARE(shown, expected);
    // The header travels with the row unchanged, whichever of the three builders made it.
    QCOMPARE(row.receipt.receiptNo, QStringLiteral("00042"));
    QCOMPARE(row.receipt.userName, QStringLiteral("CLERK"));
}

void tst_receiptledger::returnThenBalanceKeepsTheItemsKeyAndClosesIt()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ledgerDatabase(backend, env.folder());
    const LedgerItem disc{QStringLiteral("00007"), QStringLiteral("D"), QStringLiteral("DK00001")};

    // 50 charged and 20 paid leaves 30 open, which the next receipt is to settle.
    book(*db,
         {LedgerRow::returnedDisc(receipt(QStringLiteral("00001")), disc, rupees("50"), rupees("20"), {})});
    QList<OpenItem> open = ItemBalance(*db, QStringLiteral("0001"));
    QCOMPARE(open.size(), 1);
    QCOMPARE(open[0].openBalance, rupees("30"));
    QCOMPARE(open[0].amount, rupees("50"));

    // The balance receipt takes the item's amount and open balance from the open item.
    book(*db, {LedgerRow::balancePayment(receipt(QStringLiteral("00002")), open[0].item, open[0].amount,
                                         open[0].openBalance, rupees("25"), rupees("5"))});
    book(*db, {LedgerRow::advance(receipt(QStringLiteral("00003")), rupees("300"))});

    // The three receipts side by side: the first is payable by 50, the second by the 30 left of
    // it, and both carry the same item key and the original amount of 50. That shared key is what
    // ties the payment to its charge.
    QCOMPARE(storedRows(*db, QStringLiteral("00001")),
             QStringList{"00001|15/03/2024 00:00|00007|0001|D|DK00001|50|50|0|20|30|D|CLERK"});
    QCOMPARE(storedRows(*db, QStringLiteral("00002")),
             QStringList{"00002|15/03/2024 00:00|00007|0001|D|DK00001|50|30|5|25|0|B|CLERK"});
    QCOMPARE(storedRows(*db, QStringLiteral("00003")),
             QStringList{"00003|15/03/2024 00:00|XXXX|0001|X|X|300|300|0|300|0|A|CLERK"});

    QVERIFY(ItemBalance(*db, QStringLiteral("0001")).isEmpty()); // neither the item nor the advance is open
    // FEEBALV counts the item's charge once: the 50 repeated on the balance receipt and the
    // advance's 300 must not be added to it.
    QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("SELECT SUM(FAMOUNT) FROM FEEBALV"))),
             rupees("50"));
    // 50 charged, less 20 + 25 + 300 paid and 5 allowed.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), -rupees("300"));
}

void tst_receiptledger::manyRowsInOneSave()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ledgerDatabase(backend, env.folder());
    QList<LedgerRow> rows;
    // The discs differ only by code, so each row is an item of its own. At 13 columns a row the
    // save carries 1201 x 13 = 15613 values, far more than a single small insert would show.
    for (int i = 1; i <= 1201; ++i)
        rows << LedgerRow::returnedDisc(receipt(QStringLiteral("00001")),
                                        {QStringLiteral("00001"), QStringLiteral("D"), QString::number(i)},
                                        rupees("33.33"), {}, {});
    book(*db, rows);
    // The count comes first: a lost or doubled row would otherwise show only as a wrong sum.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toInt(), 1201);
    // Exact paise: 1201 x 33.33.
    QCOMPARE(Money::fromVariant(db->scalar(QStringLiteral("SELECT SUM(FAMOUNT) FROM RECDETL"))),
             Money::fromPaise(1201 * 3333));
    // One row from the middle is read by its code, to show that values stay with their own row and
    // column. The payable amount equals the charge, as for any returned disc.
    QCOMPARE(
        Money::fromVariant(db->scalar(QStringLiteral("SELECT FPAYABLE FROM RECDETL WHERE FMEDIACODE = '7'"))),
        rupees("33.33"));
}

void tst_receiptledger::receiptNumbers_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after");
    // The number shown is padded to five digits, the counter is stored without padding: 41 gives
    // 00042 and stores 42. Null and empty both count as 0, so the first number is 00001. Past
    // 99999 the number simply grows to six digits; it neither wraps nor is cut.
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
        QTest::addRow("%s: 123455", name) << b << QVariant(QStringLiteral("123455")) << "123456"
                                          << "123456";
    }
}

void tst_receiptledger::receiptNumbers()
{
    QFETCH(Backend, backend);
    QFETCH(QVariant, before);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    TestEnv env;
    auto db = ledgerDatabase(backend, env.folder(), before);
    // Drawing raises the counter inside the caller's transaction, so the stored value is read
    // after the commit.
    Transaction t(*db);
    QCOMPARE(drawReceiptNumber(t), shown);
    t.commit();
    QCOMPARE(counterValue(*db), after);
}

void tst_receiptledger::aRolledBackSaveGivesItsNumberBack()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ledgerDatabase(backend, env.folder(), QStringLiteral("41"));
    const LedgerItem disc{QStringLiteral("00007"), QStringLiteral("D"), QStringLiteral("DK00001")};
    int inserts = 0;
    // The injector sees each statement before it runs: returning nothing lets it through,
    // returning an error makes it fail. It counts just the ledger inserts, so the drawing of the
    // number is left alone and the second insert is the one that fails.
    db->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
        if (sql.startsWith(QLatin1String("INSERT INTO RECDETL")) && ++inserts == 2)
            return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
        return std::nullopt;
    });
    // The error leaves this block before the commit completes, so the transaction ends without one
    // and takes both the first row and the raised counter with it.
    try {
        Transaction t(*db);
        const QString number = drawReceiptNumber(t);
        QCOMPARE(number, QStringLiteral("00042"));
        insertLedgerRow(t, LedgerRow::returnedDisc(receipt(number), disc, rupees("10"), {}, {}));
        insertLedgerRow(t, LedgerRow::returnedDisc(receipt(number), disc, rupees("10"), {}, {}));
        t.commit(); // the rows may go with the commit
        // Reached only if neither the inserts nor the commit threw.
        QFAIL("the second insert did not fail");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), QStringLiteral("injected"));
    }
    // The injector goes before the checks, so that they and the new draw run undisturbed.
    db->setFailureInjector({});
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toInt(), 0);
    QCOMPARE(counterValue(*db), QStringLiteral("41"));
    // The same number comes out again: a failed save leaves no gap in the receipt numbers.
    Transaction t(*db);
    QCOMPARE(drawReceiptNumber(t), QStringLiteral("00042"));
}

// A save that writes under an existing number holds the counter; a new receipt waits for it, then draws the
// next number, and the lock itself changed nothing.
void tst_receiptledger::theLockWithoutADrawHoldsBackADraw()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = ledgerDatabase(backend, env.folder(), QStringLiteral("41"));
    // The other counter is played by a second connection to the same database, opened from these
    // settings inside its own thread.
    const ConnectionSettings settings = first->settings();
    Transaction holding(*first);
    // The lock gives back the last number used, 41, without raising it.
    QCOMPARE(lockReceiptCounter(holding), qint64(41));

    QString drawn;
    QString failure;
    // Atomic because it is read here while the thread may be writing it. The two strings are read
    // only after the join, so they need no such care.
    std::atomic<bool> done = false;
    std::thread second([&] {
        // An exception that leaves a thread's function ends the whole program, so a database error
        // is kept as text and compared after the join.
        try {
            auto connection = Connection::open(settings);
            Transaction t(*connection);
            drawn = drawReceiptNumber(t);
            t.commit();
        } catch (const DbError& e) {
            failure = e.numberAndText();
        }
        done = true;
    });
    // 300 ms is ample for a draw that is not held back; one that waits is still unfinished after
    // it.
    QTest::qWait(300);
    QVERIFY2(!done, "the draw did not wait for the lock");
    // The commit releases the counter, and the waiting draw then goes on from the 41 it finds
    // there.
    holding.commit();
    second.join();
    QCOMPARE(failure, QString());
    QCOMPARE(drawn, QStringLiteral("00042"));
    // Had the lock itself raised the counter, the draw would have given 00043 and left 43.
    QCOMPARE(counterValue(*first), QStringLiteral("42"));
}

void tst_receiptledger::editRight_data()
{
    // The name is compared exactly: neither the case of its letters nor a trailing blank is
    // forgiven.
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("ADMIN") << "ADMIN" << true;
    QTest::newRow("admin") << "admin" << false;
    QTest::newRow("trailing blank") << "ADMIN " << false;
    QTest::newRow("another user") << "CLERK" << false;
    QTest::newRow("nobody") << "" << false;
}

void tst_receiptledger::editRight()
{
    QFETCH(QString, user);
    QFETCH(bool, allowed);
    QCOMPARE(ReceiptEditRight(user), allowed);
}

void tst_receiptledger::dateCheckReadsTheServersDate()
{
    QFETCH(Backend, backend);
    TestEnv env; // the workstation's clock is fixed elsewhere: only the server's date counts
    auto db = ledgerDatabase(backend, env.folder());
    // The expected day is asked of the server in its own dialect, because the local clock is no
    // measure here.
    const QDate today =
        SqlValue::toDateTime(db->scalar(QStringLiteral("SELECT %1").arg(db->dialect().serverNow()))).date();
    QVERIFY(ReceiptDateCheck(*db, today.toString(QStringLiteral("dd/MM/yyyy"))));
    QVERIFY(!ReceiptDateCheck(*db, today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
    // An untouched input mask is no date and is refused. In the next line a letter after the date
    // spoils it: the text is not read just as far as it makes sense.
    QVERIFY(!ReceiptDateCheck(*db, QStringLiteral("__/__/____")));
    QVERIFY(!ReceiptDateCheck(*db, today.toString(QStringLiteral("d/M/yyyy")) + QStringLiteral("x")));
}

void tst_receiptledger::openItems()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ledgerDatabase(backend, env.folder());
    // The blanks after ONE are there to be trimmed: the list below shows the actor without them.
    // DK00009 is deliberately left out of the register.
    db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR) VALUES "
                               "('D', 'DK00001', 'FIRST', 'ONE  '), ('D', 'DK00003', 'THIRD', 'THREE')"));
    const ReceiptHeader r1 = receipt(QStringLiteral("00001"));
    auto disc = [](const char* doc, const char* type, const char* code) {
        return LedgerItem{QString::fromLatin1(doc), QString::fromLatin1(type), QString::fromLatin1(code)};
    };
    // What each charge leaves open: 30.30 - 30 = 0.30, 30 - 30 = 0, so that item is not listed, 50
    // - 20 = 30, and 0.30 - 0.10 = 0.20. The last row uses the same receipt number and the same
    // disc key for member 0002, so the list has to tell items apart by member too.
    book(*db,
         {
             // Listed out of order; the disc on document 00002 is no longer registered.
             LedgerRow::returnedDisc(r1, disc("00002", "D", "DK00009"), rupees("30.30"), rupees("30"), {}),
             LedgerRow::returnedDisc(r1, disc("00001", "D", "DK00003"), rupees("30"), rupees("30"), {}),
             LedgerRow::returnedDisc(r1, disc("00001", "D", "DK00001"), rupees("50"), rupees("20"), {}),
             // Exact paise: 0.30 paid in two binary fractions closes the item.
             LedgerRow::returnedDisc(r1, disc("00003", "D", "DK00003"), rupees("0.30"), rupees("0.10"), {}),
             LedgerRow::advance(r1, rupees("300")),
             LedgerRow::returnedDisc(receipt(QStringLiteral("00001"), QStringLiteral("0002")),
                                     disc("00001", "D", "DK00001"), rupees("75"), {}, {}),
         });
    // Pays the 0.20 still open on document 00003. If the sums ran on binary fractions, 0.10 + 0.20
    // might miss 0.30 by a hair and the item would stay open.
    book(*db, {LedgerRow::balancePayment(receipt(QStringLiteral("00002")), disc("00003", "D", "DK00003"),
                                         rupees("0.30"), rupees("0.20"), rupees("0.20"), {})});
    // Null amounts read as 0: a charge with null paid and discount is open by its whole amount. Its disc
    // joins on category and code, so the DVD of the same code lends it no title.
    db->execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, "
                       "FENTMODE) VALUES ('00003', '00004', '0001', 'V', 'DK00001', 12.5, 'D')"));

    QStringList shown;
    // The code is passed with a trailing blank, yet the items come back under plain 0001.
    for (const OpenItem& item : ItemBalance(*db, QStringLiteral("0001 ")))
        shown << QStringList{item.item.docNo,
                             item.item.mediaType,
                             item.item.mediaCode,
                             item.custCode,
                             item.amount.plainText(),
                             item.openBalance.plainText(),
                             item.title,
                             item.actors}
                     .join(QLatin1Char('|'));
    // Sorted by document number. A disc missing from the register keeps its line with an empty
    // title and actor, since the money is owed all the same.
    QCOMPARE(shown, (QStringList{"00001|D|DK00001|0001|50|30|FIRST|ONE", "00002|D|DK00009|0001|30.3|0.3||",
                                 "00004|V|DK00001|0001|12.5|12.5||"}));
    // The 75 on the shared receipt number is listed for 0002 and for nobody else.
    QCOMPARE(ItemBalance(*db, QStringLiteral("0002")).size(), 1);
    // Quotes in a code are part of its text: it is compared as a whole and matches no member.
    QVERIFY(ItemBalance(*db, QStringLiteral("X' OR '1'='1")).isEmpty());
}

QTEST_MAIN(tst_receiptledger)
#include "tst_receiptledger.moc"
