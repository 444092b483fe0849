// The forward-only row reader and the order pieces of the dialects, on every backend.

#include "Connection.h"
#include "SqlValue.h"
#include "SqliteColumns.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <ctime>

namespace
{

// The resident memory of this process, in kB.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The rows of a statement as the Qt driver itself reads them from that database file, each value then
// typed by its column's declared kind: what the program's reads on the embedded database must equal.
Recordset readByTheDriver(const QString& file, const QString& sql)
{
    const QString name = QStringLiteral("driver-reference");
    Recordset rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            return rows;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(sql)) {
            const QList<SqliteColumns::Kind> kinds = SqliteColumns::kinds(q);
            QStringList names;
            for (int i = 0; i < q.record().count(); ++i)
                names << q.record().fieldName(i);
            rows = Recordset(names);
            while (q.next()) {
                Recordset::Row row;
                for (int i = 0; i < names.size(); ++i)
                    row << SqliteColumns::read(q.value(i), kinds.value(i));
                rows.appendRow(row);
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    rows.moveFirst();
    return rows;
}

const char* const CountTo = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "SELECT i, 'row' AS label FROM n";

} // namespace

class tst_dbstream : public QObject
{
    Q_OBJECT

    std::unique_ptr<Connection> open(Backend backend, TestEnv& env)
    {
        auto db = TestDatabase::fresh(backend, env.folder());
        db->execute(db->dialect().createTable(QStringLiteral("T"), {ColumnDef::parse("FCODE VARCHAR(10)"),
                                                                    ColumnDef::parse("FNAME VARCHAR(20)"),
                                                                    ColumnDef::parse("FAMT DECIMAL(10,2)"),
                                                                    ColumnDef::parse("FDOI DATETIME")}));
        return db;
    }

private Q_SLOTS:
    void readsEveryRowWithTypedValues_data() { TestDatabase::addBackendRows(); }
    void readsEveryRowWithTypedValues()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("A1"), QStringLiteral("O'BRIEN"), 0.1, QDateTime(QDate(2024, 3, 1), {})});
        db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("A2"), QVariant(), 0.2, QDateTime(QDate(2024, 3, 2), {})});
        RowStream rows = db->stream(
            QStringLiteral(
                "SELECT FCODE, FNAME, FAMT, FDOI FROM T WHERE FNAME = ? OR FNAME IS NULL ORDER BY FCODE"),
            {QStringLiteral("O'BRIEN")});
        QCOMPARE(rows.fieldIndex(QStringLiteral("fname")), 1);
        Money total;
        QStringList seen;
        while (rows.next()) {
            seen << rows.text(0) + QLatin1Char('/') + rows.text(1) + QLatin1Char('/') + rows.text(3);
            total += rows.money(2);
        }
        QCOMPARE(seen, QStringList({"A1/O'BRIEN/01/03/2024", "A2//02/03/2024"}));
        QCOMPARE(total.plainText(), QStringLiteral("0.3"));
        QVERIFY(!rows.next());
        QVERIFY_THROWS_EXCEPTION(DbError, rows.value(0));
    }

    // A query and a stream read every value as the driver reads it: same type, same value, same text, on
    // every kind of column and value the reports meet.
    void readsAsTheDriverReads_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("text") << QStringLiteral("FNAME");
        QTest::newRow("null text") << QStringLiteral("FCODE");
        QTest::newRow("empty text") << QStringLiteral("''");
        QTest::newRow("money") << QStringLiteral("FAMT");
        QTest::newRow("whole number") << QStringLiteral("COUNT(*) OVER ()");
        QTest::newRow("sum of money") << QStringLiteral("FAMT + 0.005");
        QTest::newRow("date and time") << QStringLiteral("FDOI");
        QTest::newRow("date as an expression") << QStringLiteral("MAX(FDOI) OVER ()");
        QTest::newRow("text shaped like a date") << QStringLiteral("'2024-03-01 10:20:30'");
        QTest::newRow("text starting like a date") << QStringLiteral("'2024-03-01 10:20:30x'");
        QTest::newRow("impossible date text") << QStringLiteral("'2024-02-30 00:00:00'");
        QTest::newRow("unicode text") << QStringLiteral("'É ñ ₹'");
    }
    void readsAsTheDriverReads()
    {
        QFETCH(QString, expression);
        TestEnv env;
        auto db = open(Backend::Sqlite, env);
        db->execute(
            QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"),
            {QVariant(), QStringLiteral("O'BRIEN"), 12.5, QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))});
        db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("B"), QString(), QVariant(), QVariant()});
        db->execute(QStringLiteral("INSERT INTO T (FCODE, FDOI) VALUES ('C', '2024-13-01 00:00:00')"));
        const QString sql =
            QStringLiteral("SELECT ") + expression + QStringLiteral(" AS V FROM T ORDER BY FNAME");
        Recordset expected = readByTheDriver(db->settings().sqliteFile, sql);
        QCOMPARE(expected.recordCount(), 3);
        Recordset queried = db->query(sql);
        QCOMPARE(queried.fieldNames(), expected.fieldNames());
        QCOMPARE(queried.recordCount(), expected.recordCount());
        RowStream rows = db->stream(sql);
        QCOMPARE(rows.fieldNames(), QStringList{QStringLiteral("V")});
        for (expected.moveFirst(); !expected.eof(); expected.moveNext(), queried.moveNext()) {
            QVERIFY(rows.next());
            const QVariant want = expected.value(0);
            for (const QVariant& got : {rows.value(0), queried.value(0)}) {
                QCOMPARE(got.metaType(), want.metaType());
                QCOMPARE(got, want);
            }
            QCOMPARE(rows.isNull(0), want.isNull());
            QCOMPARE(rows.text(0), expected.text(QStringLiteral("V")));
            QCOMPARE(queried.text(QStringLiteral("V")), expected.text(QStringLiteral("V")));
        }
        QVERIFY(!rows.next());
    }

    // In a zone that puts its clock forward, a stored time the clock skips and the times around it read
    // as the driver reads them, whichever offset the time read before each had.
    void timesTheClockSkipsReadAsTheDriverReadsThem()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        TestEnv env;
        auto db = open(Backend::Sqlite, env);
        const QStringList stored{"2024-01-10 12:00:00", "2024-03-31 02:30:00", "2024-03-31 01:59:59",
                                 "2024-03-31 02:00:00", "2024-07-10 12:00:00", "2024-03-31 02:59:59",
                                 "2024-03-31 03:00:00", "2024-10-27 02:30:00", "2024-03-31 02:00:01"};
        for (int i = 0; i < stored.size(); ++i) {
            db->execute(QStringLiteral("INSERT INTO T (FCODE, FDOI) VALUES (?, ?)"),
                        {QString::number(i), stored.at(i)});
        }
        const QString sql = QStringLiteral("SELECT FDOI FROM T ORDER BY CAST(FCODE AS INTEGER)");
        Recordset expected = readByTheDriver(db->settings().sqliteFile, sql);
        RowStream rows = db->stream(sql);
        QStringList texts;
        for (expected.moveFirst(); !expected.eof(); expected.moveNext()) {
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0), expected.value(0));
            QCOMPARE(rows.text(0), expected.text(QStringLiteral("FDOI")));
            texts << rows.text(0);
        }
        // The test of a time the clock skips, in the same order (each proof tried with the offset of the
        // time before).
        for (const QString& text : stored) {
            const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QByteArray bytes = text.toLatin1();
            const auto parsed = SqliteColumns::parseStored(bytes.constData(), bytes.size());
            QVERIFY(parsed);
            QCOMPARE(SqliteColumns::existsLocally(*parsed), QDateTime(parsed->date, parsed->time).isValid());
            QCOMPARE(SqliteColumns::existsLocally(*parsed), local.isValid());
        }
        qputenv("TZ", zone);
        tzset();
        // A skipped time has no moment of its own: it reads as its day.
        QCOMPARE(texts, QStringList({"10/01/2024", "31/03/2024", "31/03/2024", "31/03/2024", "10/07/2024",
                                     "31/03/2024", "31/03/2024", "27/10/2024", "31/03/2024"}));
        QCOMPARE(expected.recordCount(), stored.size());
    }

    // A statement the database refuses fails as the driver's failures do, when the stream opens.
    void failsAsTheDriverFails_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        QTest::newRow("unknown column") << QStringLiteral("SELECT NOCOLUMN FROM T") << 0;
        QTest::newRow("syntax") << QStringLiteral("SELEC FCODE FROM T") << 0;
        QTest::newRow("two statements") << QStringLiteral("SELECT 1; SELECT 2") << 0;
        QTest::newRow("values short") << QStringLiteral("SELECT FCODE FROM T WHERE FCODE IN (?, ?)") << 1;
        QTest::newRow("values over") << QStringLiteral("SELECT FCODE FROM T") << 1;
    }
    void failsAsTheDriverFails()
    {
        QFETCH(QString, sql);
        QFETCH(int, values);
        TestEnv env;
        auto db = open(Backend::Sqlite, env);
        const QVariantList params(values, QStringLiteral("A"));
        // A statement run for its changes goes through the driver.
        long expected = 0;
        try {
            db->execute(sql, params);
        } catch (const DbError& e) {
            expected = e.number();
        }
        QVERIFY(expected != 0);
        try {
            db->query(sql, params);
            QFAIL("the query ran");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), expected);
        }
        try {
            db->scalar(sql, params);
            QFAIL("the single value was read");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), expected);
        }
        try {
            db->stream(sql, params);
            QFAIL("the stream opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), expected);
        }
        // The failed stream left the connection free for the next one.
        QVERIFY(!db->stream(QStringLiteral("SELECT FCODE FROM T")).next());
    }

    // The reads that reports put their lines together from without a QVariant (UTF-8 text, money, dates,
    // nulls) give exactly what the driver's value gives, on every kind of column and value the reports
    // meet, in zones ahead of and behind UTC with times near midnight.
    void readsWithoutQVariantsAsTheDriversValues_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QByteArray>("zone");
        for (const Backend b : TestDatabase::availableBackends()) {
            for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York"})
                QTest::addRow("%s %s", TestDatabase::backendName(b), zone) << b << QByteArray(zone);
        }
    }
    void readsWithoutQVariantsAsTheDriversValues()
    {
        QFETCH(Backend, backend);
        QFETCH(QByteArray, zone);
        const QByteArray zoneBefore = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        TestEnv env;
        auto db = open(backend, env);
        const QList<QVariantList> stored{
            {QStringLiteral("A1"), QStringLiteral("O'BRIEN"), 12.5,
             QDateTime(QDate(2024, 3, 1), QTime(23, 30))},
            {QStringLiteral("A2"), QVariant(), QVariant(), QVariant()},
            {QStringLiteral("A3"), QStringLiteral("É ñ ₹ \U0001F600"), -0.05,
             QDateTime(QDate(2024, 12, 31), QTime(0, 30))},
            {QStringLiteral("A4"), QStringLiteral("TWO\r\nLINES\tTAB"), 1234567.89,
             QDateTime(QDate(1999, 1, 9), QTime())},
            {QStringLiteral("A5"), QString(), 0, QDateTime(QDate(2024, 7, 1), QTime(12, 0, 59))},
        };
        for (const QVariantList& row : stored)
            db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"), row);
        const QStringList expressions{"FCODE",
                                      "FNAME",
                                      "FAMT",
                                      "FDOI",
                                      "COALESCE(FAMT, 0)",
                                      "FAMT + 0.005",
                                      "FAMT * 3",
                                      "CAST(FAMT * 100 AS INTEGER)",
                                      "COUNT(*) OVER ()",
                                      "SUM(FAMT) OVER ()",
                                      "MAX(FDOI) OVER ()",
                                      "'01'",
                                      "0"};
        RowStream rows = db->stream(QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) +
                                    QStringLiteral(" FROM T ORDER BY FCODE"));
        int count = 0;
        while (rows.next()) {
            ++count;
            for (int i = 0; i < expressions.size(); ++i) {
                const QString what = QStringLiteral("row %1, %2").arg(count).arg(expressions.at(i));
                const QByteArray utf8 = rows.utf8(i).toByteArray();
                const Money money = rows.money(i);
                const QDate date = rows.date(i);
                const bool null = rows.isNull(i);
                const QVariant value = rows.value(i);
                QVERIFY2(utf8 == rows.text(i).toUtf8(), qPrintable(what));
                QVERIFY2(money == Money::fromVariant(value), qPrintable(what));
                QVERIFY2(date == SqlValue::toDateTime(value).date(), qPrintable(what));
                QVERIFY2(null == value.isNull(), qPrintable(what));
            }
            QCOMPARE(rows.utf8(3),
                     QByteArrayView(SqlValue::dayMonthYear(stored.at(count - 1).at(3).toDate()).toUtf8()));
        }
        QCOMPARE(count, stored.size());
        qputenv("TZ", zoneBefore);
        tzset();
    }

    // Statements run while the rows are read (a page header reading the control row) leave the stream
    // whole.
    void otherStatementsDoNotCutTheStream_data() { TestDatabase::addBackendRows(); }
    void otherStatementsDoNotCutTheStream()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        RowStream rows = db->stream(QString::fromLatin1(CountTo), {5000});
        qint64 count = 0;
        while (rows.next()) {
            ++count;
            if (count % 1000 == 1)
                QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
        }
        QCOMPARE(count, 5000);
    }

    // Rows are handed over as they come: reading half of two million rows holds far less than all.
    void rowsAreNotHeldInMemory_data() { TestDatabase::addBackendRows(); }
    void rowsAreNotHeldInMemory()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        const qint64 before = residentKb();
        RowStream rows = db->stream(QString::fromLatin1(CountTo), {2000000});
        for (int i = 0; i < 1000000; ++i)
            QVERIFY(rows.next());
        const qint64 grown = residentKb() - before;
        QVERIFY2(grown < 30000, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    }

    void failuresAndOneStreamAtATime_data() { TestDatabase::addBackendRows(); }
    void failuresAndOneStreamAtATime()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        QVERIFY_THROWS_EXCEPTION(DbError, db->stream(QStringLiteral("SELECT NOCOLUMN FROM T")));
        {
            RowStream first = db->stream(QStringLiteral("SELECT FCODE FROM T"));
            QVERIFY_THROWS_EXCEPTION(DbError, db->stream(QStringLiteral("SELECT FCODE FROM T")));
        }
        RowStream again = db->stream(QStringLiteral("SELECT FCODE FROM T"));
        QVERIFY(!again.next());
    }

    // On the server the rows come through a session of their own, which runs under the settings of the
    // connection's: no statement compiled to machine code (it cost a report more than its reading) and the
    // same lock wait.
    void streamSessionHasTheConnectionsSettings()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server for the tests");
        TestEnv env;
        auto db = open(Backend::Postgres, env);
        const QString settings =
            QStringLiteral("SELECT current_setting('jit'), current_setting('lock_timeout'), "
                           "current_setting('client_min_messages')");
        const Recordset own = db->query(settings);
        QCOMPARE(own.value(0).toString(), QStringLiteral("off"));
        RowStream rows = db->stream(settings);
        QVERIFY(rows.next());
        for (int column = 0; column < 3; ++column)
            QCOMPARE(rows.text(column), own.value(column).toString());
    }

    // A report that sorts millions of rows streams them with more memory for its sorts and joins than the
    // server's default, so that a shop twice the size does not take another pass over its rows on the disk;
    // a server given more keeps its own. Every other statement keeps the session's setting: after the
    // stream, and after a statement that failed.
    void largeSortsStreamSortsInMoreMemory_data()
    {
        QTest::addColumn<QByteArray>("serverSetting");
        QTest::addColumn<QString>("sessionMemory");
        QTest::addColumn<QString>("largeSortsMemory");
        QTest::newRow("server's default") << QByteArray() << QStringLiteral("4MB") << QStringLiteral("32MB");
        QTest::newRow("server given less")
            << QByteArrayLiteral("-c work_mem=16MB") << QStringLiteral("16MB") << QStringLiteral("32MB");
        QTest::newRow("server given more")
            << QByteArrayLiteral("-c work_mem=128MB") << QStringLiteral("128MB") << QStringLiteral("128MB");
    }
    void largeSortsStreamSortsInMoreMemory()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server for the tests");
        QFETCH(QByteArray, serverSetting);
        QFETCH(QString, sessionMemory);
        QFETCH(QString, largeSortsMemory);
        // The library passes these options to every session it opens, as the server's settings would.
        const QByteArray options = qgetenv("PGOPTIONS");
        qputenv("PGOPTIONS", serverSetting);
        const auto restore = qScopeGuard([&options] { qputenv("PGOPTIONS", options); });
        TestEnv env;
        auto db = open(Backend::Postgres, env);
        const QString memory = QStringLiteral("SELECT current_setting('work_mem')");
        const auto streamed = [&db, &memory](Connection::StreamMemory kind) {
            RowStream rows = db->stream(memory, {}, kind);
            return rows.next() ? rows.text(0) : QString();
        };
        QCOMPARE(db->scalar(memory).toString(), sessionMemory);
        QCOMPARE(streamed(Connection::StreamMemory::Session), sessionMemory);
        QCOMPARE(streamed(Connection::StreamMemory::LargeSorts), largeSortsMemory);
        QCOMPARE(streamed(Connection::StreamMemory::Session), sessionMemory);
        QVERIFY_THROWS_EXCEPTION(
            DbError, db->stream(QStringLiteral("SELECT NOCOLUMN"), {}, Connection::StreamMemory::LargeSorts));
        QCOMPARE(streamed(Connection::StreamMemory::Session), sessionMemory);
        QCOMPARE(db->scalar(memory).toString(), sessionMemory);
    }

    // The owner's charts group a few hundred thousand loans by title: their stream lets the server's
    // parallel workers share the work however small the tables look, in the large sorts' memory. Every other
    // statement keeps the session's own settings, whatever they were: after the stream, and after a
    // statement that failed.
    void parallelStreamLetsWorkersShareTheWork()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server for the tests");
        // The library passes these options to every session it opens, as the server's settings would.
        const QByteArray options = qgetenv("PGOPTIONS");
        qputenv("PGOPTIONS", "-c parallel_setup_cost=500 -c min_parallel_table_scan_size=16MB");
        const auto restore = qScopeGuard([&options] { qputenv("PGOPTIONS", options); });
        TestEnv env;
        auto db = open(Backend::Postgres, env);
        const QString settings = QStringLiteral(
            "SELECT current_setting('work_mem') || ' ' || current_setting('parallel_setup_cost') || ' ' || "
            "current_setting('parallel_tuple_cost') || ' ' || "
            "current_setting('min_parallel_table_scan_size') "
            "|| ' ' || current_setting('min_parallel_index_scan_size')");
        const auto streamed = [&db, &settings](Connection::StreamMemory kind) {
            RowStream rows = db->stream(settings, {}, kind);
            return rows.next() ? rows.text(0) : QString();
        };
        const QString session = QStringLiteral("4MB 500 0.1 16MB 512kB");
        QCOMPARE(db->scalar(settings).toString(), session);
        QCOMPARE(streamed(Connection::StreamMemory::LargeSortsInParallel), QStringLiteral("32MB 0 0 0 0"));
        QCOMPARE(streamed(Connection::StreamMemory::Session), session);
        QCOMPARE(streamed(Connection::StreamMemory::LargeSorts), QStringLiteral("32MB 500 0.1 16MB 512kB"));
        QVERIFY_THROWS_EXCEPTION(DbError, db->stream(QStringLiteral("SELECT NOCOLUMN"), {},
                                                     Connection::StreamMemory::LargeSortsInParallel));
        QCOMPARE(streamed(Connection::StreamMemory::Session), session);
        QCOMPARE(db->scalar(settings).toString(), session);
    }

    // Inside a transaction the stream sees the transaction's own rows.
    void seesItsTransaction_data() { TestDatabase::addBackendRows(); }
    void seesItsTransaction()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        Transaction t(*db);
        db->execute(QStringLiteral("INSERT INTO T (FCODE) VALUES (?)"), {QStringLiteral("NEW")});
        RowStream rows = db->stream(QStringLiteral("SELECT FCODE FROM T"));
        QVERIFY(rows.next());
        QCOMPARE(rows.text(0), QStringLiteral("NEW"));
    }

    // Names and codes sort alike on both backends: ASCII order after folding the capitals, nulls first
    // where asked.
    // The date text of every report line, made without the format parser, as the format would make it.
    void dayMonthYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("day and month padded") << QDate(2024, 3, 1) << QStringLiteral("01/03/2024");
        QTest::newRow("two-digit day and month") << QDate(1999, 12, 31) << QStringLiteral("31/12/1999");
        QTest::newRow("early year padded") << QDate(5, 7, 9) << QStringLiteral("09/07/0005");
        QTest::newRow("invalid") << QDate() << QString();
        QTest::newRow("year of five digits")
            << QDate(12345, 1, 2) << QDate(12345, 1, 2).toString("dd/MM/yyyy");
    }
    void dayMonthYear()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(SqlValue::dayMonthYear(date), text);
    }

    void orderPieces_data() { TestDatabase::addBackendRows(); }
    void orderPieces()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = open(backend, env);
        const QStringList names{"b", "A", "_x", "a-1", "a1", "Zed", "0'9", "~", " lead", "[w]", "é"};
        for (const QString& name : names)
            db->execute(QStringLiteral("INSERT INTO T (FCODE, FNAME) VALUES (?, ?)"), {name, name});
        db->execute(QStringLiteral("INSERT INTO T (FCODE) VALUES ('NULL')"));
        const Dialect& d = db->dialect();
        const Recordset rs =
            db->query(QStringLiteral("SELECT FNAME FROM T ORDER BY %1, %2")
                          .arg(d.orderNullsFirst(d.textOrderKey(QStringLiteral("FNAME")), false),
                               QStringLiteral("FCODE")));
        QStringList order;
        for (const QVector<QVariant>& row : rs.rows())
            order << (row.at(0).isNull() ? QStringLiteral("<null>") : row.at(0).toString());
        QCOMPARE(order, QStringList(
                            {"<null>", " lead", "0'9", "[w]", "_x", "A", "a-1", "a1", "b", "Zed", "~", "é"}));
    }
};

QTEST_GUILESS_MAIN(tst_dbstream)
#include "tst_dbstream.moc"
