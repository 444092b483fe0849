/*
 * Creates a table in a fresh database for each backend row, inserts one coded amount and reads it
 * back.
 */
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

class tst_smoke : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opens_data() { TestDatabase::addBackendRows(); }
    void opens()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        c->execute(c->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)"), ColumnDef::parse("FAMT DECIMAL(10,2)")}));
        c->execute("INSERT INTO T (FCODE, FAMT) VALUES (?, ?)", {QString("ab"), QVariant::fromValue(Money::fromPaise(1250))});
        // The code went in as "ab" and is sought as "AB" with two blanks, so the comparison must
        // ignore case and trailing blanks.
        QCOMPARE(c->query("SELECT FCODE, FAMT FROM T WHERE FCODE = ?", {QString("AB  ")}).money("FAMT"), Money::fromPaise(1250));
    }
};

QTEST_MAIN(tst_smoke)
#include "tst_smoke.moc"
