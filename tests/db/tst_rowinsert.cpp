// Many rows written at once, on both backends: every value arrives as it was given (quotes, backslashes,
// braces and commas of the server's arrays, the word NULL, empty beside null, dates and money), across the
// statements' sizes; a value its column cannot hold fails the write as one row's would; a statement run
// again with other values writes those; and a run of running numbers drawn under one lock passes over the
// numbers rows hold.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "DbErrorOf.h"

#include "Connection.h"
#include "RowInsert.h"
#include "RunningNumber.h"
#include "SchemaList.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

namespace
{

std::unique_ptr<Connection> shop(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    insertDefaultControlRow(*db);
    return db;
}

const QStringList Columns{"FCUSTCODE", "FCUSTNAME", "FADDR1", "FADDR2", "FDOM", "FDEPOSIT"};

// The texts a value of a row may hold, each with what the server's array of texts gives a meaning.
const QStringList Texts{"O'Brien", "back\\slash", "\"quoted\"",     "{braces}", "a,b", "NULL",
                        "",        "தமிழ்",        "  led by blanks"};

QVariantList row(int i)
{
    return {QStringLiteral("M%1").arg(i),
            Texts.at(i % Texts.size()),
            i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("line %1  ").arg(i)),
            Texts.at((i + 1) % Texts.size()),
            i % 4 == 0 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(i % 300)),
            QVariant::fromValue(Money::fromPaise(i * 101 % 100000))};
}

// A row as read back: null apart from empty, dates and money in one form.
QString readBack(const Recordset::Row& r)
{
    QStringList values;
    for (int c = 0; c < r.size(); ++c) {
        if (r.at(c).isNull())
            values << QStringLiteral("<null>");
        else if (c == 4)
            values << SqlValue::dayMonthYear(SqlValue::toDateTime(r.at(c)).date());
        else if (c == 5)
            values << Money::fromVariant(r.at(c)).toString();
        else
            values << r.at(c).toString();
    }
    return values.join(QLatin1Char('|'));
}

QString expected(int i)
{
    const QVariantList values = row(i);
    QStringList texts;
    for (int c = 0; c < values.size(); ++c) {
        const QVariant& v = values.at(c);
        if (v.isNull())
            texts << QStringLiteral("<null>");
        else if (c == 4)
            texts << SqlValue::dayMonthYear(v.toDate());
        else if (c == 5)
            texts << v.value<Money>().toString();
        else // as stored: trailing blanks go, leading ones stay
            texts << SqlValue::toParameter(v, Backend::Sqlite).toString();
    }
    return texts.join(QLatin1Char('|'));
}

} // namespace

class tst_rowinsert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsArriveAsGiven_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("rows");
        for (const Backend backend : TestDatabase::availableBackends()) {
            for (const int rows : {1, 500, 501, 5001}) {
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2 rows").arg(TestDatabase::backendName(backend)).arg(rows)))
                    << backend << rows;
            }
        }
    }
    void rowsArriveAsGiven()
    {
        QFETCH(Backend, backend);
        QFETCH(int, rows);
        TestEnv env;
        auto db = shop(backend, env);
        QList<qint64> afterStatements;
        {
            Transaction t(*db);
            RowInsert insert(*db, "MASCUST", SchemaColumns("MASCUST", Columns));
            insert.setAfterStatement([&](qint64 written) { afterStatements << written; });
            for (int i = 0; i < rows; ++i)
                insert.add(row(i));
            insert.flush();
            insert.flush(); // nothing more to write
            QCOMPARE(insert.written(), qint64(rows));
            t.commit();
        }
        QCOMPARE(afterStatements.constLast(), qint64(rows));
        QCOMPARE(afterStatements.size(), (rows + 0 + (backend == Backend::Postgres ? 4999 : 499)) /
                                             (backend == Backend::Postgres ? 5000 : 500));
        const Recordset rs = db->query(QStringLiteral("SELECT %1 FROM MASCUST").arg(Columns.join(", ")));
        QCOMPARE(rs.recordCount(), rows);
        QHash<QString, QString> stored;
        for (const Recordset::Row& r : rs.rows())
            stored.insert(r.at(0).toString(), readBack(r));
        for (int i = 0; i < rows; ++i)
            QCOMPARE(stored.value(QStringLiteral("M%1").arg(i)), expected(i));
    }

    // A text longer than its column fails the write, also in an array; nothing of the transaction stays.
    void aValueTooLongFails_data() { TestDatabase::addBackendRows(); }
    void aValueTooLongFails()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        const long number = errorNumberOf([&] {
            Transaction t(*db);
            t.undoWholeOnFailure();
            RowInsert insert(*db, "MASCUST", SchemaColumns("MASCUST", {"FCUSTCODE", "FCUSTNAME"}));
            insert.add({"0001", "fits"});
            insert.add({"1234567", "the code is one character too long"});
            insert.flush();
            t.commit();
        });
        QCOMPARE(number, DbErrorNumber::DataTruncated);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM MASCUST").toInt(), 0);
    }

    // The same statement run again with other values writes those, also after a run of it failed.
    void aStatementRunAgain_data() { TestDatabase::addBackendRows(); }
    void aStatementRunAgain()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        const QString insert = QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES (?, ?)");
        QCOMPARE(db->execute(insert, {"A1", "D"}), 1);
        QCOMPARE(db->execute(insert, {"A2", "V"}), 1);
        QCOMPARE(errorNumberOf([&] {
                     db->execute(insert, {"A3", "TOOLONG"});
                 }),
                 DbErrorNumber::DataTruncated);
        QCOMPARE(db->execute(insert, {"A4", "B"}), 1);
        QCOMPARE(db->execute(QStringLiteral("UPDATE MEMTYPE SET FDELETED = 'X' WHERE FCATCODE <> ?"), {"D"}),
                 2);
        const Recordset rs = db->query("SELECT FCUSTCODE, FCATCODE FROM MEMTYPE ORDER BY FCUSTCODE");
        QStringList rows;
        for (const Recordset::Row& r : rs.rows())
            rows << r.at(0).toString() + r.at(1).toString();
        QCOMPARE(rows, QStringList({"A1D", "A2V", "A4B"}));
    }

    // Five numbers from a counter at 5 whose 7 and 8 rows hold: 6, 9, 10, 11, 12; the counter ends at 12.
    void aRunOfNumbersPassesOverThoseInUse_data() { TestDatabase::addBackendRows(); }
    void aRunOfNumbersPassesOverThoseInUse()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        db->execute("UPDATE CONTROL SET FDOCNO = '5'");
        for (const char* held : {"00007", "00008", "00014"})
            db->execute("INSERT INTO CIRCULATE (FDOCNO) VALUES (?)", {QString::fromLatin1(held)});
        const CounterRef counter{"CONTROL", "FDOCNO", {}, {}};
        const NumbersInUse numbers{"CIRCULATE", "FDOCNO", [](qint64 n) {
                                       return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                                   }};
        Transaction t(*db);
        QCOMPARE(drawFreeNumbers(t, counter, numbers, 5), (QList<qint64>{6, 9, 10, 11, 12}));
        QCOMPARE(db->scalar("SELECT FDOCNO FROM CONTROL").toString(), QString("12"));
        QCOMPARE(drawFreeNumbers(t, counter, numbers, 3), (QList<qint64>{13, 15, 16}));
        QCOMPARE(drawFreeNumbers(t, counter, numbers, 0), QList<qint64>{});
        QCOMPARE(db->scalar("SELECT FDOCNO FROM CONTROL").toString(), QString("16"));
    }
};

QTEST_MAIN(tst_rowinsert)
#include "tst_rowinsert.moc"
