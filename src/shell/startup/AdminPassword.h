#pragma once

#include <QString>

// The administrator's password given when the first user is created: typed twice, at least
// MinimumLength characters without the surrounding blanks (the sign-in drops them).
namespace AdminPassword
{

constexpr int MinimumLength = 6;

// The message that refuses the two entries, or an empty text when they are accepted.
QString refusal(const QString& first, const QString& second);

} // namespace AdminPassword
