/*
 * Runs a private PostgreSQL cluster through an external script, which is told the folder and port
 * by environment variables. The constructor picks a free port, starts the server and reads its
 * address and password from the script's output; these then serve to create databases. Halting,
 * resuming and the final stop use the same folder and port, so they reach the same cluster.
 * ServerSessions works on any server whose settings it is given.
 */
#include "OwnServer.h"

#include "RawSession.h"
#include "TestDatabase.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A loopback port nobody listens on at the moment.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then tells. The socket is
    // closed again so that the server can bind it; 0 is answered when a step fails.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

OwnServer::OwnServer()
{
    if (!TestDatabase::postgresAvailable() || !m_folder.isValid())
        return;
    // The server's user makes its cluster in here: it must be able to pass through.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ExeGroup | QFile::ExeOther);
    m_port = freePort();
    QByteArray output;
    if (!script(QStringLiteral("start"), &output))
        return;
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // Takes everything behind the first "=", so a value that itself contains "=" stays whole.
        if (text.startsWith(QLatin1String("KZ4_TEST_PG_SERVER=")))
            m_server = text.section(QLatin1Char('='), 1);
        else if (text.startsWith(QLatin1String("KZ4_TEST_PG_PASSWORD=")))
            m_password = text.section(QLatin1Char('='), 1);
    }
    m_started = !m_server.isEmpty();
}

OwnServer::~OwnServer()
{
    // Also runs after a failed start, which may have left a cluster behind. The folder still
    // exists here, since members are destroyed after this body.
    if (m_port != 0)
        script(QStringLiteral("stop"));
}

bool OwnServer::script(const QString& command, QByteArray* output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KZ4_PG_DIR"), m_folder.filePath(QStringLiteral("cluster")));
    environment.insert(QStringLiteral("KZ4_PG_PORT"), QString::number(m_port));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KZ_PG_TEST_SERVER_SCRIPT), {command});
    // Waits at most 120 seconds; a timeout, a crash and a non-zero exit code all count as failure,
    // and the output is then left untouched.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "pg-test-server" << command << "failed:" << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

ConnectionSettings OwnServer::freshDatabase()
{
    ConnectionSettings postgres = ConnectionSettings::server(m_server, m_password);
    // A new database is created from a session on an existing one, and "postgres" is the usual one
    // for that.
    postgres.databaseName = QStringLiteral("postgres");
    // A name made only of our own digits: safe to place in the statement.
    const QString name = QStringLiteral("kz4_own_%1").arg(++m_databases);
    // CREATE DATABASE takes no bound parameter for the name, so it is put into the text.
    RawSession(postgres).exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    ConnectionSettings database = postgres;
    database.databaseName = name;
    return database;
}

bool OwnServer::halt()
{
    return script(QStringLiteral("halt"));
}

bool OwnServer::resume()
{
    return script(QStringLiteral("resume"));
}

namespace ServerSessions
{

int terminateAll(const ConnectionSettings& database)
{
    ConnectionSettings postgres = database;
    // Connecting elsewhere keeps this session off the database being emptied; the pid condition
    // covers the case that it is "postgres" itself.
    postgres.databaseName = QStringLiteral("postgres");
    // Each call waits up to 10000 milliseconds for its session to be gone.
    return RawSession(postgres)
        .exec(QStringLiteral(
                  "SELECT COUNT(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                  "WHERE datname = ? AND pid <> pg_backend_pid() AND backend_type = 'client backend'"),
              {database.databaseName})
        .toInt();
}

} // namespace ServerSessions
