/*
 * Reads and writes the RENTDET rows of a category, a row being found by category and language
 * code. The writes run on the connection of the caller's transaction.
 */
#include "RentRatesData.h"

#include "Connection.h"

namespace RentRatesData
{

Recordset rates(Connection& connection, const QString& category)
{
    // The name comes from a subquery so that each rate gives exactly one row. A join would drop a
    // rate whose language is missing from MASLANG and repeat one whose code stood there twice; MIN
    // gives null or a single name instead.
    return connection.query(
        QStringLiteral(
            "SELECT R.FCATCODE, R.FLANGCODE, R.FRENT, "
            "(SELECT MIN(L.FLANGDESC) FROM MASLANG L WHERE L.FLANGCODE = R.FLANGCODE) AS FLANGDESC "
            "FROM RENTDET R WHERE R.FCATCODE = ? ORDER BY R.FLANGCODE"),
        {category});
}

void insertRate(Transaction& transaction, const QString& category, const QString& language, Money rent)
{
    transaction.connection().execute(
        QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES (?, ?, ?)"),
        {category, language, QVariant::fromValue(rent)});
}

void updateRate(Transaction& transaction, const QString& category, const QString& language, Money rent)
{
    transaction.connection().execute(
        QStringLiteral("UPDATE RENTDET SET FRENT = ? WHERE FCATCODE = ? AND FLANGCODE = ?"),
        {QVariant::fromValue(rent), category, language});
}

} // namespace RentRatesData
