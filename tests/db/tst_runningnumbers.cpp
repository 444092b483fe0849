// Running numbers that lag behind the rows: every save that draws a number (a member code, an issue
// document, a receipt of each of the three kinds, a media code of a prefix pair, a label position) stores a
// number no row holds yet, and a counter moves on to the number it handed out. A counter that does not lag
// hands out exactly what it always did. On both backends, through the saves the windows run.

#include "QueryPlan.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "AddressPrintQueue.h"
#include "Connection.h"
#include "IssueDocument.h"
#include "MemberCode.h"
#include "MemberData.h"
#include "ReturnReceiptSave.h"
#include "SqlValue.h"
#include "AdvanceReceipts.h"
#include "BalanceCollection.h"
#include "media/MediaCodeDraw.h"
#include "media/MediaRegisterData.h"
#include "startup/SchemaBuilder.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <latch>
#include <memory>
#include <thread>

namespace
{

const QDate Today(2024, 3, 15);
const QString Member = QStringLiteral("A1");

// Member A1 (category D), employee E1, language KAN with the prefix pair DK at 0, and the discs X1 to X9
// in the shop.
std::unique_ptr<Connection> shop(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    insertDefaultControlRow(*db);
    const auto exec = [&db](const char* sql) { db->execute(QString::fromLatin1(sql)); };
    exec("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')");
    exec("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', 'Kannada', 'K')");
    exec("INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('K', 'D', 0, 'D')");
    exec("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('E1', 'Ravi')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('A1', 'Asha')");
    exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', 'A1')");
    for (int i = 1; i <= 9; ++i)
        db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                   "VALUES (?, 'Movie', 'D', 'KAN')"),
                    {QStringLiteral("X%1").arg(i)});
    return db;
}

ReceiptHeader receiptHeader()
{
    return {QString(), Today, Member, QStringLiteral("CLERK")};
}

// The disc a save lends, returns or charges: X2 for the first save, X3 for the second.
QString discOfSave(int save)
{
    return QStringLiteral("X%1").arg(save + 2);
}

// A loan of the save's disc still out with A1 on document "L1".
void lendDisc(Connection& db, int save)
{
    db.execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                       "VALUES ('L1', ?, 'D', ?, ?, 10)"),
        {Member, discOfSave(save), SqlValue::date(Today.addDays(-2))});
    db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?"),
               {Member, discOfSave(save)});
}

// One kind of running number: where its numbers are stored, how a row holding one is made, where its
// counter lies, and the save that draws the next one.
struct NumberKind {
    QString table;  // the rows holding the numbers
    QString column; // the number as stored
    std::function<QString(qint64)> format;
    QString insert;                                  // "INSERT INTO ... VALUES " of a row holding a number
    QString group;                                   // the values of one such row
    std::function<QVariantList(qint64)> groupValues; // bound to the group for the number
    QString setCounter;                              // empty: the number has no counter of its own
    QString readCounter;
    bool counterIsText = true;
    std::function<QString(Connection&, int)> save; // the n-th save (from 0); the stored number it drew
};

QString memberCodeSave(Connection& db, int)
{
    Transaction t(db);
    MemberRecord record;
    record.code = MemberCode::draw(t).code;
    record.name = QStringLiteral("NEW");
    MemberData::insertMember(t, record);
    MemberData::writeCategories(t, record.code, {QStringLiteral("D")});
    t.commit();
    return record.code;
}

QString issueDocumentSave(Connection& db, int save)
{
    const IssueDocument document{{QString(), Today, Member, QStringLiteral("E1")},
                                 {IssueLine{1,
                                            QStringLiteral("D"),
                                            discOfSave(save),
                                            Money::fromPaise(1000),
                                            {},
                                            QStringLiteral("A"),
                                            false}}};
    Transaction t(db);
    const IssueSaveOutcome outcome = IssueDocuments::save(t, document, true, QStringLiteral("ADMIN"));
    if (outcome.kind != IssueSaveOutcome::Kind::Saved)
        return QStringLiteral("refused");
    t.commit();
    return outcome.documentNumber;
}

QString advanceReceiptSave(Connection& db, int)
{
    Transaction t(db);
    const QString number = AdvanceReceipts::add(t, receiptHeader(), Money::fromPaise(10000));
    t.commit();
    return number;
}

QString returnReceiptSave(Connection& db, int save)
{
    lendDisc(db, save);
    const ReturnLine line{QStringLiteral("L1"),
                          QStringLiteral("D"),
                          discOfSave(save),
                          2,
                          Money::fromPaise(2000),
                          true,
                          Money::fromPaise(2000),
                          Money(),
                          0,
                          {}};
    Transaction t(db);
    const ReturnReceiptSave::Outcome outcome = ReturnReceiptSave::add(t, receiptHeader(), {line});
    if (!outcome.saved())
        return QStringLiteral("refused");
    t.commit();
    return outcome.receiptNo;
}

// Collects the open charge of the save's disc, booked beforehand on a receipt numbered "T1".
QString balanceReceiptSave(Connection& db, int save)
{
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (%1) VALUES ('T1', ?, 'L1', ?, 'D', ?, 20, 20, 0, 0, 20, 'D', "
                       "'CLERK')")
            .arg(ledgerInsertColumns()),
        {SqlValue::date(Today), Member, discOfSave(save)});
    CollectionSave request;
    request.header = receiptHeader();
    request.lines = BalanceCollection::openLines(db, Member);
    if (request.lines.size() != 1)
        return QStringLiteral("%1 open items").arg(request.lines.size());
    request.lines[0].paid = request.lines[0].payable;
    const CollectionSaveResult result = BalanceCollection::save(db, request);
    return result.outcome == CollectionSaveResult::Outcome::Saved ? result.receiptNo
                                                                  : QStringLiteral("refused");
}

QString mediaCodeSave(Connection& db, int)
{
    Transaction t(db);
    const MediaCodeDraw draw = drawMediaCode(t, QStringLiteral("D"), QStringLiteral("KAN"));
    if (draw.outcome != MediaCodeDraw::Outcome::Drawn)
        return QStringLiteral("not drawn");
    MediaDisc disc;
    disc.category = QStringLiteral("D");
    disc.code = draw.code;
    disc.name = QStringLiteral("NEW");
    disc.language = QStringLiteral("KAN");
    disc.user = QStringLiteral("ADMIN");
    MediaRegisterData::insertDisc(t, disc);
    advanceMediaCounter(t, draw.pair, draw.number);
    t.commit();
    return draw.code;
}

// Puts a new member, P1 for the first save and P2 for the second, into the address-label queue.
QString labelPositionSave(Connection& db, int save)
{
    const QString code = QStringLiteral("P%1").arg(save + 1);
    db.execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES (?, 'NEW')"), {code});
    Transaction t(db);
    const AddressPrintQueue::PutInResult result = AddressPrintQueue::putIn(t, code);
    if (result.outcome != AddressPrintQueue::PutIn::Queued)
        return QStringLiteral("not queued");
    t.commit();
    return result.position;
}

QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

const QMap<QString, NumberKind>& kinds()
{
    const auto ledgerRow = [](qint64 n) { return QVariantList{padded(n, 5), SqlValue::date(Today), Member}; };
    const QString ledgerInsert =
        QStringLiteral("INSERT INTO RECDETL (%1) VALUES ").arg(ledgerInsertColumns());
    const QString advanceRow =
        QStringLiteral("(?, ?, 'XXXX', ?, 'X', 'X', 100, 100, 0, 100, 0, 'A', 'CLERK')");
    const QString setReceipts = QStringLiteral("UPDATE CONTROL SET FRECNO = ?");
    const QString readReceipts = QStringLiteral("SELECT FRECNO FROM CONTROL");
    const auto five = [](qint64 n) { return padded(n, 5); };
    static const QMap<QString, NumberKind> map{
        {QStringLiteral("member code"),
         {QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"), [](qint64 n) { return padded(n, 4); },
          QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES "), QStringLiteral("(?, 'OLD')"),
          [](qint64 n) { return QVariantList{padded(n, 4)}; },
          QStringLiteral("UPDATE CONTROL SET FCUSTCODE = ?"), QStringLiteral("SELECT FCUSTCODE FROM CONTROL"),
          true, memberCodeSave}},
        {QStringLiteral("issue document"),
         {QStringLiteral("CIRCULATE"), QStringLiteral("FDOCNO"), five,
          QStringLiteral(
              "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR) VALUES "),
          QStringLiteral("(?, ?, 'D', 'X1', ?, ?)"),
          [](qint64 n) {
              const QVariant day = SqlValue::date(Today.addDays(-10));
              return QVariantList{padded(n, 5), Member, day, day};
          },
          QStringLiteral("UPDATE CONTROL SET FDOCNO = ?"), QStringLiteral("SELECT FDOCNO FROM CONTROL"), true,
          issueDocumentSave}},
        {QStringLiteral("advance receipt"),
         {QStringLiteral("RECDETL"), QStringLiteral("FRECNO"), five, ledgerInsert, advanceRow, ledgerRow,
          setReceipts, readReceipts, true, advanceReceiptSave}},
        {QStringLiteral("return receipt"),
         {QStringLiteral("RECDETL"), QStringLiteral("FRECNO"), five, ledgerInsert, advanceRow, ledgerRow,
          setReceipts, readReceipts, true, returnReceiptSave}},
        {QStringLiteral("balance receipt"),
         {QStringLiteral("RECDETL"), QStringLiteral("FRECNO"), five, ledgerInsert, advanceRow, ledgerRow,
          setReceipts, readReceipts, true, balanceReceiptSave}},
        {QStringLiteral("media code"),
         {QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"),
          [](qint64 n) { return formatMediaCode("DK", n); },
          QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) VALUES "),
          QStringLiteral("(?, 'OLD', 'D', 'KAN')"),
          [](qint64 n) { return QVariantList{formatMediaCode("DK", n)}; },
          QStringLiteral("UPDATE MASPREFIX SET FLASTNO = ?"), QStringLiteral("SELECT FLASTNO FROM MASPREFIX"),
          false, mediaCodeSave}},
        {QStringLiteral("label position"),
         {QStringLiteral("MASCUST"), QStringLiteral("FPRINTADD"), [](qint64 n) { return padded(n, 4); },
          QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FPRINTADD) VALUES "),
          QStringLiteral("(?, 'OLD', ?)"),
          [](qint64 n) {
              return QVariantList{QStringLiteral("Q%1").arg(n), padded(n, 4)};
          },
          QString(), QString(), true, labelPositionSave}},
    };
    return map;
}

// Rows holding the numbers, a hundred to a statement.
void storeNumbers(Connection& db, const NumberKind& kind, const QList<qint64>& numbers)
{
    Transaction t(db);
    for (qsizetype first = 0; first < numbers.size(); first += 100) {
        QStringList groups;
        QVariantList values;
        for (qsizetype i = first; i < std::min(first + 100, numbers.size()); ++i) {
            groups << kind.group;
            values += kind.groupValues(numbers.at(i));
        }
        db.execute(kind.insert + groups.join(QLatin1String(", ")), values);
    }
    t.commit();
}

QList<qint64> range(qint64 first, qint64 last, qint64 without = -1)
{
    QList<qint64> numbers;
    for (qint64 n = first; n <= last; ++n)
        if (n != without)
            numbers << n;
    return numbers;
}

// The SELECT statements of a save, each with as many values as it has places for them.
struct Statement {
    QString sql;
    QVariantList values;
};

} // namespace

class tst_runningnumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNumberInUseIsPassedOver_data();
    void aNumberInUseIsPassedOver();
    void twoCountersSavingAtOnceBehindTheRows_data();
    void twoCountersSavingAtOnceBehindTheRows();
};

void tst_runningnumbers::aNumberInUseIsPassedOver_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("counter");     // as stored before the first save ("" empty)
    QTest::addColumn<QList<qint64>>("stored"); // the numbers rows hold before the first save
    QTest::addColumn<QList<qint64>>("drawn");  // the numbers of two saves, one after the other

    struct Case {
        const char* name;
        QVariant counter;
        QList<qint64> stored;
        QList<qint64> drawn;
    };
    // A counter hands out the first free number after the one it holds, and ends at the number handed out.
    const QList<Case> counterCases{
        {"empty counter, the first number stored", QStringLiteral(""), {1}, {2, 3}},
        {"counter behind the rows", 1, {1, 2, 3}, {4, 5}},
        {"counter at 0, 1 2 4 stored", 0, {1, 2, 4}, {3, 5}},
        {"counter at 0, 1 to 1200 stored but 700", 0, range(1, 1200, 700), {700, 1201}},
        // Where the numbers grow a digit: member codes past 9999, the others past 99999.
        {"counter behind, rows up to 10002", 9994, range(9995, 10002), {10003, 10004}},
        {"counter behind, rows up to 100002", 99994, range(99995, 100002), {100003, 100004}},
        {"counter at the last row", 3, {1, 2, 3}, {4, 5}},
        {"counter ahead of the rows", 10, {1, 2, 3}, {11, 12}},
    };
    // The label queue keeps no counter: a position is one after the highest stored, and gaps stay.
    const QList<Case> queueCases{
        {"the first position stored", {}, {1}, {2, 3}},
        {"1 2 4 stored", {}, {1, 2, 4}, {5, 6}},
        {"1 to 1200 stored but 700", {}, range(1, 1200, 700), {1201, 1202}},
    };
    for (Backend backend : TestDatabase::availableBackends()) {
        for (auto it = kinds().cbegin(); it != kinds().cend(); ++it) {
            const bool queue = it.value().setCounter.isEmpty();
            for (const Case& c : queue ? queueCases : counterCases)
                QTest::addRow("%s: %s: %s", TestDatabase::backendName(backend), qPrintable(it.key()), c.name)
                    << backend << it.key() << c.counter << c.stored << c.drawn;
        }
    }
}

void tst_runningnumbers::aNumberInUseIsPassedOver()
{
    QFETCH(Backend, backend);
    QFETCH(QString, kind);
    QFETCH(QVariant, counter);
    QFETCH(QList<qint64>, stored);
    QFETCH(QList<qint64>, drawn);
    const NumberKind& k = kinds()[kind];
    TestEnv env;
    auto db = shop(backend, env);
    storeNumbers(*db, k, stored);
    if (!k.setCounter.isEmpty()) {
        const bool empty = counter.toString().isEmpty();
        db->execute(k.setCounter, {empty && !k.counterIsText ? QVariant() : counter});
    }

    QList<Statement> selects; // those of the saves
    bool saving = false;
    db->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
        if (saving && sql.startsWith(QLatin1String("SELECT")))
            selects << Statement{sql, QVariantList(sql.count(QLatin1Char('?')), QStringLiteral("0"))};
        return std::nullopt;
    });
    for (int save = 0; save < drawn.size(); ++save) {
        const QString expected = k.format(drawn.at(save));
        saving = true;
        const QString number = k.save(*db, save);
        saving = false;
        QCOMPARE(number, expected);
        // One row holds the number: the one the save wrote.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k.table, k.column),
                            {expected})
                     .toInt(),
                 1);
        if (!k.readCounter.isEmpty()) {
            const Recordset rs = db->query(k.readCounter);
            QCOMPARE(rs.integer(rs.fieldNames().constFirst()), drawn.at(save));
        }
    }
    db->setFailureInjector({});

    // However far the counter lags, the save looks its numbers up by the index: it never reads the table
    // whole. (The label queue reads the highest position of the members, as it always has.)
    if (backend != Backend::Sqlite || k.setCounter.isEmpty())
        return;
    const QRegularExpression wholeTable(QStringLiteral("^SCAN %1\\b").arg(k.table));
    for (const Statement& s : selects) {
        if (!s.sql.contains(k.table))
            continue;
        for (const QString& step : queryPlan(*db, s.sql, s.values))
            QVERIFY2(!wholeTable.match(step).hasMatch(), qPrintable(s.sql + QStringLiteral(": ") + step));
    }
}

void tst_runningnumbers::twoCountersSavingAtOnceBehindTheRows_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("kind");
    // The saves that need nothing of their own but the number (the others take discs from one list).
    for (Backend backend : TestDatabase::availableBackends())
        for (const char* kind : {"member code", "advance receipt", "media code"})
            QTest::addRow("%s: %s", TestDatabase::backendName(backend), kind)
                << backend << QString::fromLatin1(kind);
}

// Two counters save at the same moment while the counter lags behind rows 1 to 30 (but 10 and 20): each
// save passes over what the rows and the other counter's saves hold, so between them they draw 10, 20 and
// 31 onwards, each once, and the counter ends at the last.
void tst_runningnumbers::twoCountersSavingAtOnceBehindTheRows()
{
    QFETCH(Backend, backend);
    QFETCH(QString, kind);
    const NumberKind& k = kinds()[kind];
    TestEnv env;
    auto db = shop(backend, env);
    QList<qint64> stored = range(1, 30, 10);
    stored.removeOne(20);
    storeNumbers(*db, k, stored);
    db->execute(k.setCounter, {0});
    const ConnectionSettings settings = db->settings();

    constexpr int SavesEach = 15;
    std::latch start(2);
    QStringList drawn[2];
    QString failures[2];
    auto counter = [&](int index) {
        try {
            const auto connection = Connection::open(settings);
            start.arrive_and_wait();
            for (int save = 0; save < SavesEach; ++save)
                drawn[index] << k.save(*connection, save);
        } catch (const DbError& e) {
            failures[index] = e.numberAndText();
        }
    };
    std::thread first(counter, 0);
    std::thread second(counter, 1);
    first.join();
    second.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));

    QStringList expected{k.format(10), k.format(20)};
    for (qint64 n = 31; n < 31 + 2 * SavesEach - 2; ++n)
        expected << k.format(n);
    QStringList all = drawn[0] + drawn[1];
    all.sort();
    QCOMPARE(all, expected);
    const Recordset rs = db->query(k.readCounter);
    QCOMPARE(rs.integer(rs.fieldNames().constFirst()), 31 + 2 * SavesEach - 3);
}

QTEST_MAIN(tst_runningnumbers)
#include "tst_runningnumbers.moc"
