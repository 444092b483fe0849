#pragma once

#include <QSqlDriver>

struct pg_conn;

// The driver of the program's own sessions on the server: it opens the client library's session and holds
// it, and nothing more. Every setting the program reads its values under (the text's encoding, the dates'
// style, the bytes' form) goes in the session's start-up message, so that opening a session costs the
// protocol's own turns (TLS, the password's exchange) and no statement: far from the server each
// statement one at a time would be a round trip. The statements themselves go through ServerSession on
// the handle; a query made through the driver fails.
class ServerDriver : public QSqlDriver
{
    Q_OBJECT
public:
    explicit ServerDriver(QObject* parent = nullptr);
    ~ServerDriver() override;

    // `options` are the client library's own ("sslmode=verify-full;sslrootcert='…'"), separated by ";".
    bool open(const QString& database, const QString& user, const QString& password, const QString& host,
              int port, const QString& options) override;
    void close() override;
    bool isOpen() const override;
    bool hasFeature(DriverFeature feature) const override;
    QSqlResult* createResult() const override;
    // The library's handle, as the Qt driver gives it (DriverHandles::postgres).
    QVariant handle() const override;

private:
    pg_conn* m_connection = nullptr;
};
