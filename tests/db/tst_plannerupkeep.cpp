// The embedded database's planner kept informed as the library advises: a connection that closes analyses,
// within a bound, the tables its statements were planned for without statistics, so that the next
// connection plans by them; one opened for reading only writes nothing; another counter's lock delays the
// closing a moment and leaves the analysis for a later one.

#include "Connection.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

namespace
{

// A table of a few hundred rows with an index on its code, read once through the index.
void makeAndReadTable(Connection& db)
{
    db.execute(db.dialect().createTable(
        "T", {ColumnDef::parse("FCODE VARCHAR(4)"), ColumnDef::parse("FNAME VARCHAR(10)")}));
    db.execute("CREATE INDEX IX_T_FCODE ON T (FCODE)");
    Transaction t(db);
    for (int i = 0; i < 300; ++i)
        db.execute("INSERT INTO T (FCODE, FNAME) VALUES (?, ?)",
                   {QString::number(i % 30), QStringLiteral("N%1").arg(i)});
    t.commit();
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM T WHERE FCODE = ?", {"7"}).toInt(), 10);
}

// The indexes the database holds statistics of, "table index" each.
QStringList analysed(Connection& db)
{
    if (db.query("SELECT name FROM sqlite_master WHERE name = 'sqlite_stat1'").isEmpty())
        return {};
    QStringList found;
    const Recordset rows = db.query("SELECT tbl, idx FROM sqlite_stat1 ORDER BY tbl, idx");
    for (const Recordset::Row& row : rows.rows())
        found << row.at(0).toString() + QLatin1Char(' ') + row.at(1).toString();
    return found;
}

} // namespace

class tst_plannerupkeep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closingAnalysesTheTablesItRead()
    {
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(Backend::Sqlite, env.folder());
        {
            auto db = Connection::open(settings);
            makeAndReadTable(*db);
            QCOMPARE(analysed(*db), QStringList());
        }
        auto next = Connection::open(settings);
        QCOMPARE(analysed(*next), QStringList{"T IX_T_FCODE"});
    }

    void readerWritesNothing()
    {
        TestEnv env;
        ConnectionSettings settings = TestDatabase::freshSettings(Backend::Sqlite, env.folder());
        auto writer = Connection::open(settings);
        makeAndReadTable(*writer);
        settings.readOnly = true;
        {
            auto reader = Connection::open(settings);
            QCOMPARE(reader->scalar("SELECT COUNT(*) FROM T WHERE FCODE = ?", {"7"}).toInt(), 10);
        }
        QCOMPARE(analysed(*writer), QStringList());
    }

    void anotherCountersLockLeavesItForLater()
    {
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(Backend::Sqlite, env.folder());
        auto other = Connection::open(settings);
        {
            auto db = Connection::open(settings);
            makeAndReadTable(*db);
            Transaction held(*other);
            other->execute("INSERT INTO T (FCODE, FNAME) VALUES ('X', 'HELD')");
            db.reset(); // closes while the other counter holds the write lock: nothing thrown
            held.rollback();
        }
        QCOMPARE(analysed(*other), QStringList());
        {
            auto db = Connection::open(settings);
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM T WHERE FCODE = ?", {"7"}).toInt(), 10);
        }
        QCOMPARE(analysed(*other), QStringList{"T IX_T_FCODE"});
    }
};

QTEST_GUILESS_MAIN(tst_plannerupkeep)
#include "tst_plannerupkeep.moc"
