// One table of statements run on every backend against the same small fixture: each case must give the
// same rows (or the same classified error) on each, so statements written once behave alike everywhere.

#include "Connection.h"
#include "DbErrorOf.h"
#include "SqlValue.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

#include <functional>
#include <map>

namespace
{

using SqlText = std::function<QString(const Dialect&)>;

// The text is a function of the dialect and is made only when the statement runs, so one entry can
// serve backends that spell a date sum or a pattern differently. The values in params are bound to
// the ? marks in the order the marks stand in the finished text, including those inside a
// dialect's fragment.
struct Statement {
    SqlText sql;
    QVariantList params;
};

// Writing {} for query leaves it empty, so only the changes run and the expected rows are an empty
// list. Rows are compared in order, so a query that gives several differing rows needs an ORDER BY
// that settles their order on every backend.
struct Case {
    const char* name;
    QList<Statement> changes; // run first, inside a transaction that is rolled back afterwards
    std::optional<Statement> query;
    QList<QStringList> rows;  // the query's rows, each value in canonical text
    // Zero means that nothing may fail. With a number here the rows stay empty, because the error
    // is thrown before they are read.
    long error = 0;           // the error the changes (or the query) must fail with
    // It applies to the numeric columns of the whole row, not only to amounts: the FDAYS value
    // 9999 is then expected as "9999.00".
    bool moneyValues = false; // numbers read as money ("12.50")
};

// The lambda keeps the pointer, not a copy of the text, so the argument must live as long as the
// table of cases, as a string literal does. The text is read as Latin-1; names with accents are
// therefore bound as values and not written into the SQL.
SqlText sql(const char* text)
{
    return [text](const Dialect&) { return QString::fromLatin1(text); };
}

QVariant money(qint64 paise)
{
    return QVariant::fromValue(Money::fromPaise(paise));
}

// Left without a time it gives midnight, but still as a QDateTime: at(2024, 3, 11) is 2024-03-11
// 00:00:00. The fixture also puts plain QDate values into FDOI, to show that both are stored
// alike.
QVariant at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// The truncation cases lean on these widths: "ABCDE" is one character too long for FCODE, and
// 10000 one digit too long for FDAYS. The order matters too, since catalogue() expects the names
// back in this sequence.
const QList<ColumnDef>& fixtureColumns()
{
    static const QList<ColumnDef> columns{
        ColumnDef::parse("FCODE VARCHAR(4)"),   ColumnDef::parse("FNAME VARCHAR(20)"),
        ColumnDef::parse("FAMT DECIMAL(10,2)"), ColumnDef::parse("FDAYS DECIMAL(4)"),
        ColumnDef::parse("FDOI DATETIME"),      ColumnDef::parse("FDATE DATE")};
    return columns;
}

// The fixture: codes that differ only in case and trailing blanks, names with apostrophes and wildcard
// characters, amounts that do not add up exactly in binary, and dates around the ends of a range.
QList<QVariantList> fixtureRows()
{
    const QVariant null;
    // Many cases count on exactly these seven rows. The codes "ab" and "AB " are equal to the
    // database, so there are six distinct codes, and the amounts 0.10, 0.20 and -0.30 add up to
    // zero. A row added or changed here alters the expected rows of ranges, counts and orderings
    // further down.
    return {
        {QString("ab"), QString("Alpha"), money(10), 1, QDate(2024, 3, 10), QDate(2024, 3, 10)},
        {QString("AB "), QString("alphabet"), money(20), 2, QDate(2024, 3, 20), null},
        {QString("CD"), QString("O'BRIEN"), money(-30), null, at(2024, 3, 20, 10, 30), null},
        {QString("x"), QString("x' OR '1'='1"), money(1250), 3, null, null},
        {QString("EF"), QString("a_c"), null, 4, at(2024, 3, 9, 23, 59, 59), null},
        {QString("GH"), QString("abc"), money(99999999), null, at(2024, 3, 11), null},
        {QString("IJ"), QString("a\\c"), null, null, null, null},
    };
}

// Backends may hand back the same value in different types, so values are compared as text in one
// fixed form. What should stay visible, such as a date with or without a time, is kept distinct.
QString canonical(const QVariant& v, bool asMoney)
{
    // Asked before the type, because a null can still carry one and would otherwise be written as
    // a zero or an empty text.
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        // A date-and-time keeps its midnight in the text, while a plain date has none. So
        // "2024-03-10 00:00:00" for FDOI and "2024-03-10" for FDATE also check which type came
        // back.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        if (asMoney)
            return Money::fromVariant(v).toString();
        // Whole numbers are written without a fraction, the same form the trimming below gives a
        // double: a count of 2 is "2" either way.
        if (v.metaType().id() != QMetaType::Double)
            return QString::number(v.toLongLong());
        {
            // Six fixed decimals guarantee a point in the text, so the loop that drops zeros stops
            // there and leaves the whole part alone: 100 becomes "100.000000", then "100.", then
            // "100", and 12.5 becomes "12.5".
            QString text = QString::number(v.toDouble(), 'f', 6);
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
            // A tiny negative remainder such as -0.0000001 prints as "-0.000000" and is trimmed to
            // "-0", which must compare equal to zero.
            return text == QLatin1String("-0") ? QStringLiteral("0") : text;
        }
    default:
        // Text is passed on untouched, so a difference in letter case or a trailing blank left in
        // a stored code shows up as a failed comparison.
        return v.toString();
    }
}

// Reading moves the recordset's own position, which is why it is taken by a non-const reference;
// it stands at the end afterwards. An empty result gives an empty list, which is what a case
// expecting no rows compares with.
QList<QStringList> canonicalRows(Recordset& rs, bool asMoney)
{
    QList<QStringList> rows;
    for (rs.clearFilter(); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << canonical(rs.value(i), asMoney);
        rows << row;
    }
    return rows;
}

// Names beginning with accented capitals, digits and punctuation.
QList<Statement> oddlyNamed()
{
    // The names are bound as UTF-8, so the compiler must encode these narrow literals as UTF-8 as
    // well. All six rows share the code Q and go in as a case's changes, so they are gone again
    // when that case's transaction is dropped.
    QList<Statement> inserts;
    for (const char* name :
         {"\u00c7A VA \u00c9T\u00c9", "(500) DAYS", "007 SPECTRE", "[REC]", "\u00c1LA", "@HOME"})
        inserts << Statement{sql("INSERT INTO T (FCODE, FNAME) VALUES ('Q', ?)"), {QString::fromUtf8(name)}};
    return inserts;
}

// The list is built on the first call and kept, and both the data function and the test index into
// it. An index made by one is therefore valid in the other.
const QList<Case>& cases()
{
    using namespace DbErrorNumber;
    // Exactly as long as FNAME allows. It is accepted as it stands, and with one "X" added, 21
    // characters, it must be refused.
    const QString name20 = QString(20, QLatin1Char('n'));
    static const QList<Case> all{
        // ---- codes compare without regard to case and trailing blanks
        {"equal ignores case and trailing blanks",
         {},
         Statement{sql("SELECT FNAME FROM T WHERE FCODE = ? ORDER BY FNAME"), {QString("aB   ")}},
         {{"Alpha"}, {"alphabet"}}},
        {"IN list ignores case and trailing blanks",
         {},
         Statement{sql("SELECT FNAME FROM T WHERE FCODE IN (?, ?) ORDER BY FNAME"),
                   {QString("AB"), QString("cd ")}},
         {{"Alpha"}, {"alphabet"}, {"O'BRIEN"}}},
        {"GROUP BY puts ab and AB together",
         {},
         Statement{sql("SELECT UPPER(FCODE) AS C, COUNT(*) AS N FROM T GROUP BY FCODE ORDER BY UPPER(FCODE)"),
                   {}},
         {{"AB", "2"}, {"CD", "1"}, {"EF", "1"}, {"GH", "1"}, {"IJ", "1"}, {"X", "1"}}},
        {"DISTINCT counts ab and AB once",
         {},
         Statement{sql("SELECT COUNT(DISTINCT FCODE) AS N FROM T"), {}},
         {{"6"}}},
        {"ORDER BY ignores case",
         {},
         Statement{sql("SELECT FNAME FROM T WHERE FNAME IN (?, ?, ?) ORDER BY FNAME DESC"),
                   {QString("abc"), QString("Alpha"), QString("alphabet")}},
         {{"alphabet"}, {"Alpha"}, {"abc"}}},
        {"a column kept from its index still ignores case",
         {},
         Statement{[](const Dialect& d) {
                       // The wrapped column must still compare as the bare one does, so "aB" has
                       // to find both "ab" and "AB".
                       return "SELECT FNAME FROM T WHERE " + d.notIndexed("FCODE") + " = ? ORDER BY FNAME";
                   },
                   {QString("aB")}},
         {{"Alpha"}, {"alphabet"}}},
        {"a stored code is trimmed of trailing blanks",
         {},
         Statement{sql("SELECT FCODE FROM T WHERE FNAME = ?"), {QString("alphabet")}},
         {{"AB"}}},

        // ---- pattern matching
        {"like with % ignores case",
         {},
         Statement{[](const Dialect& d) {
                       // The fragment that like() returns brings its own ? mark, so the pattern is
                       // the one value bound here.
                       return "SELECT FNAME FROM T WHERE " + d.like("FNAME") + " ORDER BY FNAME";
                   },
                   {QString("ALP%")}},
         {{"Alpha"}, {"alphabet"}}},
        {"like with _ matches one character",
         {},
         Statement{[](const Dialect& d) {
                       // The underscore in the pattern stands for one character, whatever it is:
                       // "A_C" finds the stored "a_c", "abc" and "a\c", listed by their codes EF,
                       // GH and IJ.
                       return "SELECT FNAME FROM T WHERE " + d.like("FNAME") + " ORDER BY FCODE";
                   },
                   {QString("A_C")}},
         {{"a_c"}, {"abc"}, {"a\\c"}}},
        {"like treats a backslash as a plain character",
         {},
         Statement{[](const Dialect& d) { return "SELECT FNAME FROM T WHERE " + d.like("FNAME"); },
                   {QString("a\\c")}},
         {{"a\\c"}}},
        {"like on a code column",
         {},
         Statement{[](const Dialect& d) { return "SELECT COUNT(*) AS N FROM T WHERE " + d.like("FCODE"); },
                   {QString("a%")}},
         {{"2"}}},

        // ---- values holding apostrophes are stored and searched literally
        {"apostrophe compared literally",
         {},
         Statement{sql("SELECT FCODE FROM T WHERE FNAME = ?"), {QString("o'brien")}},
         {{"CD"}}},
        {"injection text matches only itself",
         {},
         Statement{sql("SELECT FCODE FROM T WHERE FNAME = ?"), {QString("x' OR '1'='1")}},
         {{"x"}}},
        {"injection text in a pattern matches nothing",
         {},
         Statement{[](const Dialect& d) { return "SELECT FCODE FROM T WHERE " + d.like("FNAME"); },
                   {QString("%' OR '1'='1' OR FNAME LIKE '")}},
         {}},
        {"apostrophes stored as typed",
         {Statement{sql("INSERT INTO T (FCODE, FNAME) VALUES (?, ?)"),
                    {QString("Q'"), QString("'; DROP TABLE T; --")}}},
         Statement{sql("SELECT FCODE, FNAME FROM T WHERE FCODE = ?"), {QString("q'")}},
         {{"Q'", "'; DROP TABLE T; --"}}},

        // ---- declared widths and precisions
        {"over-long insert is truncation",
         {Statement{sql("INSERT INTO T (FCODE) VALUES (?)"), {QString("ABCDE")}}},
         {},
         {},
         DataTruncated},
        {"over-long update is truncation",
         {Statement{sql("UPDATE T SET FNAME = ? WHERE FCODE = ?"), {name20 + "X", QString("CD")}}},
         {},
         {},
         DataTruncated},
        {"exact widths are accepted",
         {Statement{sql("INSERT INTO T (FCODE, FNAME, FAMT, FDAYS) VALUES (?, ?, ?, ?)"),
                    {QString("WXYZ"), name20, money(9999999999), 9999}}},
         Statement{sql("SELECT FNAME, FAMT, FDAYS FROM T WHERE FCODE = ?"), {QString("wxyz")}},
         {{name20, "99999999.99", "9999.00"}},
         0,
         true},
        {"trailing blanks beyond the width are not counted",
         {Statement{sql("INSERT INTO T (FCODE) VALUES (?)"), {QString("WXYZ   ")}}},
         Statement{sql("SELECT COUNT(*) AS N FROM T WHERE FCODE = ?"), {QString("WXYZ")}},
         {{"1"}}},
        {"decimal overflow is truncation",
         {Statement{sql("INSERT INTO T (FCODE, FAMT) VALUES (?, ?)"), {QString("Z"), money(10000000000)}}},
         {},
         {},
         DataTruncated},
        {"negative decimal overflow is truncation",
         {Statement{sql("UPDATE T SET FAMT = ? WHERE FCODE = ?"), {money(-10000000000), QString("CD")}}},
         {},
         {},
         DataTruncated},
        {"whole-number decimal overflow is truncation",
         {Statement{sql("UPDATE T SET FDAYS = ? WHERE FCODE = ?"), {10000, QString("CD")}}},
         {},
         {},
         DataTruncated},

        // ---- money
        {"money sums exactly",
         {},
         Statement{sql("SELECT SUM(FAMT) AS S FROM T WHERE FCODE IN (?, ?)"), {QString("ab"), QString("CD")}},
         {{"0.00"}},
         0,
         true},
        {"12.5 reads as 12.50",
         {},
         Statement{sql("SELECT FAMT FROM T WHERE FCODE = ?"), {QString("X")}},
         {{"12.50"}},
         0,
         true},
        {"money compared in SQL",
         {},
         Statement{sql("SELECT FCODE FROM T WHERE FAMT = ?"), {money(1250)}},
         {{"x"}}},
        {"whole number as text is cut, not rounded",
         {},
         Statement{[](const Dialect& d) {
                       // The amount is 12.50, so cutting gives "12" where rounding half up would
                       // give "13".
                       return "SELECT " + d.wholeNumberText("FAMT") + " AS W FROM T WHERE FCODE = ?";
                   },
                   {QString("x")}},
         {{"12"}}},

        // ---- dates
        {"a date is stored at midnight",
         {},
         Statement{sql("SELECT FDOI, FDATE FROM T WHERE FNAME = ?"), {QString("Alpha")}},
         {{"2024-03-10 00:00:00", "2024-03-10"}}},
        {"an empty date is stored as null",
         {Statement{sql("UPDATE T SET FDOI = ?, FDATE = ? WHERE FCODE = ?"),
                    {QDate(), QDateTime(), QString("ab")}}},
         Statement{sql("SELECT FDOI, FDATE FROM T WHERE FNAME = ?"), {QString("Alpha")}},
         {{"NULL", "NULL"}}},
        {"a date compares equal to its midnight",
         {},
         Statement{sql("SELECT FCODE FROM T WHERE FDOI = ? AND FDATE = ?"),
                   {QDate(2024, 3, 10), QDate(2024, 3, 10)}},
         {{"ab"}}},
        {"BETWEEN two dates includes midnight of the end date only",
         {},
         Statement{sql("SELECT FNAME FROM T WHERE FDOI BETWEEN ? AND ? ORDER BY FDOI"),
                   {QDate(2024, 3, 10), QDate(2024, 3, 20)}},
         {{"Alpha"}, {"abc"}, {"alphabet"}}},
        {"date only",
         {},
         Statement{[](const Dialect& d) {
                       // Two rows fall on 20 March, one at midnight and one at 10:30. Both must
                       // match the bound date and both must read as midnight, still as a
                       // date-and-time.
                       return "SELECT " + d.dateOnly("FDOI") + " AS D FROM T WHERE " + d.dateOnly("FDOI") +
                              " = ? ORDER BY FNAME";
                   },
                   {QDate(2024, 3, 20)}},
         {{"2024-03-20 00:00:00"}, {"2024-03-20 00:00:00"}}},
        {"days between counts date boundaries",
         {},
         Statement{[](const Dialect& d) {
                       // From 9 March 23:59:59 to 25 March is 15 days and one second, yet 16
                       // midnights are crossed, so 16 is expected, and -16 with the arguments
                       // swapped. The marks take the two dates first and the code last, as they
                       // stand in the text.
                       return "SELECT " + d.daysBetween("FDOI", "?") + " AS N, " +
                              d.daysBetween("?", "FDOI") + " AS M FROM T WHERE FCODE = ?";
                   },
                   {QDate(2024, 3, 25), QDate(2024, 3, 25), QString("EF")}},
         {{"16", "-16"}}},
        {"days between two bound dates",
         {},
         Statement{[](const Dialect& d) { return "SELECT " + d.daysBetween("?", "?") + " AS N"; },
                   {at(2024, 2, 28, 23, 0), QDate(2024, 3, 1)}},
         {{"2"}}},
        {"add days to a column",
         {},
         Statement{[](const Dialect& d) {
                       // The time of day is kept and February 2024 has 29 days: 9 March 23:59:59
                       // less 10 days is 28 February 23:59:59. The second sum takes its 4 days
                       // from the row's own FDAYS.
                       return "SELECT " + d.addDays("FDOI", "?") + " AS A, " + d.addDays("FDOI", "FDAYS") +
                              " AS B FROM T WHERE FCODE = ?";
                   },
                   {-10, QString("ef")}},
         {{"2024-02-28 23:59:59", "2024-03-13 23:59:59"}}},
        {"add days to a bound date",
         {},
         Statement{[](const Dialect& d) { return "SELECT " + d.addDays("?", "?") + " AS A"; },
                   {QDate(2024, 2, 28), 2}},
         {{"2024-03-01 00:00:00"}}},
        {"add days in a condition",
         {},
         Statement{[](const Dialect& d) {
                       // EF gives 13 March 23:59:59, which is later than the bound midnight, and
                       // AB gives 22 March; "ab" reaches only 11 March. Rows with a null date or a
                       // null number of days give null and drop out.
                       return "SELECT FNAME FROM T WHERE " + d.addDays("FDOI", "FDAYS") +
                              " > ? ORDER BY FNAME";
                   },
                   {QDate(2024, 3, 13)}},
         {{"a_c"}, {"alphabet"}}},

        // ---- ordering, limits, joining
        {"nulls last ascending",
         {},
         Statement{[](const Dialect& d) {
                       // SQLite sorts nulls first in ascending order and PostgreSQL sorts them
                       // last, so the dialect has to settle it. EF and IJ have no amount and end
                       // the list, ordered between themselves by code.
                       return "SELECT FCODE FROM T ORDER BY " + d.orderNullsLast("FAMT", false) + ", FCODE";
                   },
                   {}},
         {{"CD"}, {"ab"}, {"AB"}, {"x"}, {"GH"}, {"EF"}, {"IJ"}}},
        {"nulls last descending",
         {},
         Statement{[](const Dialect& d) {
                       // Here the defaults are the other way round: PostgreSQL would put nulls
                       // first when descending. The values 4, 3, 2 and 1 lead, and the three rows
                       // without days follow by code.
                       return "SELECT FCODE FROM T ORDER BY " + d.orderNullsLast("FDAYS", true) + ", FCODE";
                   },
                   {}},
         {{"EF"}, {"x"}, {"AB"}, {"ab"}, {"CD"}, {"GH"}, {"IJ"}}},
        {"limit",
         {},
         Statement{[](const Dialect& d) { return "SELECT FCODE FROM T ORDER BY FCODE DESC" + d.limit(2); },
                   {}},
         {{"x"}, {"IJ"}}},
        {"concat of columns and a bound text",
         {},
         Statement{[](const Dialect& d) {
                       return "SELECT " + d.concat({"FCODE", "?", "FNAME"}) + " AS J FROM T WHERE FCODE = ?";
                   },
                   {QString("/"), QString("cd")}},
         {{"CD/O'BRIEN"}}},
        {"concat with a null gives null",
         {},
         Statement{[](const Dialect& d) {
                       // EF has a name but no amount, and one null part must make the whole joined
                       // text null and not leave "EF".
                       return "SELECT " + d.concat({"FCODE", "FAMT"}) + " AS J FROM T WHERE FCODE = ?";
                   },
                   {QString("EF")}},
         {{"NULL"}}},
        {"concat compares without regard to case",
         {},
         Statement{[](const Dialect& d) {
                       return "SELECT FCODE FROM T WHERE " + d.concat({"FCODE", "FNAME"}) + " = ?";
                   },
                   {QString("CDo'brien")}},
         {{"CD"}}},
        {"an expression made case-insensitive",
         {},
         Statement{[](const Dialect& d) {
                       // In SQLite a function's result does not carry the collation of the column
                       // inside it, so the expression has to be given the comparison explicitly.
                       // The whole text must match: "ALPHA" finds "Alpha" and not "alphabet".
                       return "SELECT FCODE FROM T WHERE " + d.caseInsensitive("COALESCE(FNAME, '')") +
                              " = ?";
                   },
                   {QString("ALPHA")}},
         {{"ab"}}},
        {"a column compared by its exact text, and without regard to case again",
         {},
         Statement{[](const Dialect& d) {
                       // The first condition must take "ab" and leave "AB" out, while the second
                       // wraps the same exact text and must find "CD" from "cd". Ordered by exact
                       // text, capitals come before small letters, so CD leads.
                       return "SELECT FCODE FROM T WHERE " + d.exactText("FCODE") + " = ? OR " +
                              d.caseInsensitive(d.exactText("FCODE")) + " = ? ORDER BY " +
                              d.exactText("FCODE");
                   },
                   {QString("ab"), QString("cd")}},
         {{"CD"}, {"ab"}}},

        // ---- ranges of names and codes compare as the embedded database orders them: character codes
        // after folding the ASCII capitals, so digits and some punctuation fall inside a range of digits
        // to letters, and accented capitals after every ASCII letter
        {"a name range from 0000000 to ZZZZZZZ",
         oddlyNamed(),
         Statement{[](const Dialect& d) {
                       // Of the thirteen names ten lie inside. The "(" of "(500) DAYS" comes
                       // before "0", and the two accented names come after "z". "[REC]" is inside
                       // because letters are compared in their small form, and "[" comes before
                       // "a". For the same reason "a\c" and "a_c" come before "abc".
                       return "SELECT FNAME FROM T WHERE " + d.textBetween("FNAME") + " ORDER BY " +
                              d.textOrderKey("FNAME");
                   },
                   {QString("0000000"), QString("ZZZZZZZ")}},
         {{"007 SPECTRE"},
          {"@HOME"},
          {"[REC]"},
          {"a\\c"},
          {"a_c"},
          {"abc"},
          {"Alpha"},
          {"alphabet"},
          {"O'BRIEN"},
          {"x' OR '1'='1"}}},
        {"a name range of one letter, in either case",
         oddlyNamed(),
         Statement{[](const Dialect& d) {
                       return "SELECT FNAME FROM T WHERE " + d.textBetween("FNAME") + " ORDER BY " +
                              d.textOrderKey("FNAME");
                   },
                   {QString("a"), QString("B")}},
         {{"a\\c"}, {"a_c"}, {"abc"}, {"Alpha"}, {"alphabet"}}},
        {"names past Z are the accented ones",
         oddlyNamed(),
         Statement{[](const Dialect& d) {
                       return "SELECT FNAME FROM T WHERE " + d.textCompared("FNAME", ">") + " ORDER BY " +
                              d.textOrderKey("FNAME");
                   },
                   {QString("Z")}},
         {{QString::fromUtf8("\u00c1LA")}, {QString::fromUtf8("\u00c7A VA \u00c9T\u00c9")}}},
        {"a code range ends at its upper bound, in either case",
         {},
         Statement{[](const Dialect& d) {
                       // Both bounds belong to the range: "cd" as the upper one still takes in the
                       // code "CD", and EF is the first code left out.
                       return "SELECT FNAME FROM T WHERE " + d.textCompared("FCODE", ">=") + " AND " +
                              d.textCompared("FCODE", "<=") + " ORDER BY " + d.textOrderKey("FNAME");
                   },
                   {QString("AB"), QString("cd")}},
         {{"Alpha"}, {"alphabet"}, {"O'BRIEN"}}},
    };
    return all;
}

} // namespace

// Each backend has one connection, filled once and shared by all the tests here. Qt Test runs the
// slots in the order they are declared, each once for every row of its _data function. The cases
// leave the fixture as they found it, but catalogue() and schemaStatements() leave a table or
// indexes behind. catalogue() could not run twice on one connection, since it creates U without
// dropping it.
class tst_dbcases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameRowsOnEveryBackend_data();
    void sameRowsOnEveryBackend();
    void serverNowIsTheClock_data() { TestDatabase::addBackendRows(); }
    void serverNowIsTheClock();
    void catalogue_data() { TestDatabase::addBackendRows(); }
    void catalogue();
    void schemaStatements_data() { TestDatabase::addBackendRows(); }
    void schemaStatements();

private:
    // The reference points to a connection the map owns, and stays good until cleanupTestCase()
    // clears the map.
    Connection& connection(Backend backend);

    // Declared before the connections, and so destroyed after them, because they are opened with
    // this environment's folder.
    std::unique_ptr<TestEnv> m_env;
    std::map<Backend, std::unique_ptr<Connection>> m_connections;
};

void tst_dbcases::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void tst_dbcases::cleanupTestCase()
{
    // The connections close first, while the environment whose folder they were given still
    // exists.
    m_connections.clear();
    m_env.reset();
}

Connection& tst_dbcases::connection(Backend backend)
{
    // The first use of a backend adds an empty pointer to the map, which the test below then
    // fills; later calls find the connection ready.
    auto& c = m_connections[backend];
    if (!c) {
        c = TestDatabase::fresh(backend, m_env->folder());
        c->execute(c->dialect().createTable("T", fixtureColumns()));
        // The values of a row stand in the same order as the column names in the INSERT. These
        // rows are written before a case opens its transaction, so rolling that back does not
        // remove them.
        for (const QVariantList& row : fixtureRows())
            c->execute("INSERT INTO T (FCODE, FNAME, FAMT, FDAYS, FDOI, FDATE) VALUES (?, ?, ?, ?, ?, ?)",
                       row);
    }
    return *c;
}

void tst_dbcases::sameRowsOnEveryBackend_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("index");
    // Only the backends that can be used here get rows. The index stands for the case, so Case
    // itself need not be known to Qt's meta-type system.
    for (Backend b : TestDatabase::availableBackends()) {
        for (int i = 0; i < cases().size(); ++i)
            QTest::addRow("%s: %s", TestDatabase::backendName(b), cases()[i].name) << b << i;
    }
}

void tst_dbcases::sameRowsOnEveryBackend()
{
    QFETCH(Backend, backend);
    QFETCH(int, index);
    const Case& c = cases()[index];
    Connection& db = connection(backend);

    long error = 0;
    QList<QStringList> rows;
    try {
        // Declared inside the try block, so that when a statement throws, the transaction is
        // already undone by the time the catch block runs and the shared connection is ready for
        // the next case.
        Transaction transaction(db);
        for (const Statement& s : c.changes)
            db.execute(s.sql(db.dialect()), s.params);
        if (c.query) {
            Recordset rs = db.query(c.query->sql(db.dialect()), c.query->params);
            rows = canonicalRows(rs, c.moneyValues);
        }
        // Dropped without commit: the fixture stays as it was for the next case.
    } catch (const DbError& e) {
        error = e.number();
        // An expected failure passes quietly; only a surprising one has its text written out,
        // since the comparison below would show just the two numbers.
        if (error != c.error)
            qWarning() << e.numberAndText();
    }
    // Compared before the rows: a failed comparison ends the test, so an unexpected error is
    // reported as such and not as missing rows.
    QCOMPARE(error, c.error);
    QCOMPARE(rows, c.rows);
}

void tst_dbcases::serverNowIsTheClock()
{
    QFETCH(Backend, backend);
    Connection& db = connection(backend);
    // Two seconds of slack on either side allow for a server time cut to whole seconds. A server
    // answering 10:00:05 to a call made at 10:00:05.400 would otherwise seem to be early.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QVariant v = db.scalar("SELECT " + db.dialect().serverNow() + " AS N");
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);
    const QDateTime now = SqlValue::toDateTime(v);
    QVERIFY2(now >= before && now <= after, qPrintable(now.toString(Qt::ISODate)));
    // The range check works on a converted value, so the type is asked separately here, on the
    // value as the query returned it.
    QCOMPARE(db.query("SELECT " + db.dialect().serverNow() + " AS N").value("N").metaType().id(),
             int(QMetaType::QDateTime));
}

void tst_dbcases::catalogue()
{
    QFETCH(Backend, backend);
    Connection& db = connection(backend);
    const Dialect& d = db.dialect();
    // The table was created as "T" and is looked up as "t": the catalogue queries must ignore the
    // case of a table's name.
    QVERIFY(!db.query(d.tableExists(), {QString("t")}).isEmpty());
    QVERIFY(db.query(d.tableExists(), {QString("NOPE")}).isEmpty());

    Recordset columns = db.query(d.columnsOfTable(), {QString("t")});
    QStringList names;
    // PostgreSQL folds unquoted names to small letters, so the names are raised to capitals before
    // they are compared.
    for (; !columns.eof(); columns.moveNext())
        names << columns.value(0).toString().toUpper();
    QCOMPARE(names, QStringList({"FCODE", "FNAME", "FAMT", "FDAYS", "FDOI", "FDATE"}));

    // A column added later comes last, enforced like the others.
    db.execute(d.createTable("U", {ColumnDef::parse("FA VARCHAR(2)"), ColumnDef::parse("FB DECIMAL(4)")}));
    db.execute("INSERT INTO U (FA) VALUES (?)", {QString("A")});
    db.execute(d.addColumn("U", ColumnDef::parse("FEXTRA VARCHAR(2)")));
    QCOMPARE(db.query(d.columnsOfTable(), {QString("u")}).recordCount(), 3);
    // The row inserted before the column existed must read as null in it.
    QVERIFY(db.query("SELECT FEXTRA FROM U").isNull("FEXTRA"));
    QCOMPARE(errorNumberOf([&] { db.execute("UPDATE U SET FEXTRA = ?", {QString("ABC")}); }),
             DbErrorNumber::DataTruncated);

    // Redefining a column: wider is accepted; narrower than the values held is truncation and changes
    // nothing. The embedded database cannot redefine a column and says so with an empty statement.
    const QString widen = d.alterColumn("U", ColumnDef::parse("FA VARCHAR(6)"));
    if (backend == Backend::Sqlite) {
        QVERIFY(widen.isEmpty());
    } else {
        db.execute(widen);
        db.execute("UPDATE U SET FA = ?", {QString("ABCDEF")});
        // FA now holds six characters, so a width of three must be refused. The read that follows
        // finds the value whole, and finds it by "abcdef", so the column still ignores case after
        // being redefined.
        QCOMPARE(errorNumberOf([&] { db.execute(d.alterColumn("U", ColumnDef::parse("FA VARCHAR(3)"))); }),
                 DbErrorNumber::DataTruncated);
        QCOMPARE(db.scalar("SELECT FA FROM U WHERE FA = ?", {QString("abcdef")}).toString(),
                 QString("ABCDEF"));
        db.execute("UPDATE U SET FB = ?", {9999});
        QCOMPARE(errorNumberOf([&] { db.execute(d.alterColumn("U", ColumnDef::parse("FB DECIMAL(3)"))); }),
                 DbErrorNumber::DataTruncated);
        // The refused change must have left 9999 in place. With two decimals added it reads as
        // 9999.00, which is 999900 in hundredths.
        db.execute(d.alterColumn("U", ColumnDef::parse("FB DECIMAL(12,2)")));
        QCOMPARE(Money::fromVariant(db.scalar("SELECT FB FROM U")), Money::fromPaise(999900));
    }
}

void tst_dbcases::schemaStatements()
{
    QFETCH(Backend, backend);
    Connection& db = connection(backend);
    const Dialect& d = db.dialect();

    // A temporary table: created anew each time, enforced like the others, seen by its connection only.
    const QList<ColumnDef> columns{ColumnDef::parse("FCODE VARCHAR(4)"),
                                   ColumnDef::parse("FAMT DECIMAL(10,2)")};
    // The second round finds the table of the first still there with one row in it, and the count
    // of 0 proves that it was made anew. The dialect may need several statements for this, and
    // they run in the order given.
    for (int round = 0; round < 2; ++round) {
        for (const QString& statement : d.createTempTable("TMPX", columns))
            db.execute(statement);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TMPX").toInt(), 0);
        db.execute("INSERT INTO TMPX (FCODE, FAMT) VALUES (?, ?)",
                   {QString("ab"), QVariant::fromValue(Money::fromPaise(5))});
    }
    QCOMPARE(db.scalar("SELECT FCODE FROM TMPX WHERE FCODE = ?", {QString("AB ")}).toString(), QString("ab"));
    QCOMPARE(errorNumberOf([&] { db.execute("INSERT INTO TMPX (FCODE) VALUES (?)", {QString("ABCDE")}); }),
             DbErrorNumber::DataTruncated);
    // A second connection with the same settings is a session of its own, and to it TMPX must be
    // an unknown table, so the query fails as a statement error.
    auto other = Connection::open(db.settings());
    QCOMPARE(errorNumberOf([&] { other->query("SELECT * FROM TMPX"); }), DbErrorNumber::StatementError);

    // Indexes: creating one again changes nothing; a table can be re-indexed.
    db.execute(d.createIndex("IX_T_FCODE", "T", {"FCODE"}, false));
    db.execute(d.createIndex("IX_T_FCODE", "T", {"FCODE"}, false));
    db.execute(d.createIndex("IX_T_FNAME_FDOI", "T", {"FNAME", "FDOI"}, false));
    db.execute(d.reindexTable("T"));
    // The fixture's "ab" and "AB " must both still be found by "AB" once the column is indexed and
    // the table re-indexed.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM T WHERE FCODE = ?", {QString("AB")}).toInt(), 2);
}

QTEST_MAIN(tst_dbcases)
#include "tst_dbcases.moc"
