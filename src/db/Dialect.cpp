/*
 * Assembles the SQL text that both backends share, leaving each piece that differs to the virtual
 * methods of the dialect that create() picks. No method here keeps state or runs a statement.
 */
#include "Dialect.h"

#include "PostgresDialect.h"
#include "SqliteDialect.h"

std::unique_ptr<Dialect> Dialect::create(Backend backend)
{
    if (backend == Backend::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::concat(const QStringList& parts) const
{
    return caseInsensitive(parts.join(QLatin1String(" || ")));
}

QString Dialect::textKeyNullsFirst(const QString& expr) const
{
    return orderNullsFirst(textOrderKey(expr), false);
}

QString Dialect::limit(int rows) const
{
    return QStringLiteral(" LIMIT %1").arg(rows);
}

QString Dialect::createTable(const QString& table, const QList<ColumnDef>& columns) const
{
    QStringList defs;
    for (const ColumnDef& c : columns)
        defs << columnDdl(c);
    // Both texts go in through one arg() call, so a "%1" or "%2" within a column's definition is
    // not replaced in turn.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QLatin1String(", ")));
}

QString Dialect::addColumn(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, columnDdl(column));
}

QString Dialect::partPattern(const QString& part)
{
    QString escaped;
    escaped.reserve(part.size() + 2);
    for (const QChar c : part) {
        // The backslash is escaped too, or one in the part would escape the character after it:
        // 5%_a becomes %5\%\_a%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString Dialect::quotedIdentifier(const QString& name)
{
    QString quoted = name;
    // The name a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Dialect::arrayInsert(const QString&, const QList<ColumnDef>&) const
{
    return QString();
}

QVariant Dialect::arrayOf(const QVariantList&) const
{
    // The null value pairs with arrayInsert's empty text; a dialect that overrides one needs the
    // other.
    return QVariant();
}
