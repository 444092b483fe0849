/*
 * Reads a database's catalogue through an open connection and turns it into lines of text, then
 * compares two such texts line by line. describeSchema sets the order of the sections: tables,
 * indexes, parts indexes, views. Each backend has its own catalogue queries for indexes, but their
 * results go through the same line makers, which settle case, blanks and casts so that the wording
 * does not depend on the backend. Between calls only compiled patterns are kept.
 */
#include "SchemaDescription.h"

#include <QRegularExpression>

namespace
{

// The catalogue queries here are the tests' own; the program reads its catalogue through the Dialect.
QString normalisedCondition(QString condition)
{
    // The match takes letters and blanks, so a type of two words such as "character varying" goes
    // whole.
    static const QRegularExpression casts(QStringLiteral("::[a-z ]+"));
    static const QRegularExpression blanksAndParentheses(QStringLiteral("[\\s()]"));
    // Lower case comes first because the cast pattern knows only small letters. Casts go before
    // parentheses because a closing parenthesis is what ends a cast. "((STATE)::text = 'A'::text)"
    // becomes "((state)= 'a')" and then "state='a'".
    condition = condition.toLower();
    condition.remove(casts);
    condition.remove(blanksAndParentheses);
    return condition;
}

QString describedColumn(const QString& name, const QString& type)
{
    const ColumnDef column = ColumnDef::parse(name.toUpper() + QLatin1Char(' ') + type);
    // Where the parse yields no name, the raw name and type stand in, so the column still appears
    // in the description.
    return column.name.isEmpty() ? name.toUpper() + QLatin1Char(' ') + type : column.declared();
}

QStringList tables(Connection& c)
{
    QStringList lines;
    for (Recordset t = c.query(c.dialect().userTables()); !t.eof(); t.moveNext()) {
        const QString table = t.value(0).toString();
        lines << QStringLiteral("table %1").arg(table);
        QStringList columns;
        for (Recordset col = c.query(c.dialect().declaredColumnsOfTable(), {table}); !col.eof();
             col.moveNext())
            columns << QStringLiteral("  ") +
                           describedColumn(col.value(0).toString(), col.value(1).toString());
        // Sorts the finished lines; all start with two blanks and the upper-case name, so the
        // column's position in its table has no effect.
        columns.sort();
        lines += columns;
    }
    return lines;
}

// Makes the one line form both backends share, for example "unique index IX_A on T (A, B DESC)
// where state='a'". Both callers pass an empty condition for an index over the whole table, and
// the "where" part is then left out.
QString indexLine(const QString& name, const QString& table, bool unique, const QStringList& columns,
                  const QString& condition)
{
    QString line = QStringLiteral("%1index %2 on %3 (%4)")
                       .arg(unique ? QStringLiteral("unique ") : QString(), name.toUpper(), table.toUpper(),
                            columns.join(QStringLiteral(", ")));
    if (!condition.isEmpty())
        line += QStringLiteral(" where ") + normalisedCondition(condition);
    return line;
}

QStringList sqliteIndexes(Connection& c)
{
    QStringList lines;
    // Indexes that SQLite makes by itself for a UNIQUE or PRIMARY KEY constraint have no SQL text,
    // so the NULL test leaves them out.
    Recordset index =
        c.query(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' "
                               "AND sql IS NOT NULL ORDER BY upper(name)"));
    for (; !index.eof(); index.moveNext()) {
        const QString name = index.value(0).toString();
        const QString sql = index.value(2).toString();
        QStringList columns;
        Recordset key = c.query(
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
            {name});
        for (; !key.eof(); key.moveNext())
            columns << key.value(0).toString().toUpper() +
                           (key.value(1).toInt() ? QStringLiteral(" DESC") : QString());
        // The condition is cut from the CREATE statement's text. " WHERE " is seven characters
        // long, so where + 7 is the condition's first: "CREATE INDEX I ON T (A) WHERE B = 1" gives
        // "B = 1".
        const qsizetype where = sql.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive);
        lines << indexLine(name, index.value(1).toString(),
                           sql.startsWith(QStringLiteral("CREATE UNIQUE"), Qt::CaseInsensitive), columns,
                           where < 0 ? QString() : sql.mid(where + 7));
    }
    return lines;
}

// An index of the parts of a text column (Dialect::createPartsIndex), the same line on both backends.
QString partsIndexLine(const QString& name, const QString& table, const QString& column)
{
    return QStringLiteral("parts index %1 on %2 (%3)").arg(name.toUpper(), table.toUpper(), column.toUpper());
}

// The embedded database's parts indexes: its full-text tables, each with the table it indexes and its first
// column.
QStringList sqliteFullTextTables(Connection& c)
{
    QStringList lines;
    // The content option of a full-text table names the table whose text it indexes;
    // content='ITEMS' captures ITEMS.
    static const QRegularExpression content(QStringLiteral("content\\s*=\\s*'([^']+)'"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The type 'virtual' keeps out the shadow tables in which a full-text table stores its data.
    Recordset table = c.query(QStringLiteral(
        "SELECT l.name, m.sql FROM pragma_table_list l JOIN sqlite_master m ON m.name = l.name "
        "WHERE l.schema = 'main' AND l.type = 'virtual' ORDER BY upper(l.name)"));
    for (; !table.eof(); table.moveNext()) {
        const QString name = table.value(0).toString();
        const QString column =
            c.scalar(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid LIMIT 1"), {name})
                .toString();
        lines << partsIndexLine(name, content.match(table.value(1).toString()).captured(1), column);
    }
    return lines;
}

// The server's indexes, its parts indexes (trigram indexes) after the others as on the embedded database.
QStringList postgresIndexes(Connection& c)
{
    QStringList lines;
    QStringList parts;
    // indnkeyatts counts the key columns alone, without those of an INCLUDE clause. The oid
    // travels as a bigint and is cast back to oid in the queries below. COALESCE turns the missing
    // condition of a full index into the empty text indexLine expects.
    Recordset index = c.query(QStringLiteral(
        "SELECT i.relname, t.relname, x.indisunique, COALESCE(pg_get_expr(x.indpred, x.indrelid), ''), "
        "x.indexrelid::bigint, x.indnkeyatts, a.amname FROM pg_index x JOIN pg_class i ON i.oid = "
        "x.indexrelid "
        "JOIN pg_class t ON t.oid = x.indrelid JOIN pg_am a ON a.oid = i.relam "
        "WHERE t.relnamespace = current_schema()::regnamespace ORDER BY upper(i.relname)"));
    static const QRegularExpression extras(QStringLiteral("\\s+(COLLATE\\s+\\S+|NULLS\\s+(FIRST|LAST))"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstName(QStringLiteral("[A-Za-z_][A-Za-z_0-9]*"));
    for (; !index.eof(); index.moveNext()) {
        // The access method alone marks a parts index here. These lines are gathered apart and
        // appended at the end, where describeSchema puts the full-text tables on SQLite.
        if (index.value(6).toString() == QLatin1String("gin")) {
            const QString key =
                c.scalar(QStringLiteral("SELECT pg_get_indexdef(?::bigint::oid, 1, true)"), {index.value(4)})
                    .toString();
            parts << partsIndexLine(index.value(0).toString(), index.value(1).toString(),
                                    firstName.match(key).captured(0));
            continue;
        }
        QStringList columns;
        // pg_get_indexdef numbers columns from 1 but indoption from 0, hence both k and k - 1 as
        // parameters: the second column is asked for with 2 and 1.
        for (int k = 1; k <= index.value(5).toInt(); ++k) {
            // The column alone; its order is in the index's options (bit 1: descending).
            const Recordset key = c.query(QStringLiteral("SELECT pg_get_indexdef(x.indexrelid, ?, true), "
                                                         "(x.indoption[?] & 1) = 1 FROM pg_index x "
                                                         "WHERE x.indexrelid = ?::bigint::oid"),
                                          {k, k - 1, index.value(4)});
            QString column = key.value(0).toString();
            // Leaves the bare column: 'name COLLATE "C" NULLS FIRST' becomes "name".
            column.remove(extras);
            column.remove(QLatin1Char('"'));
            columns << column.trimmed().toUpper() +
                           (key.value(1).toBool() ? QStringLiteral(" DESC") : QString());
        }
        lines << indexLine(index.value(0).toString(), index.value(1).toString(), index.value(2).toBool(),
                           columns, index.value(3).toString());
    }
    return lines + parts;
}

QStringList views(Connection& c)
{
    const bool sqlite = c.backend() == Backend::Sqlite;
    QStringList lines;
    Recordset view =
        c.query(sqlite ? QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'view' "
                                        "ORDER BY upper(name)")
                       : QStringLiteral("SELECT upper(table_name) FROM information_schema.views "
                                        "WHERE table_schema = current_schema() ORDER BY 1"));
    for (; !view.eof(); view.moveNext()) {
        const QString name = view.value(0).toString();
        QStringList columns;
        // The name is already in upper case here. PostgreSQL folds unquoted names to lower case,
        // so lower(?) is needed to find the view; SQLite ignores case in the lookup. The columns
        // stay in the view's own order, unlike those of a table.
        Recordset col = c.query(sqlite ? QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")
                                       : QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                        "WHERE table_schema = current_schema() AND "
                                                        "table_name = lower(?) ORDER BY ordinal_position"),
                                {name});
        for (; !col.eof(); col.moveNext())
            columns << col.value(0).toString().toUpper();
        lines << QStringLiteral("view %1 (%2)").arg(name, columns.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace

QString describeSchema(Connection& connection)
{
    QStringList lines = tables(connection);
    lines += connection.backend() == Backend::Sqlite
                 ? sqliteIndexes(connection) + sqliteFullTextTables(connection)
                 : postgresIndexes(connection);
    lines += views(connection);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Looks each line up anywhere in the other text, so a line that only moved is not marked. "a, b"
// against "a, c", one letter a line, gives "- b" and then "+ c".
QString schemaDifference(const QString& first, const QString& second)
{
    const QStringList a = first.split(QLatin1Char('\n'));
    const QStringList b = second.split(QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : a) {
        if (!b.contains(line))
            lines << QStringLiteral("- ") + line;
    }
    for (const QString& line : b) {
        if (!a.contains(line))
            lines << QStringLiteral("+ ") + line;
    }
    // Keeps the result empty only for equal texts, so a caller can test for emptiness alone.
    if (lines.isEmpty() && first != second)
        lines << QStringLiteral("(the same lines in another order)");
    return lines.join(QLatin1Char('\n'));
}
