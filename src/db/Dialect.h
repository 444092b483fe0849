#pragma once

#include "Backend.h"
#include "ColumnDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// Everything in which the two backends' SQL differs. Statement texts elsewhere use these pieces and are
// otherwise the same on both backends. Every value stays a bound parameter ("?"); a piece built from
// several expressions keeps them in the order of its arguments, so their "?" bind in that order.
class Dialect
{
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Backend backend);

    virtual Backend backend() const = 0;

    // ---- expressions
    // The server's current date and time.
    virtual QString serverNow() const = 0;
    // The date part of a DATETIME expression, at midnight.
    virtual QString dateOnly(const QString& expr) const = 0;
    // A DATETIME expression moved by a whole number of days (an expression or "?").
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    // Whole days from one DATETIME to another, counting date boundaries (later minus earlier is positive).
    virtual QString daysBetween(const QString& fromExpr, const QString& toExpr) const = 0;
    // A text expression that compares, groups and sorts without regard to case, as text columns do.
    // Needed where an expression is not a plain column (joined texts, COALESCE, TRIM, SUBSTR ...).
    virtual QString caseInsensitive(const QString& expr) const = 0;
    // A text expression that compares and groups by its characters exactly, a capital apart from its small
    // letter. The server hashes it without the collator, many times faster than a text column; values
    // equal under it are equal as the columns compare, so rows grouped by it may be matched as one.
    virtual QString exactText(const QString& expr) const = 0;
    // Text expressions joined; compares without regard to case. A null part gives null.
    QString concat(const QStringList& parts) const;
    // Case-insensitive pattern match of an expression against a "?" pattern ("%" and "_" wildcards).
    virtual QString like(const QString& expr) const = 0;
    // An ORDER BY item that puts nulls after the values.
    virtual QString orderNullsLast(const QString& expr, bool descending) const = 0;
    // An ORDER BY item that puts nulls before the values (the embedded database's own order).
    virtual QString orderNullsFirst(const QString& expr, bool descending) const = 0;
    // An ORDER BY key for names and codes that sorts alike on both backends, as the embedded database
    // sorts its text columns: character by character after folding the ASCII capitals, so that digits,
    // punctuation and letters keep their ASCII order.
    virtual QString textOrderKey(const QString& expr) const = 0;
    // An ascending textOrderKey with the nulls first, the reports' usual key for codes and names.
    QString textKeyNullsFirst(const QString& expr) const;
    // A name or code between two "?" bounds (both included), compared in textOrderKey's order, so that a
    // range gives the same rows on both backends. `expr` is a text column.
    virtual QString textBetween(const QString& expr) const = 0;
    // A name or code compared with one "?" by `op` ("<", "<=", ">", ">="), in textOrderKey's order.
    virtual QString textCompared(const QString& expr, const QString& op) const = 0;
    // Appended to a SELECT: at most n rows.
    QString limit(int rows) const;
    // Appended to a SELECT that reads a counter row inside a saving transaction.
    virtual QString forUpdate() const = 0;
    // Appended to a subquery that the planner must run once as written rather than merge into the query
    // around it (where merged, the server would run it once per outer row).
    virtual QString subqueryFence() const = 0;
    // A condition that the planner judges as a whole, as one that about half the rows meet, rather than from
    // its parts. The server multiplies the estimates of equalities on columns that go together (a ledger
    // row's disc and member beside its loan's) as if each were chance, expects a row or two where every
    // row meets them, and nests loops over that. The embedded database's statistics (those PRAGMA optimize
    // gathers) count an index's rows a key on average and judge no such condition: the condition as it is.
    // It still holds where the condition does.
    virtual QString judgedWhole(const QString& condition) const = 0;
    // A column in a condition that no index may serve. The embedded database knows an index's rows a key
    // on average alone (and nothing before its statistics are first gathered) and, among indexes that each
    // match one condition, may take one that matches many rows of the values at hand; the column so marked
    // leaves it the index meant. It still compares as the column does. The server plans from its
    // statistics: the column as it is.
    virtual QString notIndexed(const QString& column) const = 0;
    // A table in a FROM clause read whole in the order its rows lie on the disc, no index serving it: the
    // embedded database may otherwise walk an index that holds the columns of the conditions and look each
    // row up in the table. The server plans from its statistics: the table as it is.
    virtual QString inStoredOrder(const QString& table) const = 0;
    // Joins the rows of `table` (as `alias`, its `columns` only) that meet `condition` on each row of the
    // tables before it, which lead. The server's planner, misjudging how few rows lead, may join the whole
    // table at once or lead with it; there the rows are looked up one leading row at a time. The embedded
    // database joins plainly, in the order written (a cross join).
    virtual QString lookupJoin(const QString& table, const QString& alias, const QStringList& columns,
                               const QString& condition) const = 0;
    // Whether rows are grouped and ordered faster by a number given to each set of codes than by the codes
    // themselves. The server compares its text columns in the case-insensitive collation through the
    // collator: hashing or sorting a code there costs many times what a number's does. The embedded
    // database folds the ASCII capitals alone.
    virtual bool groupsCodesByNumber() const = 0;
    // A number cast to text with no decimals.
    virtual QString wholeNumberText(const QString& expr) const = 0;
    // A whole number of at least 0 as text, padded with leading zeros to `width` digits (a longer one
    // whole).
    virtual QString zeroPadded(const QString& expr, int width) const = 0;
    // True when a text expression holds one or more characters and every one is a digit 0-9.
    virtual QString digitsOnly(const QString& expr) const = 0;
    // A text expression as a report prints it: each CR LF pair, lone CR, lone LF and TAB one blank.
    virtual QString printedText(const QString& expr) const = 0;

    // ---- a search by any part of a text
    // A condition with its one "?" and the value bound to it.
    struct BoundCondition {
        QString sql;
        QVariant value;
    };
    // True when a text expression holds the part, in any case, its characters taken literally (a "%" or "_"
    // in it is no wildcard).
    virtual BoundCondition holdsPart(const QString& expr, const QString& part) const = 0;
    // An index of the parts of one text column of a table, for a search by any part of it.
    struct PartsIndex {
        QString name;
        QString table;
        QString column;
    };
    // The statements that make the index, which keeps in step with the table's rows from then on: on the
    // server a trigram index (of the extension pg_trgm, which the database's owner may add, added first);
    // on the embedded database a full-text table of the column's trigrams beside the table, its rows named
    // by the table's row numbers (rowNumber), kept in step by triggers, made anew with them and filled from
    // the table (a table the builder rebuilds keeps neither).
    virtual QStringList createPartsIndex(const PartsIndex& index) const = 0;
    // holdsPart of the index's column, found through the index where the part is long enough for it (three
    // characters; on the server three letters or digits in a row: its index takes shorter ones too, but
    // reads the whole of itself for them, slower than the table).
    // `column` and `row` are the indexed column and its row's rowNumber in the rows the condition is on
    // (the table's, or a view's that carries both as they are).
    virtual BoundCondition holdsPartIndexed(const PartsIndex& index, const QString& column,
                                            const QString& row, const QString& part) const = 0;
    // An aggregate of a grouped text column: the distinct spellings of the group's rows, each in small
    // letters as holdsPart folds the text it looks in, one a line. A part of printing ASCII characters in
    // small letters is held by one of them exactly where holdsPart holds for one of the rows.
    virtual QString foldedSpellings(const QString& column) const = 0;
    // A whole number from a text's characters (its bytes), the same for the same text and hardly ever for
    // another; empty where the database has no such function.
    virtual QString textHash(const QString& /*expr*/) const { return {}; }
    // The number the embedded database keeps a row of the table by, as a column of a statement reading the
    // table; null on the server, whose search by parts needs none.
    virtual QString rowNumber(const QString& table) const = 0;
    // The pattern for a LIKE with the escape character "\" that finds the part anywhere in a text.
    static QString partPattern(const QString& part);
    // A name in double quotes, a double quote in it doubled: no text can end the identifier.
    static QString quotedIdentifier(const QString& name);

    // ---- views and rights
    // A view; one with `barrier` set keeps the conditions of a statement that reads it from being judged,
    // on the server, before its own conditions and its grouping (a function of those conditions could
    // otherwise see rows the view leaves out). The embedded database has no logins to keep out.
    virtual QString createView(const QString& view, const QString& select, bool barrier) const = 0;
    // Where the database has logins: when the login `role` exists, it may read the views and connect to the
    // database, and no login but the database's owner may make temporary tables or functions in it (a
    // function of a login's own could read what a view's conditions hold back). Empty where there are no
    // logins.
    virtual QString grantReadOnly(const QString& role, const QStringList& views) const = 0;

    // ---- transactions
    virtual QString beginTransaction() const = 0;
    // A statement that fails inside a transaction undoes only itself and leaves the transaction open, as
    // on the embedded database. Where the backend would abort the whole transaction instead, each statement
    // inside one is preceded by an undo point, set by begin (the transaction's first) or renew (the undo
    // point before let go and a new one set, sent with the statement), and followed by undo when it failed.
    struct StatementGuard {
        QString begin;
        QStringList renew;
        QString undo;
    };
    virtual std::optional<StatementGuard> statementGuard() const { return std::nullopt; }
    // Run inside a write transaction: no other transaction writes the table until this one ends (so a row
    // inserted only when none exists is inserted once). Empty where the transaction already locks (SQLite).
    virtual QString lockTableForWrite(const QString& table) const = 0;
    // Run inside a write transaction: no other transaction of any session runs it until this one ends, so
    // that two counters making a new shop's first tables take turns. Empty where the write transaction
    // already excludes every other writer (SQLite).
    virtual QString lockShopSetUp() const = 0;

    // ---- many rows at once (RowInsert)
    // An INSERT of as many rows as its values hold, where the backend takes each column's values as one
    // array: one "?" for each column, bound to arrayOf() the column's values. Empty where the backend
    // takes rows of values instead (VALUES (...), (...)), which suits it as well.
    virtual QString arrayInsert(const QString& table, const QList<ColumnDef>& columns) const;
    // Values in their stored form (SqlValue::toParameter) as the one bound value of arrayInsert's column.
    virtual QVariant arrayOf(const QVariantList& storedValues) const;

    // ---- schema
    // Statements run once on every new connection before anything else.
    virtual QStringList sessionSetup() const = 0;
    // Run after sessionSetup on the sessions of a reader whose few statements find their rows the same way
    // whatever their values (ConnectionSettings::plansForAnyValues): a statement kept prepared is planned
    // once, for any values. Empty where statements are planned so anyway.
    virtual QString plansForAnyValuesSetup() const { return {}; }
    // What keeps the planner's knowledge of the tables fresh, on a connection that may write: run once its
    // session is set up, and as it closes. Empty where the database keeps it up by itself.
    virtual QStringList plannerUpkeepAtOpen() const { return {}; }
    virtual QStringList plannerUpkeepAtClose() const { return {}; }
    // A row telling whether the database is a standby replaying another server's changes (FSTANDBY 1),
    // receiving them from it now (FRECEIVING 1), replayed all it received (FREPLAYEDALL 1), and the
    // seconds since the last change it replayed was made (FSINCE, null where none). Empty where the database
    // is never one.
    virtual QString standbyState() const { return {}; }
    // A row of one value that differs whenever a change was committed to the database since it was last
    // read on the same session: a reader of the database keeps what it read until it does.
    virtual QString changePosition() const = 0;
    // The statement that gives the session's next statements more memory for each sort and join (a report
    // that sorts millions of rows), the one that lets them use parallel workers wherever the planner finds
    // them worth it, and the one that gives the session back its own settings. Empty where there are no
    // such settings.
    virtual QString largeSortsSetup() const { return {}; }
    virtual QString parallelWorkersSetup() const { return {}; }
    virtual QString sessionSettingsAgain() const { return {}; }
    // A column in CREATE TABLE or ADD COLUMN form, with its width enforced.
    virtual QString columnDdl(const ColumnDef& column) const = 0;
    virtual QString createTable(const QString& table, const QList<ColumnDef>& columns) const;
    virtual QString addColumn(const QString& table, const ColumnDef& column) const;
    // Redefines a column to its declared type, or an empty text where the backend cannot (SQLite).
    virtual QString alterColumn(const QString& table, const ColumnDef& column) const = 0;
    // One bound parameter: the table name. Returns the table's column names in column order.
    virtual QString columnsOfTable() const = 0;
    // One bound parameter: the table name. Returns each column's name and declared type in the schema's
    // form ("VARCHAR(10)", "DECIMAL(12,2)", "DATETIME", "DATE"), in column order.
    virtual QString declaredColumnsOfTable() const = 0;
    // One bound parameter: the table name. Returns the statements that create the table's indexes.
    virtual QString indexesOfTable() const = 0;
    // One bound parameter: the table or view name. Returns a row when it exists.
    virtual QString tableExists() const = 0;
    // No parameters. Returns the database's own tables (no views, no catalogue or temporary tables) in
    // one column NAME, in capitals, in name order.
    virtual QString userTables() const = 0;
    // A table's or column's name as userTables and declaredColumnsOfTable read it from the catalogue,
    // quoted as an identifier that names what the name written plainly would: for a statement on tables
    // whose names are read, not the program's constants.
    virtual QString quotedName(const QString& name) const = 0;
    // A temporary table that lives as long as the connection; dropped first if it exists.
    virtual QStringList createTempTable(const QString& table, const QList<ColumnDef>& columns) const = 0;
    // A column of an index may carry its order and null placement ("FDOP DESC NULLS LAST"). A condition
    // makes a partial index of the rows that meet it.
    virtual QString createIndex(const QString& index, const QString& table, const QStringList& columns,
                                bool unique, const QString& condition = QString()) const = 0;
    virtual QString reindexTable(const QString& table) const = 0;
};
