#pragma once

#include "Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A short-lived session of the database driver alone, outside the program's connection: none of the
// connection's preparation of its database (the embedded file's journal mode, the server's collation)
// and none of its session settings, so the session writes nothing that its own statements do not write.
// For checks of a database before the program opens or replaces it, and for the server statements that
// must run outside the database they act on.
class RawSession
{
public:
    // Opens a session on the database the settings name. Connect options are the driver's own
    // ("QSQLITE_BUSY_TIMEOUT=0"); the server's connect time-out and its verification (ServerTls) are
    // always set. Throws DbError, classified
    // as a connection that failed, when it cannot open.
    explicit RawSession(const ConnectionSettings& settings, const QString& connectOptions = QString());
    ~RawSession();
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;

    // Runs a statement with its values bound; returns the first column of the first row, or a null value
    // when there is no row. Throws DbError.
    QVariant exec(const QString& sql, const QVariantList& params = {});
    // The driver's session, for what only the driver does (its library's own handle).
    QSqlDatabase database() const;

private:
    QString m_name;
    Backend m_backend;
};
