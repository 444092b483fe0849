/*
 * Reads and writes the MASPREFIX rows of a category, a row being found by category and language
 * prefix. The writes run on the connection of the caller's transaction.
 */
#include "PrefixData.h"

#include "Connection.h"

namespace PrefixData
{

Recordset prefixes(Connection& connection, const QString& category)
{
    return connection.query(QStringLiteral("SELECT * FROM MASPREFIX WHERE FCATCODE = ? ORDER BY FPREFIX"),
                            {category});
}

void insertPrefix(Transaction& transaction, const QString& category, const QString& categoryPrefix,
                  const QString& prefix, qint64 lastNumber)
{
    transaction.connection().execute(
        QStringLiteral("INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES (?, ?, ?, ?)"),
        {category, categoryPrefix, prefix, lastNumber});
}

bool updateLastNumber(Transaction& transaction, const QString& category, const QString& prefix,
                      qint64 loadedNumber, qint64 lastNumber)
{
    // Check and write are one statement, so no other change can come between them. COALESCE lets a
    // null number match a loaded 0, since NULL = 0 is not true in SQL. The values are bound in the
    // order of the question marks: the new number first, the loaded one last.
    return transaction.connection().execute(
               QStringLiteral("UPDATE MASPREFIX SET FLASTNO = ? WHERE FCATCODE = ? AND FPREFIX = ? "
                              "AND COALESCE(FLASTNO, 0) = ?"),
               {lastNumber, category, prefix, loadedNumber}) > 0;
}

} // namespace PrefixData
