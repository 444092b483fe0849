#include "DbError.h"

#include <QSqlError>

namespace {

long classifyPostgres(const QString& sqlState, const QString& text, bool connecting)
{
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000")
        || text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive))
        return DbErrorNumber::AuthenticationFailed;
    if (connecting || sqlState.startsWith(QLatin1String("08")))
        return DbErrorNumber::GeneralFailure;
    if (sqlState == QLatin1String("22001") || sqlState == QLatin1String("22003"))
        return DbErrorNumber::DataTruncated;
    if (sqlState == QLatin1String("23505"))
        return DbErrorNumber::IntegrityViolation;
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
    // SQLITE_ERROR: syntax errors, unknown or duplicate tables and columns.
    if (code == QLatin1String("1"))
        return DbErrorNumber::StatementError;
    return DbErrorNumber::GeneralFailure;
}

} // namespace

DbError::DbError(long number, QString text)
    : m_number(number), m_text(std::move(text)), m_what(numberAndText().toUtf8())
{
}

QString DbError::numberAndText() const
{
    return QString::number(m_number) + QLatin1String("  ") + m_text;
}

DbError DbError::fromSqlError(const QSqlError& error, Backend backend, bool connecting)
{
    const QString code = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const long number = backend == Backend::Postgres ? classifyPostgres(code, text, connecting)
                                                     : classifySqlite(code, text, connecting);
    return DbError(number, text);
}
