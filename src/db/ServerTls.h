#pragma once

#include "Connection.h"

#include <QString>

class QProcessEnvironment;
class QSqlError;

// The verified encryption of every session to the shop's server. Where the settings name the shop's
// certificate authority (the file of Quellbar.INI's SERVERCA), a session is opened only over TLS to a
// server whose certificate that authority signed for the name the settings give the server (the client
// library's sslmode=verify-full, which checks all of it before the login's name or password is sent).
// Without an authority a session is opened as the client library opens it by default.
namespace ServerTls
{

// A value of the client library's connection text: quoted, its quotes and backslashes escaped, so that a
// path or password with blanks or quotes stays one value.
QString quotedValue(const QString& value);

// The server as the messages name it, "host:port".
QString serverName(const ConnectionSettings& settings);

// The driver's connect options of a server session: the connect time-out, the verification where the
// settings name an authority, then `extra` (more of the driver's options, separated by ";").
QString connectOptions(const ConnectionSettings& settings, const QString& extra = QString());

// Throws DbError (DbError::Cause::ServerUnverified) when the settings name an authority file that cannot
// be opened, or whose path the driver cannot take. (A file that opens but holds no certificate the
// client library refuses itself, before anything is sent: openFailure tells it.)
void checkAuthority(const ConnectionSettings& settings);

// The failure of a session that would not open: with an authority named, a refusal by the verification
// told in the words of DbError::serverUnverified; any other as the driver's error is classified.
DbError openFailure(const QSqlError& error, const ConnectionSettings& settings);

// The same verification for the server's client programs (pg_dump, pg_restore), in their environment.
void addToEnvironment(QProcessEnvironment& environment, const ConnectionSettings& settings);

} // namespace ServerTls
