/*
 * Looks a code up in one column and decides by mode whether it may be used, leaving the rows found
 * in the shared CheckRecordset.
 */
#include "CheckCode.h"

#include "Messages.h"
#include "ProgramState.h"

// For table MASCUST and column FCUSTCODE alone this gives "SELECT * FROM MASCUST WHERE FCUSTCODE =
// ?".
QString codeCheckStatement(const CodeColumn& where)
{
    QString sql = QStringLiteral("SELECT * FROM ") + where.table + QStringLiteral(" WHERE ");
    if (!where.extraCondition.isEmpty())
        sql += where.extraCondition.text + QStringLiteral(" AND ");
    sql += where.column + QStringLiteral(" = ?");
    if (!trimBlanks(where.orderBy).isEmpty())
        sql += QStringLiteral(" ORDER BY ") + where.orderBy;
    return sql;
}

bool CheckCode(const CodeColumn& where, const QString& mode, const QString& value, const QString& message)
{
    // The extra condition's values go first because its placeholders stand before the code's in
    // the statement.
    QVariantList params;
    if (!where.extraCondition.isEmpty())
        params = where.extraCondition.params;
    // An empty value is compared as the empty text, not as null.
    params << (value.isNull() ? QStringLiteral("") : value);
    // Emptied first, so a query that throws leaves no rows of an earlier check behind.
    CheckRecordset = Recordset();
    CheckRecordset = DbConnection->query(codeCheckStatement(where), params);

    const bool found = !CheckRecordset.isEmpty();
    QString refusal;
    if (mode == QLatin1String("E") && !found)
        refusal = QStringLiteral("Enter valid code.");
    else if (mode == QLatin1String("A") && found)
        refusal = QStringLiteral("Code already exists.");
    else
        return true;
    Messages::show(trimBlanks(message).isEmpty() ? refusal : message, QStringLiteral("Message"),
                   Messages::Icon::Exclamation);
    return false;
}
