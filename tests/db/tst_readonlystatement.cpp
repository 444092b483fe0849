// Which statements a dropped connection may run again: those that change nothing stored. Everything else
// may have been carried out by the server before the connection broke, and is never run twice.

#include "ReadOnlyStatement.h"

#include <QTest>

// Each data row pairs a statement's text with the verdict expected of isReadOnlyStatement, and Qt
// Test runs the comparison once per row. Only text is judged, so no connection is opened.
class tst_readonlystatement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statementsThatOnlyRead_data()
    {
        // Names and types here must match the QFETCH calls below; a mismatch shows only at run
        // time.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("onlyReads");
        QTest::newRow("query") << "SELECT FCODE FROM T WHERE FCODE = ?" << true;
        QTest::newRow("lower case, leading blanks") << "  select count(*) from t" << true;
        QTest::newRow("union in brackets") << "(SELECT 1) UNION (SELECT 2)" << true;
        QTest::newRow("common table") << "WITH A AS (SELECT 1 AS X) SELECT X FROM A" << true;
        QTest::newRow("session setting") << "SET lock_timeout = 15000" << true;
        QTest::newRow("begin") << "BEGIN" << true;
        // FDELETED and FUPDATEDON contain DELETE and UPDATE, so a plain substring search would
        // wrongly refuse this query.
        QTest::newRow("column named like a word") << "SELECT FDELETED, FUPDATEDON FROM MASCUST" << true;
        QTest::newRow("insert") << "INSERT INTO T (FCODE) VALUES ('B')" << false;
        QTest::newRow("update") << "UPDATE T SET FCODE = 'C'" << false;
        QTest::newRow("delete") << "DELETE FROM T" << false;
        // Opens with WITH like the reading case above, so the first word alone cannot decide.
        QTest::newRow("writing step of a common table")
            << "WITH D AS (DELETE FROM T RETURNING FCODE) SELECT COUNT(*) FROM D" << false;
        QTest::newRow("query into a new table") << "SELECT FCODE INTO T2 FROM T" << false;
        // No writing keyword appears, yet nextval advances the sequence, and a repeat would skip a
        // number.
        QTest::newRow("sequence drawn") << "SELECT nextval('S')" << false;
        QTest::newRow("locking query") << "SELECT FDOCNO FROM CONTROL FOR UPDATE" << false;
        QTest::newRow("table made") << "CREATE TEMP TABLE X (A INT)" << false;
        QTest::newRow("block") << "DO $$ BEGIN NULL; END $$" << false;
        QTest::newRow("commit") << "COMMIT" << false;
        QTest::newRow("backup") << "VACUUM INTO ?" << false;
        // Text with no recognisable statement counts as not repeatable.
        QTest::newRow("empty") << "" << false;
    }
    void statementsThatOnlyRead()
    {
        QFETCH(QString, sql);
        QFETCH(bool, onlyReads);
        QCOMPARE(isReadOnlyStatement(sql), onlyReads);
    }
};

QTEST_APPLESS_MAIN(tst_readonlystatement)
#include "tst_readonlystatement.moc"
