#include "DbError.h"

#include <QRegularExpression>
#include <QSqlError>

namespace
{

// The server ended the session, or the connection to it broke: class 08 (connection exception), and the
// server's own endings of a session (an administrator's, a crash's or restart's, the time-outs of a session
// left idle, in a transaction or outside one).
bool connectionBroke(const QString& sqlState)
{
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
           sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03") ||
           sqlState == QLatin1String("57P05") || sqlState == QLatin1String("25P03");
}

long classifyPostgres(const QString& sqlState, const QString& text, bool connecting)
{
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000") ||
        text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive))
        return DbErrorNumber::AuthenticationFailed;
    if (connecting || sqlState.startsWith(QLatin1String("08")))
        return DbErrorNumber::GeneralFailure;
    if (sqlState == QLatin1String("22001") || sqlState == QLatin1String("22003"))
        return DbErrorNumber::DataTruncated;
    if (sqlState == QLatin1String("23505"))
        return DbErrorNumber::IntegrityViolation;
    if (sqlState == QLatin1String("55P03")) // lock_not_available: the session's lock_timeout ran out
        return DbErrorNumber::LockTimeout;
    if (sqlState == QLatin1String("57014")) // query_canceled: the program asked the server to cancel
        return DbErrorNumber::Cancelled;
    // disk_full, of the class of insufficient resources (whose other members, memory and connections,
    // are no full disk).
    if (sqlState == QLatin1String("53100"))
        return DbErrorNumber::DiskFull;
    // read_only_sql_transaction: a server that takes no writes (a standby, or one set read-only).
    if (sqlState == QLatin1String("25006"))
        return DbErrorNumber::ReadOnly;
    // Class 42: syntax error or access rule violation (unknown or duplicate table and column included).
    if (sqlState.startsWith(QLatin1String("42")))
        return DbErrorNumber::StatementError;
    return DbErrorNumber::GeneralFailure;
}

long classifySqlite(const QString& code, const QString& text, bool connecting)
{
    if (connecting)
        return DbErrorNumber::GeneralFailure;
    if (text.contains(QLatin1String("CHECK constraint failed"), Qt::CaseInsensitive))
        return DbErrorNumber::DataTruncated;
    if (text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
        return DbErrorNumber::IntegrityViolation;
    // SQLITE_BUSY: the busy handler gave up waiting for another connection's lock.
    if (code == QLatin1String("5"))
        return DbErrorNumber::LockTimeout;
    // SQLITE_FULL: a page could not be added, to the file or to the most the database may hold.
    if (code == QLatin1String("13"))
        return DbErrorNumber::DiskFull;
    // SQLITE_READONLY and its extended codes (the low byte names the primary code): the file, its folder or
    // its shared memory cannot be written.
    if ((code.toInt() & 0xff) == 8)
        return DbErrorNumber::ReadOnly;
    // SQLITE_INTERRUPT: the progress handler asked the statement to stop.
    if (code == QLatin1String("9"))
        return DbErrorNumber::Cancelled;
    // SQLITE_ERROR: syntax errors, unknown or duplicate tables and columns.
    if (code == QLatin1String("1"))
        return DbErrorNumber::StatementError;
    return DbErrorNumber::GeneralFailure;
}

} // namespace

DbError::DbError(long number, QString text, Cause cause)
    : m_number(number), m_text(std::move(text)), m_cause(cause), m_what(numberAndText().toUtf8())
{
}

QString DbError::numberAndText() const
{
    return QString::number(m_number) + QLatin1String("  ") + m_text;
}

namespace
{

// The driver's message as one line for a message box: its first line, without the severity prefix the
// server puts before it ("ERROR:  ") and the position and state lines it puts after it.
QString messageLine(const QString& text)
{
    QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* prefix : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (line.startsWith(QLatin1String(prefix)))
            return line.mid(int(qstrlen(prefix))).trimmed();
    }
    return line;
}

// The embedded database names the width check that failed ("CHECK constraint failed: W_FCODE").
QString truncationText(const QString& text)
{
    static const QRegularExpression check(QStringLiteral("\\bW_(\\w+)"));
    const QRegularExpressionMatch m = check.match(text);
    return m.hasMatch()
               ? QStringLiteral("Data would be truncated: the value is too long or too large for the "
                                "column %1.")
                     .arg(m.captured(1))
               : text;
}

} // namespace

DbError DbError::cancelled()
{
    return DbError(DbErrorNumber::Cancelled, QStringLiteral("Operation canceled."));
}

DbError DbError::connectionLost()
{
    return DbError(DbErrorNumber::GeneralFailure, ConnectionLostText, Cause::ConnectionLost);
}

DbError DbError::serverUnreachable(const QString& driverText)
{
    DbError error(DbErrorNumber::GeneralFailure, ServerUnreachableText, Cause::ServerUnreachable);
    error.m_driverText = messageLine(driverText);
    return error;
}

namespace
{

// The driver's words for a server refused by the verification, and for an authority file it could not
// read (libpq's, in the order it checks: the file, the encryption, the signature, the name).
bool toldOfUnreadAuthority(const QString& text)
{
    return text.contains(QLatin1String("root certificate file"));
}

bool toldOfNoEncryption(const QString& text)
{
    return text.contains(QLatin1String("does not support SSL"));
}

bool toldOfOtherName(const QString& text)
{
    return text.contains(QLatin1String("does not match host name")) ||
           text.contains(QLatin1String("host name from server certificate"));
}

bool toldOfOtherAuthority(const QString& text)
{
    return text.contains(QLatin1String("certificate verify failed"));
}

bool toldOfFailedEncryption(const QString& text)
{
    return text.contains(QLatin1String("SSL error")) || text.contains(QLatin1String("SSL SYSCALL error"));
}

// The host of a "host:port" server name.
QString hostOf(const QString& server)
{
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    return colon > 0 ? server.left(colon) : server;
}

} // namespace

bool DbError::toldOfVerification(const QString& driverText)
{
    return toldOfUnreadAuthority(driverText) || toldOfNoEncryption(driverText) ||
           toldOfOtherName(driverText) || toldOfOtherAuthority(driverText) ||
           toldOfFailedEncryption(driverText);
}

DbError DbError::serverUnverified(const QString& server, const QString& authorityFile,
                                  const QString& driverText, const ServerNaming& naming)
{
    const QString words = messageLine(driverText);
    if (toldOfUnreadAuthority(driverText))
        return authorityUnreadable(server, authorityFile, words, naming);
    QString reason;
    if (toldOfNoEncryption(driverText))
        reason = QStringLiteral("it offers no encrypted connection");
    else if (toldOfOtherName(driverText))
        reason = QStringLiteral("its certificate is not made out to the name %1").arg(hostOf(server));
    else if (toldOfOtherAuthority(driverText))
        reason = QStringLiteral("its certificate was not signed by that authority, or has expired");
    else
        reason = QStringLiteral("the encrypted connection failed (%1)").arg(words);
    return DbError(DbErrorNumber::GeneralFailure,
                   QStringLiteral("The database server %1 could not be verified with the shop's certificate "
                                  "authority %2: %3. Nothing was sent to it; check %4 and %5 %6.")
                       .arg(server, authorityFile, reason, naming.server, naming.authority, naming.place),
                   Cause::ServerUnverified);
}

DbError DbError::authorityUnreadable(const QString& server, const QString& authorityFile,
                                     const QString& reason, const ServerNaming& naming)
{
    return DbError(DbErrorNumber::GeneralFailure,
                   QStringLiteral("The shop's certificate authority file %1 (%2 %3) cannot be read: %4. "
                                  "Nothing was sent to the database server %5.")
                       .arg(authorityFile, naming.authority, naming.place, reason, server),
                   Cause::ServerUnverified);
}

DbError DbError::commitNotKnown()
{
    return DbError(DbErrorNumber::GeneralFailure, CommitNotKnownText, Cause::CommitNotKnown);
}

QString DbError::saveRefusalText() const
{
    switch (m_cause) {
    case Cause::ConnectionLost:
        return ConnectionLostSaveText;
    case Cause::ServerUnreachable:
        return ServerUnreachableSaveText;
    case Cause::ServerUnverified:
        return m_text;
    case Cause::CommitNotKnown:
        return CommitNotKnownText;
    case Cause::Statement:
        break;
    }
    switch (m_number) {
    case DbErrorNumber::LockTimeout:
    case DbErrorNumber::DiskFull:
    case DbErrorNumber::ReadOnly:
        return m_text;
    default:
        return QString();
    }
}

DbError DbError::inSave() const
{
    return m_cause == Cause::Statement ? *this : DbError(m_number, saveRefusalText(), m_cause);
}

namespace
{

DbError classified(const QString& code, QString text, Backend backend, bool connecting)
{
    if (text.isEmpty())
        text = DbError::UnspecifiedText;
    const long number = backend == Backend::Postgres ? classifyPostgres(code, text, connecting)
                                                     : classifySqlite(code, text, connecting);
    if (backend == Backend::Sqlite && number == DbErrorNumber::DataTruncated)
        text = truncationText(text);
    if (number == DbErrorNumber::LockTimeout)
        text = DbError::LockTimeoutText;
    if (number == DbErrorNumber::DiskFull)
        text = DbError::DiskFullText;
    if (number == DbErrorNumber::ReadOnly)
        text = DbError::ReadOnlyText;
    if (number == DbErrorNumber::Cancelled)
        return DbError::cancelled();
    return DbError(number, text);
}

} // namespace

DbError DbError::fromSqlError(const QSqlError& error, Backend backend, bool connecting)
{
    const QString code = error.nativeErrorCode();
    if (backend == Backend::Postgres && !connecting && connectionBroke(code))
        return connectionLost();
    QString text = messageLine(error.databaseText());
    if (text.isEmpty())
        text = messageLine(error.text());
    // A failure the driver gave no words for still reads as one.
    return classified(code, text, backend, connecting);
}

DbError DbError::fromServer(const QString& sqlState, const QString& message, bool connecting)
{
    if (!connecting && connectionBroke(sqlState))
        return connectionLost();
    return classified(sqlState, messageLine(message), Backend::Postgres, connecting);
}
