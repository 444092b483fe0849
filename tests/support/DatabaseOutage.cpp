/*
 * Makes the database fail and recover on request. Whether m_server exists decides the way
 * throughout: with it a real server is halted and resumed, without it each statement on
 * DbConnection is refused.
 */
#include "DatabaseOutage.h"

#include "DbError.h"

namespace
{

const QString UnreadableText = QStringLiteral("disk I/O error");

} // namespace

DatabaseOutage::DatabaseOutage(Backend backend)
    : m_backend(backend), m_server(backend == Backend::Postgres ? std::make_unique<OwnServer>() : nullptr)
{
}

std::unique_ptr<ScreenFixture> DatabaseOutage::fixture()
{
    if (m_server)
        return std::make_unique<ScreenFixture>(m_server->freshDatabase());
    return std::make_unique<ScreenFixture>(m_backend);
}

bool DatabaseOutage::begin()
{
    if (m_server)
        return m_server->halt();
    // DbConnection must already be open, so the fixture comes first.
    DbConnection->setFailureInjector([](const QString&) -> std::optional<DbError> {
        return DbError(DbErrorNumber::GeneralFailure, UnreadableText);
    });
    return true;
}

bool DatabaseOutage::end()
{
    if (m_server)
        return m_server->resume();
    DbConnection->setFailureInjector({});
    return true;
}

QString DatabaseOutage::text() const
{
    return m_server ? DbError::ServerUnreachableText : UnreadableText;
}
