// The in-memory recordset: moves and BOF/EOF as the classic recordsets had them, filters, unconnected
// recordsets built field by field, and rows read from each backend.

#include "Connection.h"
#include "DbErrorOf.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

namespace
{

// Three rows: codes "A", "b  ", "C" with names.
Recordset threeRows()
{
    Recordset rs({"FCODE", "FNAME"});
    rs.appendRow({QString("A"), QString("Apple")});
    rs.appendRow({QString("b  "), QString("Banana")});
    rs.appendRow({QString("C"), QString("Cherry")});
    rs.moveFirst();
    return rs;
}

// The names from the current row to EOF.
QStringList namesToEnd(Recordset& rs)
{
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text("FNAME");
    return names;
}

} // namespace

class tst_dbrecordset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyIsBothBofAndEof();
    void movesThroughTheEnds();
    void movesWithNowhereToGoAreErrors();
    void absolutePosition();
    void filterByField();
    void filterByPredicate();
    void addNewOnAnUnconnectedRecordset();
    void deleteCurrentKeepsTheDeletedRowCurrent();
    void deleteEveryRowInALoop();
    void insertRowAtAnIndex();
    void insertRowUnderAFilter();
    void deleteUnderAFilter();
    void fieldNamesWithoutRegardToCase();
    void unknownFieldIsAnError();
    void nullReadsAsEmptyAndZero();
    void queriedRows_data() { TestDatabase::addBackendRows(); }
    void queriedRows();
};

void tst_dbrecordset::emptyIsBothBofAndEof()
{
    Recordset rs({"FCODE"});
    QVERIFY(rs.bof());
    QVERIFY(rs.eof());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.absolutePosition(), 0);
    QCOMPARE(errorNumberOf([&] { rs.text("FCODE"); }), DbErrorNumber::NoCurrentRecord);

    Recordset filteredEmpty = threeRows();
    filteredEmpty.setFilter("FCODE", QString("nothing"));
    QVERIFY(filteredEmpty.bof() && filteredEmpty.eof());
    QCOMPARE(filteredEmpty.recordCount(), 0);
}

void tst_dbrecordset::movesThroughTheEnds()
{
    Recordset rs = threeRows();
    QVERIFY(!rs.bof() && !rs.eof());
    QCOMPARE(rs.text("FNAME"), QString("Apple"));

    rs.moveLast();
    QCOMPARE(rs.text("FNAME"), QString("Cherry"));
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY(!rs.bof());
    QCOMPARE(rs.absolutePosition(), 0);
    rs.movePrevious(); // back from EOF to the last row
    QCOMPARE(rs.text("FNAME"), QString("Cherry"));

    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.bof());
    QVERIFY(!rs.eof());
    rs.moveNext(); // back from BOF to the first row
    QCOMPARE(rs.text("FNAME"), QString("Apple"));
    QCOMPARE(namesToEnd(rs), QStringList({"Apple", "Banana", "Cherry"}));
}

void tst_dbrecordset::movesWithNowhereToGoAreErrors()
{
    Recordset empty({"FCODE"});
    QCOMPARE(errorNumberOf([&] { empty.moveNext(); }), DbErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { empty.movePrevious(); }), DbErrorNumber::NoCurrentRecord);
    // First and last have nowhere to go either, but leave an empty recordset as it is, so that a loop
    // starting with moveFirst reads nothing.
    empty.moveLast();
    empty.moveFirst();
    QVERIFY(empty.bof() && empty.eof());
    int rowsRead = 0;
    for (empty.moveFirst(); !empty.eof(); empty.moveNext())
        ++rowsRead;
    QCOMPARE(rowsRead, 0);

    Recordset rs = threeRows();
    rs.moveLast();
    rs.moveNext();
    QCOMPARE(errorNumberOf([&] { rs.moveNext(); }), DbErrorNumber::NoCurrentRecord);
    QVERIFY(rs.eof());
    QCOMPARE(errorNumberOf([&] { rs.setValue("FNAME", QString("x")); }), DbErrorNumber::NoCurrentRecord);
    rs.moveFirst();
    rs.movePrevious();
    QCOMPARE(errorNumberOf([&] { rs.movePrevious(); }), DbErrorNumber::NoCurrentRecord);
    QVERIFY(rs.bof());
}

void tst_dbrecordset::absolutePosition()
{
    Recordset rs = threeRows();
    QCOMPARE(rs.absolutePosition(), 1);
    rs.setAbsolutePosition(3);
    QCOMPARE(rs.text("FNAME"), QString("Cherry"));
    QCOMPARE(rs.absolutePosition(), 3);
    rs.movePrevious();
    QCOMPARE(rs.absolutePosition(), 2);
    QCOMPARE(errorNumberOf([&] { rs.setAbsolutePosition(4); }), DbErrorNumber::InvalidArgument);
    QCOMPARE(errorNumberOf([&] { rs.setAbsolutePosition(0); }), DbErrorNumber::InvalidArgument);
    QCOMPARE(rs.absolutePosition(), 2);

    rs.setFilter("FCODE", QString("c"));
    QCOMPARE(rs.absolutePosition(), 1); // positions count the rows the filter lets through
}

void tst_dbrecordset::filterByField()
{
    Recordset rs = threeRows();
    rs.moveLast();
    // Case and trailing blanks do not count, on either side.
    rs.setFilter("fcode", QString("B"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.absolutePosition(), 1); // a filter moves to its first row
    QCOMPARE(rs.text("FNAME"), QString("Banana"));
    rs.setFilter("FCODE", QString("c   "));
    QCOMPARE(namesToEnd(rs), QStringList({"Cherry"}));
    // Leading blanks do count.
    rs.setFilter("FCODE", QString(" C"));
    QVERIFY(rs.eof() && rs.bof());

    // A change made under the filter is kept when it is cleared.
    rs.setFilter("FCODE", QString("a"));
    rs.setValue("FNAME", QString("Apricot"));
    rs.clearFilter();
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(namesToEnd(rs), QStringList({"Apricot", "Banana", "Cherry"}));

    // A null field matches only a null value.
    rs.moveFirst();
    rs.setValue("FCODE", QVariant());
    rs.setFilter("FCODE", QVariant());
    QCOMPARE(namesToEnd(rs), QStringList({"Apricot"}));
    rs.setFilter("FCODE", QString(""));
    QCOMPARE(rs.recordCount(), 0);
}

void tst_dbrecordset::filterByPredicate()
{
    Recordset rs = threeRows();
    rs.setFilter([](const Recordset& r, const Recordset::Row& row) {
        return row[r.fieldIndex("fname")].toString().contains(QLatin1Char('e'));
    });
    QCOMPARE(namesToEnd(rs), QStringList({"Apple", "Cherry"}));
    // Rows appended later meet the filter too.
    rs.appendRow({QString("D"), QString("Date")});
    rs.appendRow({QString("F"), QString("Fig")});
    QCOMPARE(rs.recordCount(), 3);
    rs.clearFilter();
    QCOMPARE(rs.recordCount(), 5);
}

void tst_dbrecordset::addNewOnAnUnconnectedRecordset()
{
    // Built field by field, as the code-table windows build their work recordset.
    Recordset rs;
    rs.appendField("Freasoncd");
    rs.appendField("Fdescpn");
    QVERIFY(rs.bof() && rs.eof());

    rs.addNew();
    rs.setValue("FREASONCD", QString("EN"));
    rs.setValue("fdescpn", QString("English"));
    rs.addNew();
    rs.setValue("Freasoncd", QString("HI"));
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.absolutePosition(), 2);
    QCOMPARE(rs.text("Fdescpn"), QString()); // a field not set is null
    QVERIFY(rs.isNull("Fdescpn"));

    // A field appended later is null in every row.
    rs.appendField("mode");
    rs.moveFirst();
    QVERIFY(rs.isNull("MODE"));
    rs.setValue("mode", QString("A"));
    QCOMPARE(rs.fieldNames(), QStringList({"Freasoncd", "Fdescpn", "mode"}));

    // A row added under a filter stays visible until the filter is set again.
    rs.setFilter("Freasoncd", QString("EN"));
    rs.addNew();
    rs.setValue("Freasoncd", QString("TA"));
    QCOMPARE(rs.recordCount(), 2);
    rs.setFilter("Freasoncd", QString("EN"));
    QCOMPARE(rs.recordCount(), 1);
    rs.clearFilter();
    QCOMPARE(rs.recordCount(), 3);
}

void tst_dbrecordset::deleteCurrentKeepsTheDeletedRowCurrent()
{
    Recordset rs = threeRows();
    rs.moveNext();
    rs.deleteCurrent(); // Banana
    QVERIFY(!rs.bof() && !rs.eof());
    QCOMPARE(errorNumberOf([&] { rs.text("FNAME"); }), DbErrorNumber::NoCurrentRecord);
    QCOMPARE(errorNumberOf([&] { rs.deleteCurrent(); }), DbErrorNumber::NoCurrentRecord);
    QCOMPARE(rs.recordCount(), 2);
    rs.moveNext(); // to the row that followed the deleted one
    QCOMPARE(rs.text("FNAME"), QString("Cherry"));

    rs = threeRows();
    rs.moveNext();
    rs.deleteCurrent();
    rs.movePrevious(); // to the row before the deleted one
    QCOMPARE(rs.text("FNAME"), QString("Apple"));

    rs = threeRows();
    rs.moveLast();
    rs.deleteCurrent();
    QVERIFY(!rs.eof()); // still on the deleted last row
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(rs.rows().size(), 2);

    rs = threeRows();
    rs.deleteCurrent();
    rs.movePrevious();
    QVERIFY(rs.bof());
}

void tst_dbrecordset::insertRowAtAnIndex()
{
    Recordset rs = threeRows();
    rs.moveLast();
    rs.insertRow(1, {QString("B"), QString("Blueberry")});
    rs.insertRow(4, {QString("D")});
    QCOMPARE(rs.absolutePosition(), 1);
    QStringList codes;
    for (; !rs.eof(); rs.moveNext())
        codes << rs.text("FCODE") + rs.text("FNAME").left(2);
    QCOMPARE(codes, QStringList({"AAp", "BBl", "b  Ba", "CCh", "D"}));
    QCOMPARE(errorNumberOf([&] { rs.insertRow(6, {QString("E")}); }), DbErrorNumber::InvalidArgument);
}

// Under a filter an inserted row is visible only when the filter keeps it, and the visible rows after it
// keep their order; clearing the filter shows every row in place.
void tst_dbrecordset::insertRowUnderAFilter()
{
    Recordset rs = threeRows();
    rs.setFilter("FCODE", QString("B"));
    const int before = rs.recordCount();
    rs.insertRow(0, {QString("B"), QString("First")});
    rs.insertRow(2, {QString("Z"), QString("Hidden")});
    QCOMPARE(rs.recordCount(), before + 1);
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(rs.text("FNAME"), QString("First"));
    rs.clearFilter();
    QStringList codes;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        codes << rs.text("FCODE");
    QCOMPARE(codes.size(), 5);
    QCOMPARE(codes.at(0), QString("B"));
    QCOMPARE(codes.at(2), QString("Z"));
}

void tst_dbrecordset::deleteEveryRowInALoop()
{
    Recordset rs = threeRows();
    while (!rs.eof()) {
        rs.deleteCurrent();
        rs.moveNext();
    }
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.bof() && rs.eof());
    QVERIFY(rs.rows().isEmpty());
}

void tst_dbrecordset::deleteUnderAFilter()
{
    Recordset rs = threeRows();
    rs.setFilter("FCODE", QString("b"));
    rs.deleteCurrent();
    rs.clearFilter();
    QCOMPARE(namesToEnd(rs), QStringList({"Apple", "Cherry"}));
}

void tst_dbrecordset::fieldNamesWithoutRegardToCase()
{
    Recordset rs = threeRows();
    QCOMPARE(rs.fieldIndex("fName"), 1);
    QVERIFY(rs.hasField("FCODE"));
    QCOMPARE(rs.value("fname").toString(), QString("Apple"));
    rs.setValue("fNaMe", QString("Avocado"));
    QCOMPARE(rs.text("FNAME"), QString("Avocado"));
}

void tst_dbrecordset::unknownFieldIsAnError()
{
    Recordset rs = threeRows();
    QCOMPARE(rs.fieldIndex("FNOPE"), -1);
    QVERIFY(!rs.hasField("FNOPE"));
    QCOMPARE(errorNumberOf([&] { rs.value("FNOPE"); }), DbErrorNumber::ItemNotFound);
    QCOMPARE(errorNumberOf([&] { rs.value(2); }), DbErrorNumber::ItemNotFound);
    QCOMPARE(errorNumberOf([&] { rs.setValue("FNOPE", 1); }), DbErrorNumber::ItemNotFound);
    QCOMPARE(errorNumberOf([&] { rs.setFilter("FNOPE", 1); }), DbErrorNumber::ItemNotFound);
    // Also on an empty recordset: the field is looked up before the row.
    Recordset empty({"FCODE"});
    QCOMPARE(errorNumberOf([&] { empty.value("FNOPE"); }), DbErrorNumber::ItemNotFound);
}

void tst_dbrecordset::nullReadsAsEmptyAndZero()
{
    Recordset rs({"F"});
    rs.addNew();
    QCOMPARE(rs.text("F"), QString(""));
    QCOMPARE(rs.integer("F"), 0);
    QCOMPARE(rs.number("F"), 0.0);
    QCOMPARE(rs.money("F"), Money());
    QVERIFY(!rs.dateTime("F").isValid());
    QVERIFY(!rs.date("F").isValid());
    rs.setValue("F", QString(""));
    QVERIFY(!rs.isNull("F"));
    QCOMPARE(rs.integer("F"), 0);
    rs.setValue("F", QString(" 42 "));
    QCOMPARE(rs.integer("F"), 42);
    QCOMPARE(rs.money("F"), Money::fromPaise(4200));
}

void tst_dbrecordset::queriedRows()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)"),
                                                ColumnDef::parse("FAMT DECIMAL(10,2)"),
                                                ColumnDef::parse("FDOI DATETIME")}));

    Recordset empty = db->query("SELECT FCODE FROM T");
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.fieldCount(), 1);
    QVERIFY(db->scalar("SELECT FCODE FROM T").isNull());

    db->execute("INSERT INTO T (FCODE, FAMT, FDOI) VALUES (?, ?, ?)", {QString("A"), QVariant(), QVariant()});
    db->execute("INSERT INTO T (FCODE, FAMT, FDOI) VALUES (?, ?, ?)",
                {QString("B"), QVariant::fromValue(Money::fromPaise(705)),
                 QDateTime(QDate(2024, 3, 5), QTime(9, 15))});
    Recordset rs = db->query("SELECT FCODE, FAMT, FDOI FROM T ORDER BY FCODE");
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(rs.text("fcode"), QString("A"));
    QCOMPARE(rs.text("FAMT"), QString(""));
    QCOMPARE(rs.money("FAMT"), Money());
    QCOMPARE(rs.text("FDOI"), QString(""));
    rs.moveNext();
    QCOMPARE(rs.money("famt"), Money::fromPaise(705));
    QCOMPARE(rs.dateTime("FDOI"), QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    QCOMPARE(rs.value("FDOI").metaType().id(), int(QMetaType::QDateTime));
    QCOMPARE(rs.text("FDOI"), QString("05/03/2024"));
    rs.moveNext();
    QVERIFY(rs.eof());
}

QTEST_MAIN(tst_dbrecordset)
#include "tst_dbrecordset.moc"
