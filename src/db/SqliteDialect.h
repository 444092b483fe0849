/*
 * Supplies SQLite's wording for the queries, conditions, schema statements and settings that
 * Dialect abstracts. The methods only build text from their arguments, so running it and binding
 * values to the "?" marks, in the order they appear, is the caller's work. Expressions go into the
 * text as given and must already be complete SQL. Where a list is returned, its order matters:
 * createPartsIndex drops the old triggers and table before making new ones, and fills the index
 * last. An empty string means SQLite needs, or has, no such clause or statement.
 */
#pragma once

#include "Dialect.h"

// The embedded database file. Text columns compare without regard to case (NOCASE); widths and
// precisions are enforced by CHECK constraints, whose failures read as truncation.
class SqliteDialect final : public Dialect
{
public:
    Backend backend() const override { return Backend::Sqlite; }
    QString serverNow() const override;
    QString dateOnly(const QString& expr) const override;
    QString addDays(const QString& dateExpr, const QString& daysExpr) const override;
    QString daysBetween(const QString& fromExpr, const QString& toExpr) const override;
    QString caseInsensitive(const QString& expr) const override;
    // An explicit COLLATE outranks the column's NOCASE, so 'abc' and 'ABC' differ here. The inner
    // parentheses make it cover the whole of a compound expression, not just its last operand.
    QString exactText(const QString& expr) const override
    {
        return QStringLiteral("((%1) COLLATE BINARY)").arg(expr);
    }
    QString like(const QString& expr) const override;
    QString orderNullsLast(const QString& expr, bool descending) const override;
    QString orderNullsFirst(const QString& expr, bool descending) const override;
    QString textOrderKey(const QString& expr) const override;
    QString textBetween(const QString& expr) const override;
    QString textCompared(const QString& expr, const QString& op) const override;
    QString forUpdate() const override { return QString(); }
    QString subqueryFence() const override { return QString(); }
    QString judgedWhole(const QString& condition) const override
    {
        return QLatin1Char('(') + condition + QLatin1Char(')');
    }
    // The unary plus keeps the value but stops an index on the column from serving the condition.
    // It also drops the column's type affinity: a text '12' no longer equals a bound number 12.
    QString notIndexed(const QString& column) const override { return QLatin1Char('+') + column; }
    QString inStoredOrder(const QString& table) const override
    {
        return table + QStringLiteral(" NOT INDEXED");
    }
    QString lookupJoin(const QString& table, const QString& alias, const QStringList& columns,
                       const QString& condition) const override;
    bool groupsCodesByNumber() const override { return false; }
    QString wholeNumberText(const QString& expr) const override;
    QString zeroPadded(const QString& expr, int width) const override;
    QString digitsOnly(const QString& expr) const override;
    QString printedText(const QString& expr) const override;
    BoundCondition holdsPart(const QString& expr, const QString& part) const override;
    QStringList createPartsIndex(const PartsIndex& index) const override;
    QString foldedSpellings(const QString& column) const override;
    BoundCondition holdsPartIndexed(const PartsIndex& index, const QString& column, const QString& row,
                                    const QString& part) const override;
    QString rowNumber(const QString& table) const override { return table + QStringLiteral(".rowid"); }
    QString createView(const QString& view, const QString& select, bool barrier) const override;
    QString grantReadOnly(const QString&, const QStringList&) const override { return QString(); }
    // Takes the file's single write lock at the start, so what the transaction reads cannot change
    // before it writes; forUpdate and lockTableForWrite can therefore be empty.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString lockTableForWrite(const QString&) const override { return QString(); }
    QString lockShopSetUp() const override { return QString(); }
    QStringList sessionSetup() const override;
    // Moves when another connection commits, not on this connection's own commits; compare only
    // values read on the same connection.
    QString changePosition() const override { return QStringLiteral("PRAGMA data_version"); }
    QStringList plannerUpkeepAtOpen() const override;
    QStringList plannerUpkeepAtClose() const override;
    // For DECIMAL(10,2) the limit is 1 and eight zeros: 99999999.99 passes, 99999999.996 rounds up
    // to the limit and fails.
    QString columnDdl(const ColumnDef& column) const override;
    QString alterColumn(const QString& table, const ColumnDef& column) const override;
    QString columnsOfTable() const override;
    QString declaredColumnsOfTable() const override;
    QString indexesOfTable() const override;
    QString tableExists() const override;
    QString userTables() const override;
    QString quotedName(const QString& name) const override;
    QStringList createTempTable(const QString& table, const QList<ColumnDef>& columns) const override;
    QString createIndex(const QString& index, const QString& table, const QStringList& columns, bool unique,
                        const QString& condition = QString()) const override;
    QString reindexTable(const QString& table) const override;
};
