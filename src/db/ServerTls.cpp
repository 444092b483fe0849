#include "ServerTls.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlError>

namespace
{

// How long a new session waits for the server before it gives up.
constexpr const char* ConnectTimeout = "connect_timeout=10";

// A value of the client library's connection text: quoted, its quotes and backslashes escaped, so that a
// path with blanks or quotes stays one value.
QString quotedValue(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

namespace ServerTls
{

QString serverName(const ConnectionSettings& settings)
{
    return QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
}

QString connectOptions(const ConnectionSettings& settings, const QString& extra)
{
    QString options = QLatin1String(ConnectTimeout);
    if (!settings.serverAuthority.isEmpty())
        options +=
            QStringLiteral(";sslmode=verify-full;sslrootcert=") + quotedValue(settings.serverAuthority);
    if (!extra.isEmpty())
        options += QLatin1Char(';') + extra;
    return options;
}

void checkAuthority(const ConnectionSettings& settings)
{
    const QString& file = settings.serverAuthority;
    if (file.isEmpty())
        return;
    // The driver hands its options on with every ";" made a blank.
    if (file.contains(QLatin1Char(';')))
        throw DbError::authorityUnreadable(
            serverName(settings), file,
            QStringLiteral("its name holds a semicolon (;), which the server's driver cannot take; rename "
                           "it"),
            settings.naming);
    QFile authority(file);
    if (QFileInfo(file).isDir())
        throw DbError::authorityUnreadable(serverName(settings), file, QStringLiteral("it is a folder"),
                                           settings.naming);
    if (!authority.open(QIODevice::ReadOnly))
        throw DbError::authorityUnreadable(serverName(settings), file, authority.errorString(),
                                           settings.naming);
}

DbError openFailure(const QSqlError& error, const ConnectionSettings& settings)
{
    const QString words = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!settings.serverAuthority.isEmpty() && DbError::toldOfVerification(words))
        return DbError::serverUnverified(serverName(settings), settings.serverAuthority, words,
                                         settings.naming);
    return DbError::fromSqlError(error, Backend::Postgres, true);
}

void addToEnvironment(QProcessEnvironment& environment, const ConnectionSettings& settings)
{
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (settings.serverAuthority.isEmpty())
        return;
    environment.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
    environment.insert(QStringLiteral("PGSSLROOTCERT"), settings.serverAuthority);
}

} // namespace ServerTls
