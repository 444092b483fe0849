/*
 * Turns a pick-list request into one SELECT and runs it. lookupStatement builds the text from the
 * request's expressions and gathers the filter's values for binding; runLookup hands both to the
 * connection and copies the first two columns of each row, code then name, into a list of its own.
 */
#include "LookupQuery.h"

#include "BlankText.h"
#include "Connection.h"

namespace
{

// Capitals everywhere except inside double-quoted identifiers, whose case is part of the name.
QString capitals(const QString& sql)
{
    QString result;
    result.reserve(sql.size());
    // An apostrophe inside an identifier, or a double quote inside a literal, does not open the
    // other kind. A doubled quote closes and reopens at once: "Ab""c" stays as it is, while
    // name='x' becomes NAME='X'.
    bool quotedIdentifier = false;
    bool literal = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'') && !quotedIdentifier)
            literal = !literal;
        else if (c == QLatin1Char('"') && !literal)
            quotedIdentifier = !quotedIdentifier;
        result += quotedIdentifier ? c : c.toUpper();
    }
    return result;
}

QString selectItem(const LookupColumn& column)
{
    const QString expression = capitals(trimBlanks(column.expression));
    const QString alias = trimBlanks(column.alias);
    return alias.isEmpty() ? expression : expression + QStringLiteral(" AS ") + capitals(alias);
}

} // namespace

LookupStatement lookupStatement(const LookupRequest& request)
{
    const QString codeExpression = capitals(trimBlanks(request.code.expression));
    const QString nameExpression = capitals(trimBlanks(request.name.expression));
    const bool aliased = !trimBlanks(request.code.alias).isEmpty();

    LookupStatement statement;
    statement.sql = QStringLiteral("SELECT ") + selectItem(request.code) + QLatin1Char(',') +
                    selectItem(request.name) + QStringLiteral(" FROM ") + request.table;
    if (!request.filter.isEmpty()) {
        statement.sql += QStringLiteral(" WHERE ") + capitals(trimBlanks(request.filter.text));
        for (const QVariant& value : request.filter.params) {
            // Only strings are capitalised, to match the capitalised filter text; other values
            // keep their type, and the order stays that of the filter.
            const bool text = value.metaType().id() == QMetaType::QString;
            statement.params << (text ? QVariant(value.toString().toUpper()) : value);
        }
    }
    // Aliases are left to the SELECT list; the bare expressions are repeated here. Columns code
    // and name give "GROUP BY CODE , NAME ORDER BY NAME".
    statement.sql += QStringLiteral(" GROUP BY ") + codeExpression +
                     (aliased ? QStringLiteral(",") : QStringLiteral(" , ")) + nameExpression +
                     QStringLiteral(" ORDER BY ") + nameExpression;
    return statement;
}

QList<LookupRow> runLookup(Connection& connection, const LookupRequest& request)
{
    const LookupStatement statement = lookupStatement(request);
    Recordset rs = connection.query(statement.sql, statement.params);
    QList<LookupRow> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << LookupRow{rs.value(0).toString(), rs.value(1).toString()};
    return rows;
}
