#include "FarServer.h"

#include "TestDatabase.h"

#include <QTemporaryDir>

FarServer::FarServer(int delayMs)
{
    const ConnectionSettings server = TestDatabase::serverSettings(QStringLiteral("postgres"));
    m_relay = std::make_unique<DelayRelay>(server.host.toStdString(), server.port, delayMs);
}

ConnectionSettings FarServer::throughRelay(ConnectionSettings direct) const
{
    direct.host = QStringLiteral("127.0.0.1");
    direct.port = m_relay->port();
    return direct;
}

ConnectionSettings FarServer::freshDatabase()
{
    return throughRelay(TestDatabase::freshSettings(Backend::Postgres, QString()));
}

qint64 FarServer::roundTrips()
{
    const qint64 counted = m_relay->roundTrips();
    m_relay->resetCount();
    return counted;
}
