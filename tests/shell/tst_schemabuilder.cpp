/*
 * Builds the program's tables in empty, outdated and deliberately damaged databases and checks
 * what is left in them. Apart from the one check that needs no database, a test starts from its
 * own new database, prepares a state in it, runs buildSchema or runSchemaUpgrade, and then reads
 * back columns, rows and error numbers. The helpers at the top do the reading through the
 * connection's dialect, so the same expectations serve SQLite and Postgres. A failure injector on
 * the connection can record statements or refuse chosen ones; it is taken off again before the
 * results are read.
 */
#include "CatalogueSchema.h"
#include "Passwords.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "SchemaList.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/SchemaBuilder.h"
#include "startup/SchemaUpgrade.h"
#include "startup/StartupHooks.h"

#include <QTest>
#include <QThread>

#include <atomic>

namespace
{

// Names come back in upper case because Postgres folds unquoted names to lower case, while the
// definitions are written in capitals. The order is that of the catalogue query, and callers
// compare it position by position.
QStringList columnsOf(Connection& c, const QString& table)
{
    Recordset rs = c.query(c.dialect().columnsOfTable(), {table});
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(0).toString().toUpper();
    return names;
}

// The catalogue query returns a row only for a table that is there, so an empty answer means it is
// absent.
bool exists(Connection& c, const QString& table)
{
    return !c.query(c.dialect().tableExists(), {table}).isEmpty();
}

// Cuts "FRENT DECIMAL(12,2)" down to "FRENT" and keeps the order, so that the result can be
// compared directly with columnsOf.
QStringList names(const QStringList& definitions)
{
    QStringList result;
    for (const QString& d : definitions)
        result << ColumnDef::parse(d).name;
    return result;
}

// Every row of a table as text, in a fixed order.
QStringList contents(Connection& c, const QString& table, const QString& orderBy)
{
    // A table or column name cannot be bound as a parameter, so both are put into the text; pass
    // only fixed names here. The order column has to tell the rows apart, or two equal readings
    // could differ in their order.
    Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        // Each value carries its field name, as in "FDOCNO=101", and the fields follow the table's
        // column order. A null turns into an empty text, so a column without a value shows as
        // "FADJUSTAMT=".
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.fieldNames()[i].toUpper() + QLatin1Char('=') + rs.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// CIRCULATE as an older program made it: without FIGNOREBAL and FADJUSTAMT.
void createOldCirculate(Connection& c)
{
    QList<ColumnDef> columns;
    // The old table is derived from the builder's current list, so it differs from today's only by
    // the two columns left out and by whatever the build adds from other lists.
    for (const SchemaEntry& e : SchemaList()) {
        if (e.table != QLatin1String("CIRCULATE"))
            continue;
        for (const QString& d : e.definitions) {
            const ColumnDef def = ColumnDef::parse(d);
            if (def.name != QLatin1String("FIGNOREBAL") && def.name != QLatin1String("FADJUSTAMT"))
                columns << def;
        }
    }
    c.execute(c.dialect().createTable(QStringLiteral("CIRCULATE"), columns));
    // One row must be there before the build, so that the test can show that adding columns keeps
    // existing data. FDOCNO is filled because the rows are later read in its order.
    c.execute(
        QStringLiteral(
            "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIACODE, FDOI, FRENT, FDOCNO) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("C00001"), QStringLiteral("DE0001"), QDate(2024, 3, 1), QStringLiteral("12.50"),
         QStringLiteral("101")});
}

// The tables as the program's design lists them, written out here rather than taken from the builder's own
// list, so that a wrong width in the builder fails. MASUSER.FPASSWD holds a hash (200); the columns the
// rest of the program relies on follow each table's list (CONTROL.FCUSTCODE, MASCUST.FPRINTADD, the SMS
// queue's account columns and its owner mark). Beyond the design: the reservations (RESERVE) and their rules
// in the control row (FRESLIMIT, FRESDAYS); the wrong passwords at the sign-in (SIGNINFAIL).
const char* const DesignedTables = R"(
CONTROL|FUNIVNAME VARCHAR(100), FUNIVADD1 VARCHAR(50), FUNIVADD2 VARCHAR(50), FUNIVADD3 VARCHAR(50), FUNIVADD4 VARCHAR(50), FPHONE VARCHAR(50), FFAX VARCHAR(50), FEMAIL VARCHAR(50), FSIGNAUTH VARCHAR(100), FFONTSIZE VARCHAR(2), FTDCOL VARCHAR(20), FTOCOL VARCHAR(20), FSCOL VARCHAR(20), FFONT VARCHAR(30), FFONTCOL VARCHAR(20), FLBFONTCOL VARCHAR(30), FYEAR VARCHAR(4), FVERSION VARCHAR(20), FDVDCODE VARCHAR(10), FVCDCODE VARCHAR(10), FRECNO VARCHAR(10), FDOCNO VARCHAR(10), FSMSACTIVE VARCHAR(1), FSMSINTRO VARCHAR(1), FSMSRECALL VARCHAR(1), FSMSRECHD VARCHAR(1), FSMSSENDER VARCHAR(10), FSMSMOBILENO VARCHAR(10), FSMSUSER VARCHAR(20), FSMSPASSWD VARCHAR(20), FRESLIMIT DECIMAL(4), FRESDAYS DECIMAL(4), FCUSTCODE VARCHAR(10)
MASUSER|FUSERNAME VARCHAR(50), FPASSWD VARCHAR(200), FPERMISSION VARCHAR(500), FSECTION VARCHAR(20), FDELETED VARCHAR(1)
AUTOCORRECT|FREPLACE VARCHAR(100), FWITH VARCHAR(100), FDELETE VARCHAR(1)
DAYWORD|FDAY VARCHAR(3), FDAYWORD VARCHAR(100)
MASEMP|FEMPCODE VARCHAR(4), FEMPNAME VARCHAR(100), FDESGCODE VARCHAR(10), FDELETED VARCHAR(1)
MOVIETYPE|FMOVIETYPE VARCHAR(4), FTYPEDESC VARCHAR(100), FDELETED VARCHAR(1)
MASLANG|FLANGCODE VARCHAR(4), FLANGDESC VARCHAR(100), FPREFIX VARCHAR(2), FDVDCODE VARCHAR(10), FVCDCODE VARCHAR(10), FRENTDVD DECIMAL(10,2), FRENTVCD DECIMAL(10,2), FDELETED VARCHAR(1)
MASMEDIA|FMEDIACODE VARCHAR(10), FMEDIANAME VARCHAR(100), FMEDIATYPE VARCHAR(4), FLANGCODE VARCHAR(4), FDOP DATETIME, FACTOR VARCHAR(100), FMOVIETYPE VARCHAR(4), FLOCATION VARCHAR(10), FUSERNAME VARCHAR(50), FID VARCHAR(6), FSUSPEND VARCHAR(1), FREMARKS VARCHAR(100), FISSUED VARCHAR(10), FTAKEN VARCHAR(10), FPRICE DECIMAL(10,2), FDELETED VARCHAR(1)
MASCUST|FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FADDR1 VARCHAR(50), FADDR2 VARCHAR(50), FADDR3 VARCHAR(50), FADDR4 VARCHAR(50), FADDR5 VARCHAR(50), FMEMTYPE VARCHAR(10), FPHONER VARCHAR(50), FPHONEO VARCHAR(50), FMOBILE VARCHAR(50), FDOM DATETIME, FDEPOSIT DECIMAL(12,2), FPARENTCODE VARCHAR(6), FREFBY VARCHAR(100), FDAYS VARCHAR(2), FCDS VARCHAR(2), FSUSPEND VARCHAR(1), FREMARKS VARCHAR(100), FREFNAME VARCHAR(100), FREFADDR1 VARCHAR(100), FREFADDR2 VARCHAR(100), FREFADDR3 VARCHAR(100), FREFADDR4 VARCHAR(100), FREFPHONER VARCHAR(50), FREFPHONEO VARCHAR(50), FREFMOBILE VARCHAR(50), FDATE DATE, FUSERNAME VARCHAR(50), FDELETED VARCHAR(1), FCANCEL VARCHAR(2), FCANREM VARCHAR(200), FCANDATE DATETIME, FCANUSER VARCHAR(50), FEMAIL VARCHAR(50), FPROFCODE VARCHAR(4), FREFEMAIL VARCHAR(50), FPRINTADD VARCHAR(4)
MASPREFIX|FPREFIX VARCHAR(2), FCATPREFIX VARCHAR(2), FLASTNO DECIMAL(12,2), FCATCODE VARCHAR(4), FDELETED VARCHAR(1)
CIRCULATE|FCUSTCODE VARCHAR(10), FMEDIATYPE VARCHAR(10), FMEDIACODE VARCHAR(10), FDOI DATETIME, FDOR DATETIME, FDAYS DECIMAL(4), FRENT DECIMAL(12,2), FFINE DECIMAL(12,2), FMISCFINE DECIMAL(12,2), FPAID DECIMAL(12,2), FIGNOREBAL VARCHAR(1), FADJUSTAMT DECIMAL(12,2), FREMARKS VARCHAR(100), FDELETED VARCHAR(1), FDOCNO VARCHAR(10), FEMPCODE VARCHAR(4), FUSERISS VARCHAR(20), FUSERREC VARCHAR(20), FRATING DECIMAL(12,2)
RECDETL|FRECNO VARCHAR(8), FCUSTCODE VARCHAR(6), FMEDIATYPE VARCHAR(1), FMEDIACODE VARCHAR(10), FRECDATE DATETIME, FAMOUNT DECIMAL(12,2), FDISCOUNT DECIMAL(12,2), FPAID DECIMAL(12,2), FBALANCE DECIMAL(12,2), FDOCNO VARCHAR(8), FENTMODE VARCHAR(1), FPAYABLE DECIMAL(12,2), FUSERNAME VARCHAR(20)
MASCAT|FCATCODE VARCHAR(4), FCATDESC VARCHAR(100), FORDER DECIMAL(12,2), FDELETED VARCHAR(1), FPREFIX VARCHAR(2)
RENTDET|FCATCODE VARCHAR(4), FLANGCODE VARCHAR(4), FRENT DECIMAL(12,2), FDELETED VARCHAR(1)
MEMTYPE|FCATCODE VARCHAR(4), FCUSTCODE VARCHAR(8), FDELETED VARCHAR(1)
TMPSENDSMS|FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FNAME VARCHAR(20), FTAG VARCHAR(30), FMOBILENO VARCHAR(10), FMESSAGE VARCHAR(500), FSMSUSER VARCHAR(20), FSMSPASSWD VARCHAR(20), FQUEUEOWNER VARCHAR(40), FQUEUENO DECIMAL(10), FLOGGED VARCHAR(1)
SMSLOG|FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FMOBILENO VARCHAR(20), FSMSTYPE VARCHAR(4), FDATE DATETIME, FTIME VARCHAR(10), FUSERNAME VARCHAR(20), FMESSAGE VARCHAR(500), FSTATUS VARCHAR(100), FDELETED VARCHAR(1)
MASPROF|FPROFCODE VARCHAR(4), FPROFDESC VARCHAR(100), FORDER DECIMAL(12,2), FDELETED VARCHAR(1), FPREFIX VARCHAR(2)
RESERVE|FRESNO DECIMAL(10), FRESDATE DATETIME, FCUSTCODE VARCHAR(6), FMEDIATYPE VARCHAR(4), FMEDIANAME VARCHAR(100), FREQCODE VARCHAR(10), FSTATUS VARCHAR(1), FMEDIACODE VARCHAR(10), FREADYDATE DATETIME, FDUEDATE DATETIME, FENDDATE DATETIME, FREMARKS VARCHAR(100), FUSERNAME VARCHAR(20), FENDUSER VARCHAR(20)
SIGNINFAIL|FUSERNAME VARCHAR(50), FFAILTIME DATETIME, FCOUNTER VARCHAR(64), FCLEARED VARCHAR(1)
)";

// One line of the text above, split up. The columns stay in the order written, since they are
// compared with the catalogue as whole lists.
struct DesignedTable {
    QString table;
    QStringList columns; // "FNAME VARCHAR(20)"
};

// The line breaks at both ends of the raw text give empty parts, which are skipped. "DAYWORD|FDAY
// VARCHAR(3), FDAYWORD VARCHAR(100)" becomes the table DAYWORD with two definitions. The tables
// keep the order of the text, and one test picks MASMEDIA by its position.
QList<DesignedTable> designedTables()
{
    QList<DesignedTable> tables;
    for (const QString& line :
         QString::fromLatin1(DesignedTables).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "DECIMAL(10,2)" keeps its comma: definitions are separated by a comma and a blank.
        const QStringList definitions = line.section(QLatin1Char('|'), 1).split(QStringLiteral(", "));
        tables.append({line.section(QLatin1Char('|'), 0, 0), definitions});
    }
    return tables;
}

// The columns of a table as the database's catalogue declares them, in the same form.
QStringList declaredColumns(Connection& c, const QString& table)
{
    // The query gives the name first and the type second. Both are joined into a definition and
    // passed through ColumnDef, so that the two databases' own spellings of a type end in one
    // common form.
    Recordset rs = c.query(c.dialect().declaredColumnsOfTable(), {table});
    QStringList columns;
    for (; !rs.eof(); rs.moveNext())
        columns << ColumnDef::parse(rs.value(0).toString().toUpper() + QLatin1Char(' ') +
                                    rs.value(1).toString())
                       .declared();
    return columns;
}

// The expected side takes the same way through parse and declared as the catalogue side, so that
// only a real difference in name, type or width can make the comparison fail.
QStringList normalised(const QStringList& definitions)
{
    QStringList result;
    for (const QString& d : definitions)
        result << ColumnDef::parse(d).declared();
    return result;
}

// The error number of a statement, 0 when it succeeds.
long errorOf(Connection& c, const QString& sql, const QVariantList& values)
{
    // A statement that succeeds leaves its row in the table, which later checks in the same test
    // must allow for. Only a DbError is turned into a number; another exception passes through and
    // fails the test.
    try {
        c.execute(sql, values);
        return 0;
    } catch (const DbError& e) {
        return e.number();
    }
}

} // namespace

// Qt Test calls a function once for each row its _data partner adds, here mostly one row per
// backend. Since a database is made anew inside the call, neither the order of the tests nor an
// earlier failure affects the next one.
class tst_schemabuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test call, also after a failed one. The password prompts set below capture
    // local variables by reference, so a hook left in place would point at variables that no
    // longer exist.
    void cleanup() { StartupHooks::reset(); }

    // Needs no database. It shows that parse followed by declared returns the very text that went
    // in, which the comparisons with the catalogue further down depend on.
    void everyDefinitionReadsBack()
    {
        int definitions = 0;
        for (const QList<SchemaEntry>* list : {&SchemaList(), &PrerequisiteColumns()}) {
            for (const SchemaEntry& e : *list) {
                for (const QString& d : e.definitions) {
                    QCOMPARE(ColumnDef::parse(d).declared(), d);
                    ++definitions;
                }
            }
        }
        // The size covers all entries, including the two that make no table of their own; the test
        // of a fresh database counts the remaining 20.
        QCOMPARE(SchemaList().size(), 22);
        QVERIFY(SchemaList()[9].definitions.isEmpty()); // MAINMEDIA
        // With TMPSENDSMS.FQUEUEOWNER, FQUEUENO, FLOGGED, the reservations and the wrong passwords.
        QCOMPARE(definitions, 206);
    }

    void freshDatabaseGetsEveryTableAndObject_data() { TestDatabase::addBackendRows(); }
    void freshDatabaseGetsEveryTableAndObject()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);

        int created = 0;
        for (const SchemaEntry& e : SchemaList()) {
            // An entry with fewer than two definitions does not lead to a table, and the build
            // must not leave an empty one behind for it.
            if (e.definitions.size() < 2) {
                QVERIFY2(!exists(*c, e.table), qPrintable(e.table));
                continue;
            }
            ++created;
            // Columns from the prerequisite list are expected after the table's own ones. Since
            // whole lists are compared, a column that is missing, surplus or out of order fails.
            QStringList expected = names(e.definitions);
            for (const SchemaEntry& extra : PrerequisiteColumns()) {
                if (extra.table == e.table)
                    expected += names(extra.definitions);
            }
            QCOMPARE(columnsOf(*c, e.table), expected);
        }
        // Guards the loop itself: if entries lost their definitions, they would be passed over
        // above without any comparison.
        QCOMPARE(created, 20);
        // The expected names above come from the builder's own lists, so a column dropped from a
        // list would go unnoticed there. These four are therefore asked for by name.
        QVERIFY(columnsOf(*c, "MASMEDIA").contains("FTAKEN"));
        QVERIFY(columnsOf(*c, "MASMEDIA").contains("FPRICE"));
        QVERIFY(columnsOf(*c, "MASPREFIX").contains("FCATPREFIX"));
        QVERIFY(columnsOf(*c, "MASPREFIX").contains("FLASTNO"));

        // The view: the charge of each returned disc, nothing else.
        const QString insert =
            QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FAMOUNT, FENTMODE) VALUES (?, ?, ?, ?)");
        // Of the three rows the view must show two: "D" and "d" both count, which also shows that
        // the comparison ignores case, while the "P" row is left out.
        c->execute(insert, {"1", "C00001", "40.00", "D"});
        c->execute(insert, {"1", "C00001", "25.50", "P"});
        c->execute(insert, {"2", "C00002", "10.00", "d"});
        const Recordset fees = c->query("SELECT FCUSTCODE, FAMOUNT FROM FEEBALV ORDER BY FCUSTCODE");
        QCOMPARE(fees.recordCount(), 2);
        // The view is read in the order of FCUSTCODE, so the current row is that of C00001, with
        // 40.00 or 4000 paise. The 25.50 of the "P" row must not be added to it.
        QCOMPARE(fees.money("FAMOUNT"), Money::fromPaise(4000));

        // Widths hold; a media code is stored once.
        try {
            // FCUSTCODE is VARCHAR(6). SQLite does not enforce such a length by itself, so this
            // also shows that the width holds there and is reported with the same error number as
            // on Postgres.
            c->execute("INSERT INTO MASCUST (FCUSTCODE) VALUES (?)", {"C000001"});
            QFAIL("a seven-character member code was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::DataTruncated);
        }
        // The second code differs from the first only in its case, so the unique index has to
        // treat "DE0001" and "de0001" as the same code.
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        try {
            c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"de0001"});
            QFAIL("a media code was stored twice");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::IntegrityViolation);
        }
        // The widened password column takes a hash.
        QVERIFY(createAdminUser(*c, "secret1"));
    }

    void existingTableGetsMissingColumnsAndKeepsData_data() { TestDatabase::addBackendRows(); }
    void existingTableGetsMissingColumnsAndKeepsData()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        // The old table has to be there before the build, so that the builder meets an existing
        // CIRCULATE and adds to it instead of creating it.
        createOldCirculate(*c);
        const QStringList before = contents(*c, "CIRCULATE", "FDOCNO");

        buildSchema(*c);
        const QStringList columns = columnsOf(*c, "CIRCULATE");
        // Added columns go to the end of an existing table, in the order of the list, and not to
        // the place they have in a fresh one.
        QCOMPARE(columns.mid(columns.size() - 2), QStringList({"FIGNOREBAL", "FADJUSTAMT"}));
        QStringList after = contents(*c, "CIRCULATE", "FDOCNO");
        QCOMPARE(after.size(), 1);
        // Because fields are written in column order, the old row must be the exact beginning of
        // the new one, with the two new and still empty columns behind it.
        QVERIFY(after[0].startsWith(before[0] + "|FIGNOREBAL=|FADJUSTAMT="));

        // A second run changes no data and no column.
        c->execute("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FDEPOSIT, FDOM) VALUES (?, ?, ?, ?)",
                   {"C00001", "O'BRIEN", "500.00", QDate(2024, 1, 2)});
        const QStringList members = contents(*c, "MASCUST", "FCUSTCODE");
        buildSchema(*c);
        QCOMPARE(columnsOf(*c, "CIRCULATE"), columns);
        QCOMPARE(contents(*c, "CIRCULATE", "FDOCNO"), after);
        QCOMPARE(contents(*c, "MASCUST", "FCUSTCODE"), members);
    }

    // The catalogue holds every designed table with exactly its columns, types and widths, and each
    // width is enforced: the widest value fits, one character or digit more is refused.
    void catalogueMatchesTheDesignedTables_data() { TestDatabase::addBackendRows(); }
    void catalogueMatchesTheDesignedTables()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        const QList<DesignedTable> tables = designedTables();
        // Makes sure that the text was split into all its tables, as the loop checks only what it
        // is given.
        QCOMPARE(tables.size(), 20);
        for (const DesignedTable& t : tables) {
            QCOMPARE(declaredColumns(*c, t.table), normalised(t.columns));
            for (const QString& d : t.columns) {
                const ColumnDef column = ColumnDef::parse(d);
                QString fits;
                QString tooLong;
                if (column.kind == ColumnDef::Kind::Varchar) {
                    // For VARCHAR(6) this gives six letters that must fit and seven that must be
                    // refused.
                    fits = QString(column.length, QLatin1Char('W'));
                    tooLong = fits + QLatin1Char('W');
                } else if (column.kind == ColumnDef::Kind::Decimal) {
                    // DECIMAL(10,2) has eight whole digits: "99999999.99" must fit and "100000000"
                    // must not. DECIMAL(4) has no decimals, so "9999" fits and "10000" does not.
                    const QString digits(column.precision - column.scale, QLatin1Char('9'));
                    fits = column.scale > 0
                               ? digits + QLatin1Char('.') + QString(column.scale, QLatin1Char('9'))
                               : digits;
                    // The value is too long in its whole digits and not in its decimals, because
                    // Postgres would round a surplus decimal place instead of refusing it.
                    tooLong = QLatin1Char('1') + QString(column.precision - column.scale, QLatin1Char('0'));
                } else {
                    // Date columns have no width to go beyond; their type has already been
                    // compared above.
                    continue;
                }
                const QString insert =
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t.table, column.name);
                // Only the one column is filled, so a refusal can come from no other column. The
                // message names table and definition, since one loop covers them all.
                QVERIFY2(errorOf(*c, insert, {fits}) == 0, qPrintable(t.table + '.' + d));
                QVERIFY2(errorOf(*c, insert, {tooLong}) == DbErrorNumber::DataTruncated,
                         qPrintable(t.table + '.' + d));
            }
        }
    }

    // A column narrower than its definition is widened on both backends; on SQLite the table is rebuilt,
    // keeping its rows, its indexes (also one made by hand) and its case-insensitive comparison.
    void narrowerColumnsAreWidenedKeepingRowsAndIndexes_data() { TestDatabase::addBackendRows(); }
    void narrowerColumnsAreWidenedKeepingRowsAndIndexes()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        // A shop of a version before the web catalogue's views, which read the table.
        for (const QString& drop : CatalogueSchema::dropViews())
            c->execute(drop);
        // The views had to go first, as Postgres does not drop a table that a view still reads.
        // The table is then made again with two columns narrower than designed.
        c->execute("DROP TABLE MASMEDIA");
        QList<ColumnDef> narrow;
        for (const DesignedTable& t : designedTables()) {
            if (t.table != QLatin1String("MASMEDIA"))
                continue;
            for (const QString& d : t.columns) {
                ColumnDef column = ColumnDef::parse(d);
                // FLOCATION goes from 10 characters to 4. FPRICE goes from 10 digits to 6 with its
                // two decimals kept, which leaves four whole digits.
                if (column.name == QLatin1String("FLOCATION"))
                    column.length = 4;
                if (column.name == QLatin1String("FPRICE"))
                    column.precision = 6;
                narrow << column;
            }
        }
        c->execute(c->dialect().createTable("MASMEDIA", narrow));
        c->execute(c->dialect().createIndex("IX_BY_HAND", "MASMEDIA", {"FLOCATION"}, false));
        // Both values fill their narrow columns, "SHLF" with four characters and 9999.50 with four
        // whole digits, so a rebuild that lost anything at the edge would show.
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FLOCATION, FPRICE) VALUES (?, ?, ?, ?)",
                   {"DE0001", "O'BRIEN", "SHLF", "9999.50"});
        // Proves that the narrow width is really in force before the build; otherwise the longer
        // value accepted afterwards would say nothing about widening.
        QCOMPARE(errorOf(*c, "INSERT INTO MASMEDIA (FLOCATION) VALUES (?)", {"SHELF"}),
                 DbErrorNumber::DataTruncated);
        const QStringList before = contents(*c, "MASMEDIA", "FMEDIACODE");

        buildSchema(*c);
        // Position 7 is MASMEDIA, counted from CONTROL as 0. A table put in before it in the text
        // above would shift this index.
        QCOMPARE(declaredColumns(*c, "MASMEDIA"), normalised(designedTables()[7].columns));
        QCOMPARE(contents(*c, "MASMEDIA", "FMEDIACODE"), before);
        // Finds the row stored with "SHLF" by searching for "shlf", so the widened column must
        // still compare without regard to case.
        QCOMPARE(c->scalar("SELECT FMEDIACODE FROM MASMEDIA WHERE FLOCATION = ?", {"shlf"}).toString(),
                 QString("DE0001"));
        // "SHELF-A-12" has exactly ten characters and 99999999.99 is the largest DECIMAL(10,2), so
        // both columns must have their full designed width. The eleven characters tried next must
        // be refused.
        QCOMPARE(errorOf(*c, "INSERT INTO MASMEDIA (FLOCATION, FPRICE) VALUES (?, ?)",
                         {"SHELF-A-12", "99999999.99"}),
                 0);
        QCOMPARE(errorOf(*c, "INSERT INTO MASMEDIA (FLOCATION) VALUES (?)", {"SHELF-A-123"}),
                 DbErrorNumber::DataTruncated);
        QStringList indexes;
        for (Recordset rs = c->query(c->dialect().indexesOfTable(), {"MASMEDIA"}); !rs.eof(); rs.moveNext())
            indexes << rs.value(0).toString().toUpper();
        QVERIFY2(indexes.join(' ').contains("IX_BY_HAND"), qPrintable(indexes.join('\n')));
        QVERIFY(indexes.join(' ').contains("UX_MASMEDIA_FMEDIACODE"));
        // The index must not only be listed but also work. The row inserted above without a code
        // is no obstacle, as a unique index in both databases lets several nulls stand side by
        // side.
        QCOMPARE(errorOf(*c, "INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"de0001"}),
                 DbErrorNumber::IntegrityViolation);
        // A second build finds nothing to do.
        const QStringList widened = contents(*c, "MASMEDIA", "FMEDIACODE");
        buildSchema(*c);
        QCOMPARE(contents(*c, "MASMEDIA", "FMEDIACODE"), widened);
    }

    // A second build redefines no column that has its definition already (on the server that would lock
    // each table and drop its planner statistics at every start); a text column that compares with regard
    // to case is redefined to compare without.
    void onlyDifferingColumnsAreRedefined_data() { TestDatabase::addBackendRows(); }
    void onlyDifferingColumnsAreRedefined()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        if (backend == Backend::Postgres) {
            // As a shop of a version before the web catalogue's views, one of which reads the column.
            for (const QString& drop : CatalogueSchema::dropViews())
                c->execute(drop);
            // Type and width stay as designed and only the collation changes. "C" compares byte by
            // byte, so "Quiz" and "QUIZ" become different, and the builder has to notice this from
            // the collation alone.
            c->execute("ALTER TABLE MASCAT ALTER COLUMN FCATDESC TYPE VARCHAR(100) COLLATE \"C\"");
        }
        QStringList statements;
        // Used here as a recorder: it notes each statement and returns nothing, which lets the
        // statement run. It holds the local list by reference and so has to be removed before the
        // test ends.
        c->setFailureInjector([&statements](const QString& sql) -> std::optional<DbError> {
            statements << sql;
            return std::nullopt;
        });
        buildSchema(*c);
        c->setFailureInjector({});
        QStringList redefined = statements.filter(QStringLiteral("ALTER COLUMN"));
        // On Postgres just the one column altered above may be redefined. On SQLite nothing was
        // changed, so no such statement may appear at all.
        QCOMPARE(redefined.size(), backend == Backend::Postgres ? 1 : 0);
        if (backend == Backend::Postgres) {
            QVERIFY2(redefined.first().contains("FCATDESC"), qPrintable(redefined.first()));
            // Checks the effect and not just the statement: the row stored as "Quiz" must be found
            // by "QUIZ".
            c->execute("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES (?, ?)", {"Q", "Quiz"});
            QCOMPARE(c->scalar("SELECT FCATCODE FROM MASCAT WHERE FCATDESC = ?", {"QUIZ"}).toString(),
                     QString("Q"));
        }
    }

    // A column holding values too long for its definition keeps its width; the others are redefined.
    void columnsAreRedefinedWhereTheValuesFit_data() { TestDatabase::addBackendRows(); }
    void columnsAreRedefinedWhereTheValuesFit()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        // A name column too narrow, a code column too wide and holding a longer value.
        c->execute(c->dialect().createTable("MASCUST", {ColumnDef::parse("FCUSTCODE VARCHAR(10)"),
                                                        ColumnDef::parse("FCUSTNAME VARCHAR(50)")}));
        // The code has ten characters and the design allows six, so narrowing the column would cut
        // it. The name column goes the other way, from 50 to 100.
        c->execute("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES (?, ?)", {"C000000001", "SHORT"});
        buildSchema(*c);
        // A name of 100 characters goes in only if that column was widened, although the other
        // column of the same table could not be changed.
        c->execute("INSERT INTO MASCUST (FCUSTNAME) VALUES (?)", {QString(100, QLatin1Char('N'))});
        QCOMPARE(c->scalar("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTNAME = ?", {"SHORT"}).toString(),
                 QString("C000000001"));
    }

    void repeatedMediaCodesGetAPlainIndex_data() { TestDatabase::addBackendRows(); }
    void repeatedMediaCodesGetAPlainIndex()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        c->execute(c->dialect().createTable("MASMEDIA", {ColumnDef::parse("FMEDIACODE VARCHAR(10)"),
                                                         ColumnDef::parse("FMEDIANAME VARCHAR(100)")}));
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        buildSchema(*c);
        // A third copy is accepted only if the index on the code is not unique. The two copies
        // already stored must not have stopped the build or been removed by it.
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASMEDIA").toInt(), 3);

        // Once the codes are put right the next build makes the index unique.
        c->execute("DELETE FROM MASMEDIA");
        // The plain index from the first build is still there, so this build has to replace it and
        // not be content with finding one. The empty table stands for the corrected codes.
        buildSchema(*c);
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"}));
    }

    void expectedFailuresAreSkipped_data() { TestDatabase::addBackendRows(); }
    void expectedFailuresAreSkipped()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        createOldCirculate(*c);
        // The first added column would truncate, the table MASCAT "already exists".
        c->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            // Refuses just this one column; the statement for FADJUSTAMT has a different text and
            // goes through.
            if (sql.contains("ADD FIGNOREBAL"))
                return DbError(DbErrorNumber::DataTruncated, "String or binary data would be truncated.");
            if (sql.startsWith("CREATE TABLE MASCAT"))
                return DbError(DbErrorNumber::StatementError, "There is already an object named 'MASCAT'.");
            return std::nullopt;
        });
        buildSchema(*c);
        c->setFailureInjector(nullptr);
        // A refused column costs only itself: the next one of the same table is still added.
        QVERIFY(!columnsOf(*c, "CIRCULATE").contains("FIGNOREBAL"));
        QVERIFY(columnsOf(*c, "CIRCULATE").contains("FADJUSTAMT"));
        // The statement was refused before it reached the database, so MASCAT is really absent,
        // although the error claimed that it exists.
        QVERIFY(!exists(*c, "MASCAT"));
        QVERIFY(exists(*c, "MASPROF")); // the build went on after both
    }

    // The builder window's work, without the window.
    void upgradeStampsOnlyWhenComplete_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("failure"); // "", "error", "cancel"
        // Three rows for each backend: the upgrade runs through, a statement fails with an error
        // the builder does not expect, or the password prompt is declined.
        for (Backend b : TestDatabase::availableBackends()) {
            const QString name = TestDatabase::backendName(b);
            QTest::newRow(qPrintable(name + ":completes")) << b << "";
            QTest::newRow(qPrintable(name + ":unexpected error")) << b << "error";
            QTest::newRow(qPrintable(name + ":password declined")) << b << "cancel";
        }
    }
    void upgradeStampsOnlyWhenComplete()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, failure);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        // The order matters: the version column needs the table, and the default row and the
        // UPDATE below need the column.
        createControlTableIfMissing(*c);
        addVersionColumn(*c);
        QVERIFY(insertDefaultControlRow(*c));
        // The default row already carries the current version, so it is cleared here; a version
        // found afterwards can then only come from the upgrade.
        c->execute("UPDATE CONTROL SET FVERSION = NULL");

        int asked = 0;
        // Returning no value means that the prompt was declined. The counter shows how often the
        // upgrade asked.
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            ++asked;
            if (failure == "cancel")
                return std::nullopt;
            return QString("Secret1");
        });
        if (failure == "error") {
            // Unlike the errors in the test before, this number is not one the builder passes
            // over, so it must end the upgrade.
            c->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith("CREATE TABLE MASCUST"))
                    return DbError(-2147217887, "Multiple-step operation generated errors.");
                return std::nullopt;
            });
        }
        runSchemaUpgrade(*c);
        c->setFailureInjector(nullptr);

        // In all three cases the program is ended and exactly one message appears; only its text
        // and icon and the state of the database differ.
        QVERIFY(env.programEnded());
        QCOMPARE(env.messages().size(), 1);
        const Messages::Message shown = env.messages().first();
        QCOMPARE(shown.caption, Messages::programTitle());
        const QVariant version = c->scalar("SELECT FVERSION FROM CONTROL");
        if (failure.isEmpty()) {
            QCOMPARE(shown.text, QString("Database modified successfully. Restart the Application"));
            QCOMPARE(shown.icon, Messages::Icon::Information);
            QCOMPARE(version.toString(), programVersionText());
            QCOMPARE(asked, 1);
            const Recordset users = c->query("SELECT FUSERNAME, FPASSWD FROM MASUSER");
            QCOMPARE(users.recordCount(), 1);
            QCOMPARE(users.text("FUSERNAME"), QString("ADMIN"));
            // The prompt gave "Secret1" and the check uses "secret1", so case plays no part in a
            // password. The next line makes sure that the encoded password itself does not stand
            // in the column, only something that can be checked against it.
            QVERIFY(PasswordHash::matchesEncoded(users.text("FPASSWD"), EncodePassword("secret1")));
            QVERIFY(!users.text("FPASSWD").contains(EncodePassword("secret1")));
        } else if (failure == "error") {
            // The message is the error's number, a blank and its text, and the version stays empty
            // because the build did not finish.
            QCOMPARE(shown.text, QString("-2147217887 Multiple-step operation generated errors."));
            QCOMPARE(shown.icon, Messages::Icon::Exclamation);
            QVERIFY(version.toString().isEmpty());
            QCOMPARE(asked, 1); // asked before the build began
        } else {
            // A declined password leaves neither a user nor a version behind, so the database does
            // not count as upgraded.
            QCOMPARE(shown.icon, Messages::Icon::Exclamation);
            QVERIFY(version.toString().isEmpty());
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASUSER").toInt(), 0);
        }
    }

    void existingUsersAreNotAskedFor_data() { TestDatabase::addBackendRows(); }
    void existingUsersAreNotAskedFor()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        insertDefaultControlRow(*c);
        QVERIFY(createAdminUser(*c, "first1"));
        // The second call must return false and add nobody, because a user is already there.
        QVERIFY(!createAdminUser(*c, "second2"));
        bool asked = false;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            asked = true;
            return QString("third33");
        });
        // The hook is set and would be noticed if called. With a user in MASUSER, the upgrade has
        // to go through to its success message without asking.
        runSchemaUpgrade(*c);
        QVERIFY(!asked);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASUSER").toInt(), 1);
        QCOMPARE(env.lastMessage(), QString("Database modified successfully. Restart the Application"));
    }

    void defaultControlRowIsInsertedOnce_data() { TestDatabase::addBackendRows(); }
    void defaultControlRowIsInsertedOnce()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        // The settings are kept because every thread below opens a connection of its own from
        // them, as separate workstations would.
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        auto c = Connection::open(settings);
        buildSchema(*c);

        // Workstations starting at the same moment on an empty control table.
        constexpr int Workstations = 6;
        // A clash between threads depends on timing, so the race is run five times, each time from
        // an emptied table.
        for (int round = 0; round < 5; ++round) {
            c->execute("DELETE FROM CONTROL");
            std::atomic<int> ready{0};
            std::atomic<int> inserted{0};
            std::atomic<int> failed{0};
            QList<QThread*> threads;
            for (int i = 0; i < Workstations; ++i) {
                // The lambda uses the counters of this round by reference, which holds only
                // because all threads are waited for before the round ends.
                threads << QThread::create([&] {
                    try {
                        auto own = Connection::open(settings);
                        // A thread reports itself ready only after its connection is open and then
                        // waits for the other five, so that the inserts start together and are not
                        // spread out by the time it takes to connect.
                        ++ready;
                        while (ready.load() < Workstations)
                            QThread::yieldCurrentThread();
                        if (insertDefaultControlRow(*own))
                            ++inserted;
                    } catch (const DbError&) {
                        // An exception that left the thread's function would end the whole test
                        // program, so a database error is counted here and judged after all
                        // threads are done.
                        ++failed;
                    }
                });
                threads.last()->start();
            }
            for (QThread* t : threads) {
                // A QThread must not be deleted while it is still running, so each one is waited
                // for first.
                t->wait();
                delete t;
            }
            // Losing the race is a normal result: five callers must get false, without an error,
            // and exactly one gets true.
            QCOMPARE(failed.load(), 0);
            QCOMPARE(inserted.load(), 1);
            const Recordset rows = c->query("SELECT FUNIVNAME, FVERSION FROM CONTROL");
            QCOMPARE(rows.recordCount(), 1);
            QCOMPARE(rows.text("FUNIVNAME"), QString("Quorvel"));
            QCOMPARE(rows.text("FVERSION"), programVersionText());
        }
        // With the row in place, a later call on its own must also report that it inserted
        // nothing.
        QVERIFY(!insertDefaultControlRow(*c));
    }
};

// Provides main with an application object and runs the class. The generated moc file is included
// after it because a class with Q_OBJECT that is declared in a source file needs its meta-object
// code compiled here.
QTEST_MAIN(tst_schemabuilder)
#include "tst_schemabuilder.moc"
