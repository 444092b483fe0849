/*
 * Holds one list of category codes in memory, tagged with the connection it was read for. A caller
 * queues the read, sends the exchange and passes the rows to keep(); of() then answers for that
 * connection until forget() or another keep().
 */
#include "KeptCategories.h"

#include "BlankText.h"
#include "Connection.h"

#include <algorithm>

namespace
{

struct Kept {
    const Connection* connection = nullptr;
    QStringList codes;
};

std::optional<Kept>& kept()
{
    static std::optional<Kept> categories;
    return categories;
}

} // namespace

namespace KeptCategories
{

std::optional<QStringList> of(const Connection& connection)
{
    if (!kept() || kept()->connection != &connection)
        return std::nullopt;
    return kept()->codes;
}

Exchange::Rows queueRead(Exchange& exchange)
{
    return exchange.query(QStringLiteral("SELECT FCATCODE FROM MASCAT"));
}

QStringList keep(const Connection& connection, const Recordset& rows)
{
    QStringList codes;
    Recordset rs = rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        codes << rs.text(QStringLiteral("FCATCODE"));
    // An empty table still counts as kept: of() then gives an empty list, not nullopt.
    kept() = Kept{&connection, codes};
    return codes;
}

void forget()
{
    kept().reset();
}

bool holds(const QStringList& codes, const QString& code)
{
    const QString sought = trimBlanks(code);
    return std::any_of(codes.cbegin(), codes.cend(), [&](const QString& c) { return sameCode(c, sought); });
}

} // namespace KeptCategories
