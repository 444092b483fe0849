#pragma once

#include "OwnServer.h"
#include "ScreenFixture.h"

#include <memory>

// The database stops answering under an open window, and answers again. On the server it is stopped by
// its administrator (a server of the test's own, so the suite's server goes on); the embedded database
// cannot go away under an open connection, so every statement is refused with the error its file gives
// when it cannot be read. `text` is what the clerk reads for a load meanwhile.
class DatabaseOutage
{
public:
    explicit DatabaseOutage(Backend backend);

    // False when the server of its own could not be made (the reason is in the log).
    bool ready() const { return !m_server || m_server->started(); }
    // The program on a database that can go down: a fresh one, on the test's own server for PostgreSQL.
    std::unique_ptr<ScreenFixture> fixture();

    // The database of DbConnection stops answering; false when the server could not be stopped.
    bool begin();
    // It answers again.
    bool end();

    QString text() const;

private:
    Backend m_backend;
    std::unique_ptr<OwnServer> m_server; // PostgreSQL only
};
