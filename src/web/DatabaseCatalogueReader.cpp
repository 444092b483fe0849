/*
 * Reads the catalogue over one database connection: CatalogueStatements or the dialect supplies
 * the SQL, the connection runs it, and the rows are turned into titles, copies, choices or marks.
 * Reads that give titles go through titles(), and the languages and categories through choices(),
 * so each kind of row is decoded in one place. Limits from a caller are clamped before a statement
 * is built, and a read that could give no rows is answered without asking the database.
 */
#include "DatabaseCatalogueReader.h"

#include "CatalogueStatements.h"
#include "Clock.h"

#include <algorithm>

namespace
{
// Brings a caller's limit into 0 to MaxRows: -5 gives 0, 20 stays 20 and 10000 gives 500. The
// callers take 0 as nothing to read.
int rowsAsked(int limit)
{
    return std::clamp(limit, 0, DatabaseCatalogueReader::MaxRows);
}
} // namespace

DatabaseCatalogueReader::DatabaseCatalogueReader(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

QList<CatalogueTitle> DatabaseCatalogueReader::titles(const QString& sql, const QVariantList& values)
{
    QList<CatalogueTitle> found;
    for (Recordset rows = m_connection->query(sql, values); !rows.eof(); rows.moveNext())
        found << CatalogueStatements::readTitle(rows);
    return found;
}

QList<CatalogueTitle> DatabaseCatalogueReader::search(const CatalogueSearch& search)
{
    CatalogueSearch asked = search;
    asked.limit = rowsAsked(search.limit);
    // A negative offset is read as 0, the start of the results, so the statement is not given one
    // below zero.
    asked.offset = std::max(search.offset, 0);
    if (asked.limit == 0)
        return {};
    const CatalogueStatements::Statement s = CatalogueStatements::search(m_connection->dialect(), asked);
    return titles(s.sql, s.values);
}

bool DatabaseCatalogueReader::title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies)
{
    const Dialect& dialect = m_connection->dialect();
    const CatalogueStatements::Statement t = CatalogueStatements::title(dialect, key);
    const QList<CatalogueTitle> found = titles(t.sql, t.values);
    // Both outputs are left untouched when no title has the key, so the caller must go by the
    // result.
    if (found.isEmpty())
        return false;
    title = found.first();
    // The loop below only appends, so copies left from an earlier title would otherwise stay in
    // the list.
    copies.clear();
    const CatalogueStatements::Statement c = CatalogueStatements::copies(dialect, key);
    for (Recordset rows = m_connection->query(c.sql, c.values); !rows.eof(); rows.moveNext())
        copies << CatalogueStatements::readCopy(rows);
    return true;
}

bool DatabaseCatalogueReader::listTitles(const TakeListed& take)
{
    // Each row is handed on as the recordset reaches it, without gathering the list here, and
    // MaxRows does not apply. The first two columns identify the title, the third is passed on as
    // UTF-8.
    for (Recordset rows = m_connection->query(CatalogueStatements::listedTitles(m_connection->dialect()));
         !rows.eof(); rows.moveNext())
        take({rows.value(0).toString(), rows.value(1).toString()}, rows.value(2).toString().toUtf8());
    return true;
}

QByteArray DatabaseCatalogueReader::listedTitlesMark()
{
    const QString sql = CatalogueStatements::listedTitlesMark(m_connection->dialect());
    // A dialect without such a statement gives empty SQL, which is answered with an empty mark
    // instead of being run.
    return sql.isEmpty() ? QByteArray() : m_connection->query(sql).value(0).toString().toLatin1();
}

std::optional<TitleStates> DatabaseCatalogueReader::titleStates()
{
    const Dialect& dialect = m_connection->dialect();
    const QString mark = CatalogueStatements::titleStatesMark(dialect);
    // Nothing, unlike a TitleStates with no rows, says that this dialect cannot tell the states at
    // all.
    if (mark.isEmpty())
        return std::nullopt;
    TitleStates states;
    // The mark and the rows come from two statements, the mark first. ChangeWatch ties them to one
    // position by asking the position before and after.
    states.mark = m_connection->query(mark).value(0).toString().toLatin1();
    for (Recordset rows = m_connection->query(CatalogueStatements::titleStateRows(dialect)); !rows.eof();
         rows.moveNext())
        states.rows.append(
            {{rows.value(0).toString(), rows.value(1).toString()}, rows.value(2).toString().toUtf8()});
    return states;
}

QList<CatalogueTitle> DatabaseCatalogueReader::titlesNamed(const QList<TitleName>& names)
{
    // Names past the first MaxRows are left out without notice, so a caller with more must ask in
    // parts.
    const QList<TitleName> asked = names.mid(0, MaxRows);
    if (asked.isEmpty())
        return {};
    // Two values are bound for each name, in the order name, category, and the statement is built
    // for the same count: 3 names bind 6 values.
    QVariantList values;
    for (const TitleName& title : asked)
        values << title.name << title.category;
    return titles(CatalogueStatements::titlesNamed(m_connection->dialect(), int(asked.size())), values);
}

QList<CatalogueTitle> DatabaseCatalogueReader::newOnShelf(int days, int limit)
{
    if (days < 1 || rowsAsked(limit) == 0)
        return {};
    // The day comes from the program's clock and is passed in, so the statement does not depend on
    // the database's own date.
    const CatalogueStatements::Statement s =
        CatalogueStatements::newOnShelf(m_connection->dialect(), Clock::today(), days, rowsAsked(limit));
    return titles(s.sql, s.values);
}

QList<CatalogueTitle> DatabaseCatalogueReader::mostAskedFor(int days, int limit)
{
    if (days < 1 || rowsAsked(limit) == 0)
        return {};
    const CatalogueStatements::Statement s =
        CatalogueStatements::mostAskedFor(m_connection->dialect(), Clock::today(), days, rowsAsked(limit));
    return titles(s.sql, s.values);
}

QList<CatalogueChoice> DatabaseCatalogueReader::choices(const QString& sql)
{
    QList<CatalogueChoice> found;
    for (Recordset rows = m_connection->query(sql); !rows.eof(); rows.moveNext())
        found << CatalogueChoice{rows.value(0).toString(), rows.value(1).toString()};
    return found;
}

QList<CatalogueChoice> DatabaseCatalogueReader::languages()
{
    return choices(CatalogueStatements::languages(m_connection->dialect()));
}

StandbyState DatabaseCatalogueReader::standbyState()
{
    const QString sql = m_connection->dialect().standbyState();
    if (sql.isEmpty())
        return {};
    const Recordset row = m_connection->query(sql);
    StandbyState state;
    state.standby = row.integer(QStringLiteral("FSTANDBY")) == 1;
    state.receiving = row.integer(QStringLiteral("FRECEIVING")) == 1;
    state.replayedAll = row.integer(QStringLiteral("FREPLAYEDALL")) == 1;
    // A null leaves sinceLastReplayed at its default, so an unknown time is not mistaken for a
    // number read.
    if (!row.value(QStringLiteral("FSINCE")).isNull())
        state.sinceLastReplayed = row.integer(QStringLiteral("FSINCE"));
    return state;
}

QByteArray DatabaseCatalogueReader::changePosition()
{
    return m_connection->query(m_connection->dialect().changePosition()).value(0).toString().toLatin1();
}

QList<CatalogueChoice> DatabaseCatalogueReader::categories()
{
    return choices(CatalogueStatements::categories(m_connection->dialect()));
}
