/*
 * Takes the three typed texts through a chain of checks, where the first failure returns its
 * message and the box to focus, and ends in one UPDATE of MASUSER. Nothing is written before the
 * last check has passed, so a refusal leaves the stored password as it was.
 */
#include "PasswordChange.h"

#include "BlankText.h"
#include "Connection.h"
#include "Passwords.h"
#include "UserAccounts.h"

namespace PasswordChange
{

Outcome change(Connection& connection, const QString& user, const Typed& typed)
{
    const QString boxes[] = {typed.oldPassword, typed.newPassword, typed.confirmation};
    for (int box = 0; box < 3; ++box) {
        if (trimBlanks(boxes[box]).isEmpty())
            return {false, QStringLiteral("Information Should be Entered"), box};
    }
    const QString account = trimBlanks(user);
    if (!UserAccounts::passwordMatches(connection, account, EncodePassword(typed.oldPassword)))
        return {false, QStringLiteral("Invalid Password"), 0};
    // Both sides are trimmed here, so "abc" against "abc " counts as a match and is refused by the
    // blank check below, with the message that fits it.
    if (trimBlanks(typed.newPassword) != trimBlanks(typed.confirmation))
        return {false, QStringLiteral("Mismatch - Confirm New Password"), 1};
    // The sign-in encodes what is typed, outer blanks counted: such a password could never be typed again
    // the same way, so it is refused rather than stored.
    if (trimBlanks(typed.confirmation) != typed.confirmation ||
        trimBlanks(typed.newPassword) != typed.newPassword)
        return {false, QStringLiteral("Password should not begin or end with a blank"), 1};
    const QString encoded = EncodePassword(typed.confirmation);
    // A null result means there is no encoded form to hash, so the change stops before the UPDATE.
    if (encoded.isNull())
        return {false, QStringLiteral("Password holds a character that cannot be used"), 1};
    connection.execute(QStringLiteral("UPDATE MASUSER SET FPASSWD = ? WHERE FUSERNAME = ?"),
                       {PasswordHash::hashEncoded(encoded), account});
    return {true, QStringLiteral("Password has been changed Successfully"), -1};
}

} // namespace PasswordChange
