#include "UserAccounts.h"

#include "Passwords.h"

namespace UserAccounts
{

QStringList userNames(Connection& connection)
{
    Recordset rs = connection.query(QStringLiteral("SELECT FUSERNAME FROM MASUSER ORDER BY FUSERNAME"));
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("FUSERNAME"));
    return names;
}

bool passwordMatches(Connection& connection, const QString& user, const QString& encodedPassword)
{
    if (encodedPassword.isNull())
        return false;
    Recordset rs =
        connection.query(QStringLiteral("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = ?"), {user});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (PasswordHash::matchesEncoded(rs.text(QStringLiteral("FPASSWD")), encodedPassword))
            return true;
    }
    return false;
}

std::optional<QString> permissionOf(Connection& connection, const QString& user)
{
    const Recordset rs = connection.query(
        QStringLiteral("SELECT FUSERNAME, FPERMISSION FROM MASUSER WHERE FUSERNAME = ?"), {user});
    if (rs.isEmpty())
        return std::nullopt;
    if (rs.isNull(QStringLiteral("FPERMISSION")))
        return QString();
    return rs.text(QStringLiteral("FPERMISSION"));
}

} // namespace UserAccounts
