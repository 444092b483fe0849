/*
 * Builds the SQL conditions and expressions by wrapping the caller's text, which goes in unquoted.
 */
#include "StoredValues.h"

namespace StoredValues
{

QString moneyToPaisa(const QString& expr)
{
    return QStringLiteral("ROUND(%1, 2)").arg(expr);
}

QString discInShop(const QString& holderColumn)
{
    return QStringLiteral("COALESCE(TRIM(%1), '') = ''").arg(holderColumn);
}

bool holderMeansInShop(const QString& holderText)
{
    // Only spaces count, as in SQL's TRIM; a tab means a holder.
    for (const QChar c : holderText) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace StoredValues
