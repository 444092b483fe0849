#pragma once

#include "Connection.h"
#include "Exchange.h"
#include "SignInFailures.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rows of MASUSER the sign-in and the confirm-user dialog read. Names are bound parameters; passwords are
// compared in the program against the stored hash, never in SQL.
namespace UserAccounts
{

// Every user name, in name order.
QStringList userNames(Connection& connection);
inline constexpr const char* UserNamesQuery = "SELECT FUSERNAME FROM MASUSER ORDER BY FUSERNAME";
QStringList userNamesIn(const Recordset& rows);

// The names read ahead (by the start-up, with its last read) for the sign-in dialog to show when it opens,
// kept while this lives; the dialog takes them once instead of reading them again.
class NamesReadAhead
{
public:
    explicit NamesReadAhead(const QStringList& names);
    ~NamesReadAhead();
    NamesReadAhead(const NamesReadAhead&) = delete;
    NamesReadAhead& operator=(const NamesReadAhead&) = delete;
};
// The names kept, once; nothing when none are kept (or they were taken).
std::optional<QStringList> takeNamesReadAhead();

// True when the user has a row whose stored hash was made from the encoded password. A null encoded
// password (one that has no encoded form) never matches.
bool passwordMatches(Connection& connection, const QString& user, const QString& encodedPassword);

// Every user's name and stored hash, in name order: the confirm-user dialog reads them all as it opens,
// so that nothing is read once its password is typed.
inline constexpr const char* UsersAndPasswordsQuery =
    "SELECT FUSERNAME, FPASSWD FROM MASUSER ORDER BY FUSERNAME";
// passwordMatches on the rows UsersAndPasswordsQuery read: the user's rows are those whose name is the
// user's as the database compares codes (sameCode).
bool passwordMatchesIn(const Recordset& users, const QString& user, const QString& encodedPassword);

// The user's permission string (a null string when the column is null); nothing when the user has no row.
std::optional<QString> permissionOf(Connection& connection, const QString& user);

// The sign-in's look at the user's row: passwordMatches and permissionOf read together, with the user's
// wrong passwords in a row, queued in the sign-in's exchange (with what else goes with it); their answer
// once it is sent.
struct SignInAnswer {
    bool passwordMatches = false;
    std::optional<QString> permission;
    // The stored hash that matched, where it is of fewer rounds than the program's (made anew as the user
    // signs in); empty otherwise.
    QString weakHash;
};
class SignInRead
{
public:
    SignInRead(Exchange& exchange, const QString& user, const QString& encodedPassword);
    // The user's wrong passwords in a row: a try the run makes wait is refused before its password is
    // checked.
    SignInFailures::Run run() const;
    // Checks the password.
    SignInAnswer answer() const;

private:
    Exchange::Rows m_password;
    Exchange::Rows m_permission;
    Exchange::Rows m_run;
    QString m_encodedPassword;
};

// What a sign-in writes once the password has matched, in one exchange (one round trip to the server) and
// only where there is something to write: the user's run of wrong passwords ended, a hash of fewer rounds
// made anew in the program's. Nothing is sent otherwise. Throws DbError.
void afterSignIn(Connection& connection, const QString& user, const QString& encodedPassword,
                 const SignInAnswer& answer, const SignInFailures::Run& run);

} // namespace UserAccounts
