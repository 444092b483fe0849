#include "SqliteDialect.h"

QString SqliteDialect::serverNow() const
{
    return QStringLiteral("datetime('now','localtime')");
}

QString SqliteDialect::dateOnly(const QString& expr) const
{
    return QStringLiteral("datetime(date(%1))").arg(expr);
}

QString SqliteDialect::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    return QStringLiteral("datetime(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
}

QString SqliteDialect::daysBetween(const QString& fromExpr, const QString& toExpr) const
{
    // Written with the earlier expression first, so that "?" pieces bind in the order of the arguments.
    return QStringLiteral("CAST(-julianday(date(%1)) + julianday(date(%2)) AS INTEGER)")
        .arg(fromExpr, toExpr);
}

QString SqliteDialect::caseInsensitive(const QString& expr) const
{
    // Only columns carry their NOCASE collation; an expression compares by bytes unless told.
    return QStringLiteral("((%1) COLLATE NOCASE)").arg(expr);
}

QString SqliteDialect::like(const QString& expr) const
{
    // SQLite's LIKE ignores the case of ASCII letters unless told otherwise.
    return QStringLiteral("(%1 LIKE ?)").arg(expr);
}

QString SqliteDialect::orderNullsLast(const QString& expr, bool descending) const
{
    return QStringLiteral("%1 %2 NULLS LAST")
        .arg(expr, descending ? QLatin1String("DESC") : QLatin1String("ASC"));
}

QString SqliteDialect::orderNullsFirst(const QString& expr, bool descending) const
{
    return QStringLiteral("%1 %2 NULLS FIRST")
        .arg(expr, descending ? QLatin1String("DESC") : QLatin1String("ASC"));
}

QString SqliteDialect::textOrderKey(const QString& expr) const
{
    return QStringLiteral("(%1) COLLATE NOCASE").arg(expr);
}

QString SqliteDialect::textBetween(const QString& expr) const
{
    // A text column compares by its own collation, the order of textOrderKey.
    return QStringLiteral("%1 BETWEEN ? AND ?").arg(expr);
}

QString SqliteDialect::textCompared(const QString& expr, const QString& op) const
{
    return QStringLiteral("%1 %2 ?").arg(expr, op);
}

QString SqliteDialect::lookupJoin(const QString& table, const QString& alias, const QStringList&,
                                  const QString& condition) const
{
    return QStringLiteral(" CROSS JOIN %1 %2 ON %3").arg(table, alias, condition);
}

QString SqliteDialect::digitsOnly(const QString& expr) const
{
    return QStringLiteral("((%1) <> '' AND (%1) NOT GLOB '*[^0-9]*')").arg(expr);
}

QString SqliteDialect::printedText(const QString& expr) const
{
    // Nearly every text holds none of the three: looking for them costs less than four replacements.
    return QStringLiteral(
               "CASE WHEN instr(%1, char(13)) + instr(%1, char(10)) + instr(%1, char(9)) = 0 THEN %1 "
               "ELSE replace(replace(replace(replace(%1, char(13, 10), ' '), char(13), ' '), "
               "char(10), ' '), char(9), ' ') END")
        .arg(expr);
}

Dialect::BoundCondition SqliteDialect::holdsPart(const QString& expr, const QString& part) const
{
    // LIKE folds the capitals of the ASCII letters.
    return {QStringLiteral("((%1) LIKE ? ESCAPE '\\')").arg(expr), partPattern(part)};
}

namespace
{
// The triggers that keep a parts index in step with its table.
QString partsTrigger(const Dialect::PartsIndex& index, const char* suffix)
{
    return index.name + QLatin1String(suffix);
}

QString partsRow(const Dialect::PartsIndex& index, const QString& row)
{
    return QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3.rowid, %3.%2);")
        .arg(index.name, index.column, row);
}

QString partsRowGone(const Dialect::PartsIndex& index, const QString& row)
{
    return QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', %3.rowid, %3.%2);")
        .arg(index.name, index.column, row);
}

// The characters of a text (not its UTF-16 units).
qsizetype characters(const QString& text)
{
    return text.toUcs4().size();
}
} // namespace

QStringList SqliteDialect::createPartsIndex(const PartsIndex& index) const
{
    // A full-text table whose content is the table's own (it keeps only the trigrams, each row's by the
    // table's row number). A table the builder
    // rebuilt has new row numbers and lost its triggers: the index is made anew at every build. Only a
    // change of the indexed column moves the index: the issue and return saves, which change a disc's
    // holder, leave it alone.
    const QString newRow = QStringLiteral("new");
    const QString oldRow = QStringLiteral("old");
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(partsTrigger(index, "_I")),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(partsTrigger(index, "_D")),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(partsTrigger(index, "_U")),
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(index.name),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='rowid', "
                       "tokenize='trigram')")
            .arg(index.name, index.column, index.table),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(partsTrigger(index, "_I"), index.table, partsRow(index, newRow)),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(partsTrigger(index, "_D"), index.table, partsRowGone(index, oldRow)),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(partsTrigger(index, "_U"), index.column, index.table, partsRowGone(index, oldRow),
                 partsRow(index, newRow)),
        QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(index.name),
    };
}

Dialect::BoundCondition SqliteDialect::holdsPartIndexed(const PartsIndex& index, const QString& column,
                                                        const QString& row, const QString& part) const
{
    // The trigram table finds a part of three characters or more, as a phrase of its trigrams: in
    // double quotes, a double quote in it doubled, every other character is taken as it is. It folds the
    // capitals of every alphabet; a shorter part, looked for in every row, those of the ASCII letters only.
    if (characters(part) < 3)
        return holdsPart(column, part);
    QString phrase = part;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return {QStringLiteral("(%1 IN (SELECT rowid FROM %2 WHERE %2 MATCH ?))").arg(row, index.name),
            QString(QLatin1Char('"') + phrase + QLatin1Char('"'))};
}

QString SqliteDialect::foldedSpellings(const QString& column) const
{
    // The columns compare without regard to the capitals of A to Z alone: a group's spellings are the same
    // in small letters, as LIKE and the trigrams fold the letters A to Z.
    return QStringLiteral("lower(MIN(%1))").arg(column);
}

QString SqliteDialect::createView(const QString& view, const QString& select, bool) const
{
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(view, select);
}

QString SqliteDialect::wholeNumberText(const QString& expr) const
{
    return QStringLiteral("CAST(CAST(%1 AS INTEGER) AS TEXT)").arg(expr);
}

QString SqliteDialect::zeroPadded(const QString& expr, int width) const
{
    // Built by pieces: the format's own percent sign is no place marker of QString::arg.
    return QStringLiteral("printf('%0") + QString::number(width) + QStringLiteral("d', ") + expr +
           QLatin1Char(')');
}

QStringList SqliteDialect::sessionSetup() const
{
    // Every commit syncs the write-ahead log before it returns (FULL): a save reported done, its receipt
    // handed over, survives a power cut or a crash of the system, not only one of the program.
    //
    // A page cache of 8 MiB instead of the library's 2 MiB: a report that looks up the rows of a large
    // table in an order of its own (a member's ledger rows, the discs of every loan) finds many of the
    // pages it read a moment ago still there. The cache grows only as pages are read and counts towards
    // the program's memory, which a long report must keep near that of a short one: a larger cache
    // would hold a year's pages where a day's holds a few.
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA cache_size=-8192")};
}

// As the library's authors advise: the analysis bounded (a few hundred rows of each index, whatever the
// table's size, so that it takes milliseconds on a shop of millions of rows); at the opening, the tables
// that never had one or changed much since analysed (from version 3.46 on; before it the opening finds
// nothing to do); at the closing, the tables this connection's statements were planned for without one.
// Without its statistics the planner takes an index by the shape of the conditions alone, which on a large
// shop can be one that holds a large part of the rows.
QStringList SqliteDialect::plannerUpkeepAtOpen() const
{
    return {QStringLiteral("PRAGMA analysis_limit=400"), QStringLiteral("PRAGMA optimize=0x10002")};
}

QStringList SqliteDialect::plannerUpkeepAtClose() const
{
    return {QStringLiteral("PRAGMA analysis_limit=400"), QStringLiteral("PRAGMA optimize")};
}

QString SqliteDialect::columnDdl(const ColumnDef& c) const
{
    switch (c.kind) {
    case ColumnDef::Kind::Varchar:
        return QStringLiteral("%1 VARCHAR(%2) COLLATE NOCASE CONSTRAINT W_%1 CHECK (length(%1) <= %2)")
            .arg(c.name)
            .arg(c.length);
    case ColumnDef::Kind::Decimal: {
        // Integer digits allowed: precision - scale. The value is rounded to the scale before the test,
        // as the server rounds it when it stores it.
        const QString limit = QLatin1String("1") + QString(c.precision - c.scale, QLatin1Char('0'));
        return QStringLiteral("%1 DECIMAL(%2,%3) CONSTRAINT W_%1 CHECK (abs(round(%1, %3)) < %4)")
            .arg(c.name)
            .arg(c.precision)
            .arg(c.scale)
            .arg(limit);
    }
    case ColumnDef::Kind::DateTime:
        return c.name + QLatin1String(" DATETIME");
    case ColumnDef::Kind::Date:
        return c.name + QLatin1String(" DATE");
    }
    return c.name;
}

QString SqliteDialect::alterColumn(const QString&, const ColumnDef&) const
{
    // SQLite cannot redefine a column in place.
    return QString();
}

QString SqliteDialect::columnsOfTable() const
{
    return QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid");
}

QString SqliteDialect::declaredColumnsOfTable() const
{
    return QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?) ORDER BY cid");
}

QString SqliteDialect::indexesOfTable() const
{
    return QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ? COLLATE "
        "NOCASE ORDER BY name");
}

QString SqliteDialect::tableExists() const
{
    return QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE");
}

QString SqliteDialect::userTables() const
{
    // A full-text table and the tables that hold its index are the workings of an index (virtual and shadow
    // tables), not tables of the shop.
    return QStringLiteral(
        "SELECT upper(name) AS NAME FROM pragma_table_list WHERE schema = 'main' "
        "AND type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY upper(name)");
}

QString SqliteDialect::quotedName(const QString& name) const
{
    // Names compare without regard to case, quoted or not.
    return quotedIdentifier(name);
}

QStringList SqliteDialect::createTempTable(const QString& table, const QList<ColumnDef>& columns) const
{
    QStringList defs;
    for (const ColumnDef& c : columns)
        defs << columnDdl(c);
    return {QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(table),
            QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(table, defs.join(QLatin1String(", ")))};
}

QString SqliteDialect::createIndex(const QString& index, const QString& table, const QStringList& columns,
                                   bool unique, const QString& condition) const
{
    // Nulls sort first here, so an ascending column has them first and a descending one last already; the
    // index takes no null placement of its own.
    QStringList plain;
    for (QString column : columns) {
        if (column.endsWith(QLatin1String(" DESC NULLS LAST"), Qt::CaseInsensitive))
            column.chop(int(qstrlen(" NULLS LAST")));
        else if (column.endsWith(QLatin1String(" NULLS FIRST"), Qt::CaseInsensitive) &&
                 !column.contains(QLatin1String(" DESC"), Qt::CaseInsensitive))
            column.chop(int(qstrlen(" NULLS FIRST")));
        plain << column;
    }
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
        .arg(unique ? QLatin1String("UNIQUE ") : QLatin1String(""), index, table,
             plain.join(QLatin1String(", ")),
             condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
}

QString SqliteDialect::reindexTable(const QString& table) const
{
    return QStringLiteral("REINDEX %1").arg(table);
}
