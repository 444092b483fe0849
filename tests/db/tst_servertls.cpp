// Every road to the server verifies it when the settings name the shop's certificate authority: the
// program's connection (and its sessions opened again), the driver's bare sessions, the spare connections,
// the catalogue's reader and the backup's client programs. A server the authority did not vouch for is
// refused, in words that name it and the authority, before anything is sent to it.

#include "CatalogueSettings.h"
#include "Connection.h"
#include "DatabaseBackup.h"
#include "DbErrorOf.h"
#include "FarServer.h"
#include "OwnServer.h"
#include "RawSession.h"
#include "SpareConnection.h"
#include "TestAuthority.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

namespace
{

using Road = std::function<void(const ConnectionSettings&)>;

// The roads to the server, each opening a session with the settings and reading through it.
QList<QPair<const char*, Road>> roads()
{
    return {
        {"the program's connection",
         [](const ConnectionSettings& s) { Connection::open(s)->scalar("SELECT 1"); }},
        {"a bare session", [](const ConnectionSettings& s) { RawSession(s).exec("SELECT 1"); }},
        {"a spare connection",
         [](const ConnectionSettings& s) {
             std::optional<DbError> failure;
             SpareConnection::run(
                 0, s, [](Connection& c) { c.scalar("SELECT 1"); },
                 [&failure](const std::exception& e) {
                     if (const auto* db = dynamic_cast<const DbError*>(&e))
                         failure = *db;
                 })
                 .wait();
             if (failure)
                 throw *failure;
         }},
        {"the catalogue's reader",
         [](const ConnectionSettings& s) {
             CatalogueSettings catalogue = CatalogueSettings::server(
                 QStringLiteral("%1:%2").arg(s.host).arg(s.port), s.user, s.password);
             catalogue.connection.databaseName = s.databaseName;
             catalogue.connection.serverAuthority = s.serverAuthority;
             openCatalogueReader(catalogue);
         }},
        {"the backup's pg_dump",
         [](const ConnectionSettings& s) {
             TestEnv env;
             DatabaseBackup::backup(s, env.file("KZ4.bak"));
         }},
    };
}

// A server that answers a request for TLS with "no", as a server without it does, and keeps every byte it
// was sent.
class PlainServer
{
public:
    PlainServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_socket, 4);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }
    // What the clients sent, all connections together.
    QByteArray received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd listening{m_socket, POLLIN, 0};
            if (::poll(&listening, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            bool answered = false;
            for (;;) {
                pollfd reading{client, POLLIN, 0};
                if (::poll(&reading, 1, 2000) <= 0)
                    break;
                char bytes[512];
                const ssize_t read = ::recv(client, bytes, sizeof bytes, 0);
                if (read <= 0)
                    break;
                {
                    const std::lock_guard lock(m_mutex);
                    m_received.append(bytes, int(read));
                }
                if (!answered)
                    answered = ::send(client, "N", 1, MSG_NOSIGNAL) == 1;
            }
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

// The request for TLS every client sends first: its length (8) and its code.
const QByteArray TlsRequest = QByteArray::fromHex("0000000804d2162f");

} // namespace

Q_DECLARE_METATYPE(Road)

class tst_servertls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void everyRoadVerifiesTheServer_data();
    void everyRoadVerifiesTheServer();
    void refusedInWords_data();
    void refusedInWords();
    void aServerWithoutTlsIsSentNothingButTheRequest();
    void anAuthorityPathWithBlanksAndQuotes();
    void plainSettingsConnectAsBefore();
    void aSessionOpenedAgainIsVerifiedAgain();
    void theEncryptionTakesOneTurnOfItsOwn();

private:
    TestEnv* m_env = nullptr;
    QString m_other;
};

void tst_servertls::init()
{
    if (!TestDatabase::postgresAvailable() || TestAuthority::serverAuthority().isEmpty())
        QSKIP("no server with the test's own certificate authority (KZ4_TEST_PG_AUTHORITY)");
}

void tst_servertls::everyRoadVerifiesTheServer_data()
{
    QTest::addColumn<Road>("road");
    for (const auto& [name, road] : roads())
        QTest::newRow(name) << road;
}

// With the shop's authority every road reaches the server, and the program's session is encrypted.
void tst_servertls::everyRoadVerifiesTheServer()
{
    QFETCH(Road, road);
    ConnectionSettings settings = TestDatabase::serverSettings("KZ4");
    settings.serverAuthority = TestAuthority::serverAuthority();
    road(settings);
    QCOMPARE(Connection::open(settings)
                 ->scalar("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")
                 .toBool(),
             true);
}

void tst_servertls::refusedInWords_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("authority"); // "other", "missing", "folder" or "semicolon"
    QTest::addColumn<QString>("words");
    const QString server = TestDatabase::serverSettings("KZ4").host;
    for (const auto& [name, road] : roads()) {
        QTest::addRow("%s: another authority", name)
            << road << server << "other"
            << "its certificate was not signed by that authority, or has expired";
        QTest::addRow("%s: another name", name) << road << "localhost"
                                                << "server"
                                                << "its certificate is not made out to the name localhost";
        QTest::addRow("%s: no authority file", name) << road << server << "missing"
                                                     << "cannot be read: No such file or directory";
        QTest::addRow("%s: a folder", name) << road << server << "folder"
                                            << "cannot be read: it is a folder";
        QTest::addRow("%s: a name the driver cannot take", name)
            << road << server << "semicolon"
            << "cannot be read: its name holds a semicolon (;)";
    }
}

// A server the authority does not vouch for, by name or by signature, and an authority file that cannot
// be read: refused in the words of the start-up's message, naming the server and the authority's file.
void tst_servertls::refusedInWords()
{
    QFETCH(Road, road);
    QFETCH(QString, host);
    QFETCH(QString, authority);
    QFETCH(QString, words);
    TestEnv env;
    QString file = TestAuthority::serverAuthority();
    if (authority == "other") {
        file = env.file("other authority.pem");
        QVERIFY(TestAuthority::makeOther(file));
    } else if (authority == "missing") {
        file = env.file("no such authority.pem");
    } else if (authority == "folder") {
        file = env.folder();
    } else if (authority == "semicolon") {
        file = env.file("shop;authority.pem");
        QVERIFY(QFile::copy(TestAuthority::serverAuthority(), file));
    }
    ConnectionSettings settings = TestDatabase::serverSettings("KZ4");
    settings.host = host;
    settings.serverAuthority = file;

    const std::optional<DbError> error = errorOf([&] { road(settings); });
    QVERIFY(error);
    QCOMPARE(error->cause(), DbError::Cause::ServerUnverified);
    QCOMPARE(error->number(), DbErrorNumber::GeneralFailure);
    const QString name = QStringLiteral("%1:%2").arg(host).arg(settings.port);
    QVERIFY2(error->text().contains(words) && error->text().contains(name) && error->text().contains(file),
             qPrintable(error->text()));
    QVERIFY2(!error->text().contains(settings.password), "the password is never shown");
    if (authority == "other")
        QCOMPARE(error->text(),
                 QStringLiteral("The database server %1 could not be verified with the shop's certificate "
                                "authority %2: its certificate was not signed by that authority, or has "
                                "expired. Nothing was sent to it; check SERVERNAME and SERVERCA in the "
                                "settings file.")
                     .arg(name, file));
    if (authority == "missing")
        QCOMPARE(error->text(),
                 QStringLiteral("The shop's certificate authority file %1 (SERVERCA in the settings file) "
                                "cannot be read: No such file or directory. Nothing was sent to the database "
                                "server %2.")
                     .arg(file, name));
    // A save cut by it says the same.
    QCOMPARE(error->saveRefusalText(), error->text());
}

// Where the server offers no TLS, the client sends its request for it and nothing more: neither the
// login's name nor its password.
void tst_servertls::aServerWithoutTlsIsSentNothingButTheRequest()
{
    PlainServer plain;
    for (const auto& [name, road] : roads()) {
        ConnectionSettings settings = TestDatabase::serverSettings("KZ4");
        settings.port = plain.port();
        settings.serverAuthority = TestAuthority::serverAuthority();
        const std::optional<DbError> error = errorOf([&] { road(settings); });
        QVERIFY2(error, name);
        QVERIFY2(
            error->text().contains(QStringLiteral("127.0.0.1:%1 could not be verified").arg(plain.port())) &&
                error->text().contains("it offers no encrypted connection"),
            qPrintable(error->text()));
    }
    const QByteArray received = plain.received();
    QVERIFY(!received.isEmpty());
    QCOMPARE(QByteArray(received).replace(TlsRequest, ""), QByteArray());
}

// The authority's path reaches the driver whole, whatever blanks, quotes or backslashes it holds.
void tst_servertls::anAuthorityPathWithBlanksAndQuotes()
{
    TestEnv env;
    const QString folder = env.file("the shop's \"own\" \\ authority");
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("it's here.pem");
    QVERIFY(QFile::copy(TestAuthority::serverAuthority(), file));
    ConnectionSettings settings = TestDatabase::serverSettings("KZ4");
    settings.serverAuthority = file;
    for (const auto& [name, road] : roads())
        road(settings);
}

// Settings that name no authority connect as they always did.
void tst_servertls::plainSettingsConnectAsBefore()
{
    for (const auto& [name, road] : roads())
        road(TestDatabase::serverSettings("KZ4"));
}

// A session the server dropped is opened again only to a server the authority vouches for: one that
// now presents another certificate is refused in the same words, not taken for a server that is down.
void tst_servertls::aSessionOpenedAgainIsVerifiedAgain()
{
    TestEnv env;
    const QString file = env.file("ServerCA.pem");
    QVERIFY(QFile::copy(TestAuthority::serverAuthority(), file));
    ConnectionSettings settings = TestDatabase::freshSettings(Backend::Postgres, env.folder());
    settings.serverAuthority = file;
    const std::unique_ptr<Connection> db = Connection::open(settings);
    QCOMPARE(db->scalar("SELECT 1").toInt(), 1);

    // The file now holds another authority, as if the server changed under the counter.
    QVERIFY(QFile::remove(file));
    QVERIFY(TestAuthority::makeOther(file));
    QVERIFY(ServerSessions::terminateAll(TestDatabase::serverSettings(settings.databaseName)) >= 1);
    const std::optional<DbError> error = errorOf([&] { db->scalar("SELECT 1"); });
    QVERIFY(error);
    QCOMPARE(error->cause(), DbError::Cause::ServerUnverified);
    QVERIFY2(error->text().contains("its certificate was not signed by that authority"),
             qPrintable(error->text()));
}

// Over TLS a session costs two round trips more than without: the request for it and one turn of the
// handshake, its last flight going with the login. The server takes one elliptic curve for the key
// exchange: the client offers its key share for that curve first, so that the server need not ask for it
// again (a handshake begun twice: two turns more). On a busy machine the relay counts one turn more now
// and then over TLS: at most three are taken.
void tst_servertls::theEncryptionTakesOneTurnOfItsOwn()
{
    FarServer far;
    const ConnectionSettings plain = far.throughRelay(TestDatabase::serverSettings("KZ4"));
    // The least of a few openings: the relay counts a turn more now and then, as the server's words
    // that need no answer reach it between two of the client's.
    const auto tripsOfOpening = [&far](const ConnectionSettings& settings, const QString& options) {
        qint64 least = std::numeric_limits<qint64>::max();
        for (int opening = 0; opening < 5; ++opening) {
            far.roundTrips();
            {
                RawSession session(settings, options);
            }
            least = std::min(least, far.roundTrips());
        }
        return least;
    };
    if (errorOf([&plain] { RawSession(plain, QStringLiteral("sslmode=disable")); }))
        QSKIP("the server takes sessions over TLS alone");
    const qint64 withoutTls = tripsOfOpening(plain, QStringLiteral("sslmode=disable"));
    ConnectionSettings verified = plain;
    verified.host = QStringLiteral("127.0.0.1");
    verified.serverAuthority = TestAuthority::serverAuthority();
    const qint64 overTls = tripsOfOpening(verified, QString());
    QVERIFY2(overTls - withoutTls <= 3,
             qPrintable(QStringLiteral("%1 round trips over TLS, %2 without").arg(overTls).arg(withoutTls)));
}

QTEST_MAIN(tst_servertls)
#include "tst_servertls.moc"
