/*
 * Writes the PostgreSQL wording of the SQL asked for through Dialect; its methods run nothing
 * themselves. The class adds no fields, so a result depends on the arguments alone. Expressions
 * and conditions are pasted in as they stand, while values stay as "?" to be bound in the order
 * they appear. Text columns name a collation that sessionSetup creates, so its statements must
 * have run before such columns are made.
 */
#pragma once

#include "Dialect.h"

// The database server. Text columns use a case-insensitive collation; pattern matching, which that
// collation does not support, runs under the database's default collation with ILIKE.
class PostgresDialect final : public Dialect
{
public:
    // Written unquoted in the DDL but compared as a literal in declaredColumnsOfTable, so it must
    // stay in small letters.
    static constexpr const char* CaseInsensitiveCollation = "kz_ci";

    Backend backend() const override { return Backend::Postgres; }
    QString serverNow() const override;
    QString dateOnly(const QString& expr) const override;
    QString addDays(const QString& dateExpr, const QString& daysExpr) const override;
    // Counts from the first date to the second without their times: 1 to 4 January is -(1 - 4) =
    // 3.
    QString daysBetween(const QString& fromExpr, const QString& toExpr) const override;
    QString caseInsensitive(const QString& expr) const override;
    QString exactText(const QString& expr) const override
    {
        return QStringLiteral("((%1) COLLATE \"C\")").arg(expr);
    }
    QString like(const QString& expr) const override;
    QString orderNullsLast(const QString& expr, bool descending) const override;
    QString orderNullsFirst(const QString& expr, bool descending) const override;
    QString textOrderKey(const QString& expr) const override;
    // Takes two bound values, the lower and then the upper.
    QString textBetween(const QString& expr) const override;
    QString textCompared(const QString& expr, const QString& op) const override;
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString subqueryFence() const override { return QStringLiteral(" OFFSET 0"); }
    // A condition that comes out null counts as false, through the ELSE.
    QString judgedWhole(const QString& condition) const override;
    QString notIndexed(const QString& column) const override { return column; }
    QString inStoredOrder(const QString& table) const override { return table; }
    // A row for which the subquery finds nothing drops out of the result.
    QString lookupJoin(const QString& table, const QString& alias, const QStringList& columns,
                       const QString& condition) const override;
    bool groupsCodesByNumber() const override { return true; }
    QString wholeNumberText(const QString& expr) const override;
    // With width 3, 7 gives "007" and 1234 stays "1234". The expression is written three times, so
    // a "?" in it would need three values.
    QString zeroPadded(const QString& expr, int width) const override;
    QString digitsOnly(const QString& expr) const override;
    QString printedText(const QString& expr) const override;
    BoundCondition holdsPart(const QString& expr, const QString& part) const override;
    QStringList createPartsIndex(const PartsIndex& index) const override;
    QString foldedSpellings(const QString& column) const override;
    QString textHash(const QString& expr) const override
    {
        return QStringLiteral("hashtextextended(CAST(%1 AS text) COLLATE \"C\", 0)").arg(expr);
    }
    BoundCondition holdsPartIndexed(const PartsIndex& index, const QString& column, const QString& row,
                                    const QString& part) const override;
    // A null typed as BIGINT; holdsPartIndexed accordingly ignores the row it is given.
    QString rowNumber(const QString&) const override { return QStringLiteral("CAST(NULL AS BIGINT)"); }
    QString createView(const QString& view, const QString& select, bool barrier) const override;
    QString grantReadOnly(const QString& role, const QStringList& views) const override;
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    std::optional<StatementGuard> statementGuard() const override;
    // Holds off other writers until the transaction ends, while plain reads go on.
    QString lockTableForWrite(const QString& table) const override
    {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    }
    // A lock of the transaction under a number of the program's own (no table to lock exists yet).
    QString lockShopSetUp() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(4627829)"); }
    QStringList sessionSetup() const override;
    QString plansForAnyValuesSetup() const override;
    QString standbyState() const override;
    QString changePosition() const override;
    QString largeSortsSetup() const override;
    QString parallelWorkersSetup() const override;
    // Undoes largeSortsSetup and parallelWorkersSetup; plan_cache_mode stays as last set.
    QString sessionSettingsAgain() const override;
    QString columnDdl(const ColumnDef& column) const override;
    QString alterColumn(const QString& table, const ColumnDef& column) const override;
    QString columnsOfTable() const override;
    QString declaredColumnsOfTable() const override;
    QString indexesOfTable() const override;
    QString tableExists() const override;
    QString userTables() const override;
    QString quotedName(const QString& name) const override;
    // Dropping first lets a session make the table again; pg_temp keeps the drop from a permanent
    // table of that name.
    QStringList createTempTable(const QString& table, const QList<ColumnDef>& columns) const override;
    QString createIndex(const QString& index, const QString& table, const QStringList& columns, bool unique,
                        const QString& condition = QString()) const override;
    QString reindexTable(const QString& table) const override;
    // Takes one array per column, in the order of the columns; UNNEST fills a shorter array with
    // nulls.
    QString arrayInsert(const QString& table, const QList<ColumnDef>& columns) const override;
    QVariant arrayOf(const QVariantList& storedValues) const override;

private:
    // Shared by columnDdl and alterColumn, so that a column made and one altered get the same
    // type.
    QString typeOf(const ColumnDef& column) const;
};
