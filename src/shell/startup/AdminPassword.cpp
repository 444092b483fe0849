/*
 * Checks the two entries rule by rule, length first, and returns the message of the first rule
 * they break.
 */
#include "AdminPassword.h"

#include "Passwords.h"

namespace AdminPassword
{

QString refusal(const QString& first, const QString& second)
{
    if (first.trimmed().size() < MinimumLength)
        return QStringLiteral("The password should have at least %1 characters").arg(MinimumLength);
    // Only the length check ignores outer blanks; here "secret" and "secret " differ.
    if (first != second)
        return QStringLiteral("The two passwords do not match");
    if (EncodePassword(first).isNull())
        return QStringLiteral("The password holds characters that cannot be used");
    return QString();
}

} // namespace AdminPassword
