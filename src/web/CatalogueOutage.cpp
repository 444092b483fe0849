/*
 * Sorts failures to read the database into those worth waiting out and those that stay, and logs
 * the start and end of an outage. An atomic flag says whether an outage is on, and a mutex guards
 * the words last told, so that threads failing together write one line for the same cause.
 */
#include "CatalogueOutage.h"

#include "DbError.h"

#include <cstdio>

bool CatalogueOutage::passes(const DbError& failure, bool embedded)
{
    // Only a general failure of a server can pass.
    if (embedded || failure.number() != DbErrorNumber::GeneralFailure ||
        failure.cause() == DbError::Cause::ServerUnverified)
        return false;
    // The server's refusals of a session, in the words the server and its client library give them.
    for (const char* refusal : {"pg_hba.conf", "does not exist", "No database driver"}) {
        if (failure.text().contains(QLatin1String(refusal), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString CatalogueOutage::cause(const std::exception& failure)
{
    // A database error may carry the driver's own words, which come first; other exceptions have
    // only what().
    if (const auto* error = dynamic_cast<const DbError*>(&failure))
        return error->driverText().isEmpty() ? error->text() : error->driverText();
    return QString::fromLocal8Bit(failure.what());
}

CatalogueOutage::CatalogueOutage(QString database, std::function<void(const QString&)> write)
    : m_database(std::move(database)), m_write(std::move(write))
{
}

void CatalogueOutage::write(const QString& line) const
{
    if (m_write) {
        m_write(line);
        return;
    }
    std::fprintf(stderr, "discovane-catalogue: %s\n", qPrintable(line));
    std::fflush(stderr);
}

void CatalogueOutage::failed(const QString& cause)
{
    m_out = true;
    // The outage is marked, but there is nothing to tell.
    if (cause.isEmpty())
        return;
    const std::lock_guard lock(m_mutex);
    if (cause == m_told)
        return;
    m_told = cause;
    const QString database = m_database.isEmpty() ? QString() : QLatin1Char(' ') + m_database;
    write(QStringLiteral("cannot read the shop's database%1: %2. The catalogue rests (503) and tries the "
                         "database again every %3 seconds.")
              .arg(database, cause)
              .arg(RetryAfter.count()));
}

void CatalogueOutage::answered()
{
    // Read first: the answers of a database that answers change nothing shared.
    if (!m_out.load(std::memory_order_relaxed) || !m_out.exchange(false))
        return;
    const std::lock_guard lock(m_mutex);
    // With the words forgotten, the same cause is told again in the next outage.
    m_told.clear();
    write(QStringLiteral("the shop's database%1 answers again.")
              .arg(m_database.isEmpty() ? QString() : QLatin1Char(' ') + m_database));
}
