#include "UserAccounts.h"

#include "Exchange.h"
#include "Passwords.h"

#include <utility>

namespace UserAccounts
{

namespace
{

const QString PasswordQuery = QStringLiteral("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = ?");
const QString PermissionQuery =
    QStringLiteral("SELECT FUSERNAME, FPERMISSION FROM MASUSER WHERE FUSERNAME = ?");

std::optional<QStringList>& namesReadAhead()
{
    static std::optional<QStringList> kept;
    return kept;
}

bool anyMatches(Recordset rs, const QString& encodedPassword)
{
    if (encodedPassword.isNull())
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (PasswordHash::matchesEncoded(rs.text(QStringLiteral("FPASSWD")), encodedPassword))
            return true;
    }
    return false;
}

std::optional<QString> permissionIn(const Recordset& rs)
{
    if (rs.isEmpty())
        return std::nullopt;
    if (rs.isNull(QStringLiteral("FPERMISSION")))
        return QString();
    return rs.text(QStringLiteral("FPERMISSION"));
}

} // namespace

QStringList userNames(Connection& connection)
{
    return userNamesIn(connection.query(QLatin1String(UserNamesQuery)));
}

QStringList userNamesIn(const Recordset& rows)
{
    Recordset rs = rows;
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("FUSERNAME"));
    return names;
}

NamesReadAhead::NamesReadAhead(const QStringList& names)
{
    namesReadAhead() = names;
}

NamesReadAhead::~NamesReadAhead()
{
    namesReadAhead().reset();
}

std::optional<QStringList> takeNamesReadAhead()
{
    return std::exchange(namesReadAhead(), std::nullopt);
}

bool passwordMatches(Connection& connection, const QString& user, const QString& encodedPassword)
{
    if (encodedPassword.isNull())
        return false;
    return anyMatches(connection.query(PasswordQuery, {user}), encodedPassword);
}

bool passwordMatchesIn(const Recordset& users, const QString& user, const QString& encodedPassword)
{
    if (encodedPassword.isNull())
        return false;
    Recordset rs = users;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (sameCode(rs.text(QStringLiteral("FUSERNAME")), user) &&
            PasswordHash::matchesEncoded(rs.text(QStringLiteral("FPASSWD")), encodedPassword))
            return true;
    }
    return false;
}

std::optional<QString> permissionOf(Connection& connection, const QString& user)
{
    return permissionIn(connection.query(PermissionQuery, {user}));
}

SignInRead::SignInRead(Exchange& exchange, const QString& user, const QString& encodedPassword)
    : m_password(exchange.query(PasswordQuery, {user})),
      m_permission(exchange.query(PermissionQuery, {user})), m_encodedPassword(encodedPassword)
{
}

SignInAnswer SignInRead::answer() const
{
    return {anyMatches(*m_password, m_encodedPassword), permissionIn(*m_permission)};
}

} // namespace UserAccounts
