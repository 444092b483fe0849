#pragma once

#include <QString>

// The stored form of a password: the trimmed password in capitals, each character raised by the length
// of the password as typed (outer blanks counted). Empty or all blanks give the empty text; a character
// that would be raised past 255 has no encoded form (the result is then a null string).
QString EncodePassword(const QString& password);

// What MASUSER.FPASSWD holds: a salted PBKDF2-SHA256 hash of the encoded text in capitals, never the
// encoded text itself. Comparison happens here, not in SQL.
namespace PasswordHash
{

// The rounds of the program's own hashes.
inline constexpr int ProgramRounds = 50000;

// Hashes an encoded password (as EncodePassword gives it) with a fresh salt, in the program's rounds (or
// the rounds given: what an earlier version made).
QString hashEncoded(const QString& encoded, int rounds = ProgramRounds);
// True when the stored hash was made from this encoded password (compared in capitals).
bool matchesEncoded(const QString& stored, const QString& encoded);
// True when the stored hash is of fewer rounds than the program's own: once its password has matched, it
// is made anew in the program's rounds.
bool fewerRounds(const QString& stored);

} // namespace PasswordHash
