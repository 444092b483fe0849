/*
 * Opens a separate Qt database connection under a name of its own, for SQLite or PostgreSQL, and
 * closes and unregisters it when the object goes. The object keeps only the name and the backend;
 * each use looks the connection up again by name, so no lasting handle stands in the way of its
 * removal.
 */
#include "RawSession.h"

#include "ServerTls.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace
{

QString nextSessionName()
{
    // Qt keeps connections by name for the whole process, so each session needs a different one;
    // the atomic counter keeps them distinct across threads as well.
    static QAtomicInt counter;
    return QStringLiteral("kz4-raw-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Opens the session; why it would not open, or nothing when it opened.
std::optional<DbError> openingFailure(QSqlDatabase& db, const ConnectionSettings& settings)
{
    if (!db.isValid())
        return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("No database driver is available."));
    if (settings.backend == Backend::Sqlite)
        return db.open() ? std::nullopt
                         : std::optional(DbError::fromSqlError(db.lastError(), settings.backend, true));
    try {
        ServerTls::checkAuthority(settings);
    } catch (const DbError& error) {
        // Returned and not thrown on, so that the constructor can unregister the connection first.
        return error;
    }
    return db.open() ? std::nullopt : std::optional(ServerTls::openFailure(db.lastError(), settings));
}

} // namespace

RawSession::RawSession(const ConnectionSettings& settings, const QString& connectOptions)
    : m_name(nextSessionName()), m_backend(settings.backend)
{
    QSqlDatabase db;
    if (m_backend == Backend::Sqlite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(settings.sqliteFile);
        db.setConnectOptions(connectOptions);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(ServerTls::connectOptions(settings, connectOptions));
    }
    if (const std::optional<DbError> error = openingFailure(db, settings)) {
        // The handle is let go before the removal, because Qt expects no handle in use at that
        // point. The destructor does not run when the constructor throws, so the cleanup has to
        // happen here.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw *error;
    }
}

RawSession::~RawSession()
{
    {
        // The inner block ends this handle's life before removeDatabase; false keeps the lookup
        // from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase RawSession::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariant RawSession::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    bool done = false;
    if (params.isEmpty()) {
        done = q.exec(sql);
    } else {
        done = q.prepare(sql);
        for (const QVariant& value : params)
            q.addBindValue(value);
        // After a failed prepare the statement is not run, so lastError still tells of the
        // prepare.
        done = done && q.exec();
    }
    if (!done)
        throw DbError::fromSqlError(q.lastError(), m_backend);
    return q.next() ? q.value(0) : QVariant();
}
