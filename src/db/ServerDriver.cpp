#include "ServerDriver.h"

#include "ServerTls.h"

#include <QSqlError>
#include <QSqlResult>
#include <QVariant>

#include <libpq-fe.h>

#include <vector>

Q_DECLARE_OPAQUE_POINTER(pg_conn*)
Q_DECLARE_METATYPE(pg_conn*)

namespace
{

// The session's settings, in its start-up message: the values the program reads come as it parses them.
constexpr const char* ClientEncoding = "UTF8";
constexpr const char* SessionOptions = "-c DateStyle=ISO -c bytea_output=escape";

// The statements go through ServerSession: one made through the driver is refused.
class RefusedResult : public QSqlResult
{
public:
    explicit RefusedResult(const QSqlDriver* driver) : QSqlResult(driver) {}

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override
    {
        setLastError(QSqlError(QStringLiteral("Statements go through the program's own session."), {},
                               QSqlError::StatementError));
        return false;
    }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

} // namespace

ServerDriver::ServerDriver(QObject* parent) : QSqlDriver(parent) {}

ServerDriver::~ServerDriver()
{
    PQfinish(m_connection);
}

bool ServerDriver::open(const QString& database, const QString& user, const QString& password,
                        const QString& host, int port, const QString& options)
{
    close();
    QString text;
    const auto add = [&text](const char* key, const QString& value) {
        if (!value.isEmpty())
            text += QLatin1String(key) + QLatin1Char('=') + ServerTls::quotedValue(value) + QLatin1Char(' ');
    };
    add("host", host);
    add("dbname", database);
    add("user", user);
    add("password", password);
    if (port != -1)
        add("port", QString::number(port));
    // The options as the Qt driver takes them: ";" between them.
    text += QString(options).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QByteArray connectionText = text.toUtf8();
    // The server's options given to every session of the machine (PGOPTIONS) stand, the program's after
    // them.
    QByteArray sessionOptions = qgetenv("PGOPTIONS");
    if (!sessionOptions.isEmpty())
        sessionOptions += ' ';
    sessionOptions += SessionOptions;
    // The connection text first, the session's settings after it (a later value wins).
    const char* const keys[] = {"dbname", "client_encoding", "options", nullptr};
    const char* const values[] = {connectionText.constData(), ClientEncoding, sessionOptions.constData(),
                                  nullptr};
    m_connection = PQconnectdbParams(keys, values, 1);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        setLastError(QSqlError(QStringLiteral("Unable to connect"),
                               QString::fromUtf8(PQerrorMessage(m_connection)), QSqlError::ConnectionError));
        setOpenError(true);
        PQfinish(m_connection);
        m_connection = nullptr;
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void ServerDriver::close()
{
    PQfinish(m_connection);
    m_connection = nullptr;
    setOpen(false);
    setOpenError(false);
}

bool ServerDriver::isOpen() const
{
    return m_connection && PQstatus(m_connection) == CONNECTION_OK;
}

bool ServerDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
        return true;
    default:
        return false;
    }
}

QSqlResult* ServerDriver::createResult() const
{
    return new RefusedResult(this);
}

QVariant ServerDriver::handle() const
{
    return QVariant::fromValue(m_connection);
}
