/*
 * Lists the user names of MASUSER and checks a typed password, each with its own query on the
 * caller's connection.
 */
#include "ConfirmUserData.h"

#include "Connection.h"
#include "Passwords.h"
#include "fields/BlankText.h"

namespace ConfirmUserData
{

QStringList userNames(Connection& connection)
{
    Recordset rs = connection.query(QStringLiteral("SELECT FUSERNAME FROM MASUSER ORDER BY FUSERNAME"));
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("FUSERNAME"));
    return names;
}

bool passwordMatches(Connection& connection, const QString& userName, const QString& typedPassword)
{
    const QString encoded = EncodePassword(typedPassword);
    // A password without an encoded form is refused before any query is made.
    if (encoded.isNull())
        return false;
    Recordset rs = connection.query(QStringLiteral("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = ?"),
                                    {trimBlanks(userName)});
    // Goes on past a hash that does not match, as the name may have further rows.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (PasswordHash::matchesEncoded(rs.text(QStringLiteral("FPASSWD")), encoded))
            return true;
    }
    return false;
}

} // namespace ConfirmUserData
