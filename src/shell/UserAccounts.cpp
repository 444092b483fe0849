/*
 * Reads and checks the names, password hashes and permissions kept in MASUSER. Some functions run
 * their own query on a connection, while those ending in "In" work on rows read already.
 * SignInRead queues its reads on the caller's exchange, so run() and answer() need that exchange
 * sent first; afterSignIn then decides from their results what to write back. The names read ahead
 * sit in one slot shared by the whole program.
 */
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

// The single slot behind NamesReadAhead and takeNamesReadAhead. A second NamesReadAhead would
// replace the first one's names, and the end of either empties the slot.
std::optional<QStringList>& namesReadAhead()
{
    static std::optional<QStringList> kept;
    return kept;
}

// The first stored hash made from the encoded password; nothing when none is.
std::optional<QString> matchingHash(Recordset rs, const QString& encodedPassword)
{
    if (encodedPassword.isNull())
        return std::nullopt;
    // Tries every row, as a name may have more than one; the hash returned also tells afterSignIn
    // which row to update.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString stored = rs.text(QStringLiteral("FPASSWD"));
        if (PasswordHash::matchesEncoded(stored, encodedPassword))
            return stored;
    }
    return std::nullopt;
}

bool anyMatches(const Recordset& rs, const QString& encodedPassword)
{
    return matchingHash(rs, encodedPassword).has_value();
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
    // Leaves the slot empty, so a second call gets nothing and the caller has to read the names
    // itself.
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
        // The name is compared first, so hashes are checked only for the user's own rows. A hash
        // that fails does not end the loop, since a later row may carry the same name.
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
      m_permission(exchange.query(PermissionQuery, {user})), m_run(SignInFailures::queueRun(exchange, user)),
      m_encodedPassword(encodedPassword)
{
}

SignInFailures::Run SignInRead::run() const
{
    return SignInFailures::runIn(*m_run);
}

SignInAnswer SignInRead::answer() const
{
    const std::optional<QString> matched = matchingHash(*m_password, m_encodedPassword);
    // The permission is filled in whether or not the password matched, so callers must look at
    // passwordMatches before using it.
    SignInAnswer answer{matched.has_value(), permissionIn(*m_permission), QString()};
    if (matched && PasswordHash::fewerRounds(*matched))
        answer.weakHash = *matched;
    return answer;
}

void afterSignIn(Connection& connection, const QString& user, const QString& encodedPassword,
                 const SignInAnswer& answer, const SignInFailures::Run& run)
{
    // Past this point at least one statement is queued. With inRow 2 and no weak hash only the run
    // is cleared; with inRow 0 and a weak hash only the password is rewritten.
    if (!answer.passwordMatches || (run.inRow == 0 && answer.weakHash.isEmpty()))
        return;
    // Each stands on its own: a run ended without the new hash, or the other way round, is sound.
    Exchange exchange(connection);
    if (run.inRow > 0)
        SignInFailures::queueClear(exchange, user);
    // The row whose hash matched, unless its password was changed meanwhile.
    if (!answer.weakHash.isEmpty())
        exchange.execute(QStringLiteral("UPDATE MASUSER SET FPASSWD = ? WHERE FUSERNAME = ? AND FPASSWD = ?"),
                         {PasswordHash::hashEncoded(encodedPassword), user, answer.weakHash});
    exchange.send();
}

} // namespace UserAccounts
