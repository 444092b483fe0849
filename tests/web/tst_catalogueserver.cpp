// The catalogue's HTTP server on a loopback port, with a reader held in memory: what it answers over the
// wire, each thread with a reader of its own, and the bad requests of the open internet, each answered or
// cut off within its bound while a normal search from another address still answers.
#include "CatalogueServer.h"
#include "FakeCatalogueReader.h"
#include "RawHttp.h"

#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace
{

FakeCatalogueReader::Shop shop()
{
    FakeCatalogueReader::Shop s;
    CatalogueTitle deewar;
    deewar.key = QStringLiteral("D|DEEWAR");
    deewar.name = QStringLiteral("DEEWAR");
    deewar.copiesIn = 2;
    s.titles = {deewar};
    s.languages = {{QStringLiteral("HI"), QStringLiteral("HINDI")}};
    return s;
}

// A server on a port the system chooses, its readers counted and the threads that opened them noted.
struct TestServer {
    explicit TestServer(ServerLimits limits = {}, FakeCatalogueReader::Shop data = shop(), int threads = 2)
    {
        ServerOptions options;
        options.listen = ListenAddress{QHostAddress(QHostAddress::LocalHost), 0};
        options.limits = limits;
        options.threads = threads;
        server = std::make_unique<CatalogueServer>(options, CatalogueSite({}), [this, data] {
            const std::lock_guard lock(mutex);
            openedIn.insert(std::this_thread::get_id());
            ++opened;
            return std::make_unique<FakeCatalogueReader>(data);
        });
    }
    bool start()
    {
        QString error;
        const bool started = server->start(&error);
        if (!started)
            qWarning("%s", qPrintable(error));
        port = server->port();
        return started;
    }

    std::mutex mutex;
    std::set<std::thread::id> openedIn;
    int opened = 0;
    std::unique_ptr<CatalogueServer> server;
    quint16 port = 0;
};

// The normal search a visitor makes, from an address of its own (the bad requests come from 127.0.0.1).
int normalSearch(quint16 port)
{
    return RawHttp::exchange(port, RawHttp::get("/?title=dee"), "127.0.0.2").status;
}

// Raises this process's limit of open files to what the test needs, where the system allows it.
bool openFilesAllowed(rlim_t needed)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max < needed)
        return false;
    limit.rlim_cur = needed;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A search for "slow" held until the test lets it go (or for half a minute at most).
class SearchHold
{
public:
    FakeCatalogueReader::Shop shop()
    {
        FakeCatalogueReader::Shop held = ::shop();
        held.searching = [this](const CatalogueSearch& search) {
            if (search.title != QLatin1String("slow"))
                return;
            std::unique_lock lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, 30s, [this] { return m_released; });
        };
        return held;
    }
    // Whether the held search has begun, waiting a while for it.
    bool entered()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [this] { return m_entered; });
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

} // namespace

class TestCatalogueServer : public QObject
{
    Q_OBJECT

private slots:
    void answersGetAndHead();
    void badRequestsAreAnsweredInTheirBounds_data();
    void badRequestsAreAnsweredInTheirBounds();
    void slowRequestsAreCutOff_data();
    void slowRequestsAreCutOff();
    void thousandConnectionsHeldOpen();
    void requestsOfOneAddressAreLimited();
    void eachThreadKeepsItsOwnReader();
    void aSlowSearchHoldsUpNoOtherVisitor();
    void stoppingWaitsForTheSearchesUnderWay();
    void unreachableDatabaseAnswers503();
    void aDatabaseThatHangsIsWaitedForOnce();
    void theStandbysAgeIsShown();
    void listensOnTheLoopbackAddressByDefault();
    void answersHttpsWithTheCertificateGiven();
};

void TestCatalogueServer::answersGetAndHead()
{
    TestServer t;
    QVERIFY(t.start());
    const RawHttp::Answer page = RawHttp::exchange(t.port, RawHttp::get("/?title=dee"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("DEEWAR"));
    QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QVERIFY(page.header("Content-Security-Policy").startsWith("default-src 'none'"));
    QCOMPARE(page.header("X-Content-Type-Options"), QByteArray("nosniff"));
    QCOMPARE(page.header("Referrer-Policy"), QByteArray("no-referrer"));
    QVERIFY(page.header("Set-Cookie").isEmpty());
    const RawHttp::Answer head = RawHttp::exchange(t.port, RawHttp::get("/?title=dee", "HEAD"));
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header("Content-Length").toInt(), page.body.size());
    QVERIFY(head.body.isEmpty());
    // Keeps the connection for the next request, as browsers and load tools do.
    const int s = RawHttp::connectTo(t.port);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(RawHttp::sendAll(s, RawHttp::get("/api/search?title=dee")));
        const RawHttp::Answer json = RawHttp::readAnswer(s);
        QCOMPARE(json.status, 200);
        QVERIFY(json.body.startsWith("{\"limit\":50"));
    }
    RawHttp::close(s);
}

void TestCatalogueServer::badRequestsAreAnsweredInTheirBounds_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status"); // 0: the connection is cut without an answer

    const QByteArray host = "Host: localhost\r\n";
    QTest::newRow("oversized header")
        << "GET / HTTP/1.1\r\n" + host + "X-Big: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n"
        << 431;
    QByteArray many = "GET / HTTP/1.1\r\n" + host;
    for (int i = 0; i < 2000; ++i)
        many += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("thousands of headers") << many + "\r\n" << 431;
    QTest::newRow("query of 1 MB") << "GET /?title=" + QByteArray(1024 * 1024, 'a') + " HTTP/1.1\r\n" + host +
                                          "\r\n"
                                   << 414;
    QTest::newRow("query of 3 kB") << "GET /?title=" + QByteArray(3000, 'a') + " HTTP/1.1\r\n" + host + "\r\n"
                                   << 414;
    QTest::newRow("path with ..") << "GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n" << 400;
    QTest::newRow("path with encoded ..") << "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host + "\r\n"
                                          << 400;
    QTest::newRow("path with %00") << "GET /catalogue.css%00.html HTTP/1.1\r\n" + host + "\r\n" << 400;
    QTest::newRow("query with %00") << "GET /?title=a%00b HTTP/1.1\r\n" + host + "\r\n" << 400;
    // A raw NUL byte, which the library's text of the address would end at.
    const QByteArray nul(1, '\0');
    QTest::newRow("path with a NUL byte") << "GET /" + nul + "/../etc/passwd HTTP/1.1\r\n" + host + "\r\n"
                                          << 400;
    QTest::newRow("query with a NUL byte") << "GET /?title=a" + nul + "b HTTP/1.1\r\n" + host + "\r\n" << 400;
    QTest::newRow("API address with a NUL byte")
        << "GET /api/search" + nul + "?title=dee HTTP/1.1\r\n" + host + "\r\n"
        << 400;
    QTest::newRow("POST") << "POST / HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello" << 405;
    QTest::newRow("POST of a gigabyte")
        << "POST /api/search HTTP/1.1\r\n" + host + "Content-Length: 1000000000\r\n\r\n"
        << 405;
    QTest::newRow("DELETE") << "DELETE /title?key=x HTTP/1.1\r\n" + host + "\r\n" << 405;
    QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("TLS to the plain port")
        << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15) << 0;
    QTest::newRow("half a request line") << QByteArray("GET /?title=dee") << 0;
}

void TestCatalogueServer::badRequestsAreAnsweredInTheirBounds()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    ServerLimits limits;
    limits.requestTime = 2000ms;
    TestServer t(limits);
    QVERIFY(t.start());
    const int s = RawHttp::connectTo(t.port);
    QVERIFY(s >= 0);
    RawHttp::sendAll(s, request); // the server may close before it has all of it
    const RawHttp::Answer answer = RawHttp::readAnswer(s, false, 5s);
    QCOMPARE(answer.status, status);
    // Not answered: cut off when its time is up at the latest.
    if (status == 0)
        QVERIFY(RawHttp::closedWithin(s, 5s));
    RawHttp::close(s);
    QCOMPARE(normalSearch(t.port), 200);
}

void TestCatalogueServer::slowRequestsAreCutOff_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("dribble"); // a byte more now and then, each before the library's idle time-out

    QTest::newRow("opened and silent") << QByteArray() << false;
    QTest::newRow("request line and no more") << QByteArray("GET / HTTP/1.1\r\n") << false;
    QTest::newRow("slowloris, a header byte at a time")
        << QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n") << true;
    QTest::newRow("idle after an answer") << RawHttp::get("/") << false;
}

void TestCatalogueServer::slowRequestsAreCutOff()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, dribble);
    ServerLimits limits;
    limits.requestTime = 1500ms;
    TestServer t(limits);
    QVERIFY(t.start());
    const auto began = std::chrono::steady_clock::now();
    const int s = RawHttp::connectTo(t.port);
    QVERIFY(RawHttp::sendAll(s, first));
    if (first.endsWith("\r\n\r\n"))
        QCOMPARE(RawHttp::readAnswer(s).status, 200);
    bool cut = false;
    for (int i = 0; i < 40 && !cut; ++i) {
        if (dribble && !RawHttp::sendAll(s, "X"))
            break;
        cut = RawHttp::closedWithin(s, 250ms);
        if (i == 2)
            QCOMPARE(normalSearch(t.port), 200);
    }
    const auto lasted = std::chrono::steady_clock::now() - began;
    RawHttp::close(s);
    QVERIFY2(cut || dribble, "the connection was kept open");
    // Not before its time, and within a moment of it.
    QVERIFY(lasted >= 1500ms);
    QVERIFY(lasted < 8s);
}

void TestCatalogueServer::thousandConnectionsHeldOpen()
{
    if (!openFilesAllowed(4096))
        QSKIP("this process may not open 4096 files");
    ServerLimits limits;
    limits.requestTime = 3000ms;
    TestServer t(limits);
    QVERIFY(t.start());
    std::vector<int> held;
    for (int i = 0; i < 1000; ++i) {
        const int s = RawHttp::connectTo(t.port);
        if (s >= 0) {
            RawHttp::sendAll(s, "GET / HTTP/1.1\r\nHost: local");
            held.push_back(s);
        }
    }
    QVERIFY(held.size() > 900);
    // Another visitor is served while they are held.
    QCOMPARE(normalSearch(t.port), 200);
    // One address keeps no more than its share: the rest are closed at once, the others at their time.
    int closed = 0;
    for (int s : held)
        closed += RawHttp::closedWithin(s, 0ms) ? 1 : 0;
    QVERIFY2(closed >= int(held.size()) - int(limits.connectionsPerAddress),
             qPrintable(QStringLiteral("%1 of %2 closed").arg(closed).arg(held.size())));
    int closedLater = 0;
    for (int s : held) {
        closedLater += RawHttp::closedWithin(s, 8s) ? 1 : 0;
        RawHttp::close(s);
    }
    QCOMPARE(closedLater, int(held.size()));
    QCOMPARE(normalSearch(t.port), 200);
}

void TestCatalogueServer::requestsOfOneAddressAreLimited()
{
    ServerLimits limits;
    limits.requestsPerSecond = 2;
    limits.burst = 5;
    TestServer t(limits);
    QVERIFY(t.start());
    const int s = RawHttp::connectTo(t.port);
    QList<int> statuses;
    RawHttp::Answer refused;
    for (int i = 0; i < 12; ++i) {
        QVERIFY(RawHttp::sendAll(s, RawHttp::get("/api/search?title=dee")));
        const RawHttp::Answer answer = RawHttp::readAnswer(s);
        statuses << answer.status;
        if (answer.status == 429)
            refused = answer;
    }
    RawHttp::close(s);
    QVERIFY2(statuses.count(200) >= 5 && statuses.count(200) <= 7,
             qPrintable(QString::number(statuses.count(200))));
    QCOMPARE(statuses.count(200) + statuses.count(429), 12);
    QCOMPARE(refused.header("Retry-After"), QByteArray("1"));
    QVERIFY(refused.body.contains("\"error\""));
    QCOMPARE(normalSearch(t.port), 200);
}

void TestCatalogueServer::eachThreadKeepsItsOwnReader()
{
    FakeCatalogueReader::usedAcrossThreads = false;
    ServerLimits limits;
    limits.requestsPerSecond = 0;
    limits.connectionsPerAddress = 0;
    TestServer t(limits, shop(), 4);
    QVERIFY(t.start());
    std::atomic<int> ok{0};
    std::vector<std::thread> visitors;
    for (int v = 0; v < 16; ++v) {
        visitors.emplace_back([&t, &ok] {
            for (int i = 0; i < 20; ++i)
                ok += RawHttp::exchange(t.port, RawHttp::get("/?title=dee")).status == 200 ? 1 : 0;
        });
    }
    for (std::thread& v : visitors)
        v.join();
    QCOMPARE(ok.load(), 16 * 20);
    // One a thread that answers, and the one the thread that watches the database's changes keeps.
    QVERIFY(t.opened >= 1 && t.opened <= 4 + 1);
    QCOMPARE(int(t.openedIn.size()), t.opened);
    QVERIFY(!FakeCatalogueReader::usedAcrossThreads);
}

void TestCatalogueServer::aSlowSearchHoldsUpNoOtherVisitor()
{
    const auto hold = std::make_shared<SearchHold>();
    ServerLimits limits;
    limits.requestsPerSecond = 0;
    limits.connectionsPerAddress = 0;
    TestServer t(limits, hold->shop(), 2);
    QVERIFY(t.start());

    // Eight visitors, each on a connection it keeps, as browsers do; the first one's search is slow.
    std::vector<int> visitors;
    for (int v = 0; v < 8; ++v) {
        visitors.push_back(RawHttp::connectTo(t.port));
        QVERIFY(RawHttp::sendAll(visitors.back(), RawHttp::get("/?title=dee")));
        QCOMPARE(RawHttp::readAnswer(visitors.back()).status, 200);
    }
    QVERIFY(RawHttp::sendAll(visitors.front(), RawHttp::get("/?title=slow")));
    QVERIFY(hold->entered());
    // The others are answered while it is still searched, whichever connection the server took each on.
    for (std::size_t v = 1; v < visitors.size(); ++v) {
        QVERIFY(RawHttp::sendAll(visitors[v], RawHttp::get("/api/search?title=dee")));
        const RawHttp::Answer answer = RawHttp::readAnswer(visitors[v], false, 10s);
        if (answer.status != 200)
            hold->release();
        QCOMPARE(answer.status, 200);
    }
    hold->release();
    QCOMPARE(RawHttp::readAnswer(visitors.front()).status, 200);
    for (const int v : visitors)
        RawHttp::close(v);
}

void TestCatalogueServer::stoppingWaitsForTheSearchesUnderWay()
{
    const auto hold = std::make_shared<SearchHold>();
    TestServer t({}, hold->shop(), 1);
    QVERIFY(t.start());
    const int slow = RawHttp::connectTo(t.port);
    QVERIFY(RawHttp::sendAll(slow, RawHttp::get("/?title=slow")));
    QVERIFY(hold->entered());
    // A second search waits in the queue behind it.
    const int queued = RawHttp::connectTo(t.port, "127.0.0.2");
    QVERIFY(RawHttp::sendAll(queued, RawHttp::get("/api/search?title=dee")));
    std::this_thread::sleep_for(200ms);

    std::atomic<bool> stopped{false};
    std::thread stopping([&] {
        t.server->stop();
        stopped = true;
    });
    std::this_thread::sleep_for(200ms);
    const bool stoppedWhileHeld = stopped;
    hold->release();
    stopping.join();
    QVERIFY(!stoppedWhileHeld);
    // Stopped: the port refuses, and no search runs on.
    QCOMPARE(RawHttp::exchange(t.port, RawHttp::get("/?title=dee")).status, 0);
    RawHttp::close(slow);
    RawHttp::close(queued);
}

void TestCatalogueServer::unreachableDatabaseAnswers503()
{
    FakeCatalogueReader::Shop down = shop();
    down.unreachable = true;
    TestServer t({}, down);
    QVERIFY(t.start());
    const RawHttp::Answer answer = RawHttp::exchange(t.port, RawHttp::get("/?title=a"));
    QCOMPARE(answer.status, 503);
    QCOMPARE(answer.header("Retry-After"), QByteArray("5"));
    QVERIFY(answer.body.contains("The catalogue is resting"));
    // Its words say what Retry-After says.
    QVERIFY(answer.body.contains("Please try again in a few seconds."));
    QCOMPARE(RawHttp::exchange(t.port, RawHttp::get("/catalogue.css")).status, 200);

    // A reader that cannot be opened at all: 503, and the thread tries again later.
    ServerOptions options;
    options.listen.port = 0;
    CatalogueServer failing(options, CatalogueSite({}), []() -> std::unique_ptr<CatalogueReader> {
        throw std::runtime_error("The database server cannot be reached.");
    });
    QVERIFY(failing.start(nullptr));
    QCOMPARE(RawHttp::exchange(failing.port(), RawHttp::get("/api/new")).status, 503);
}

// A database that takes long to fail (a server gone without a word, its connection waited for) is waited for
// by one visitor: meanwhile, and for the seconds its Retry-After says, every other page that reads answers at
// once that the catalogue is resting; then one visitor tries it again, not before.
void TestCatalogueServer::aDatabaseThatHangsIsWaitedForOnce()
{
    std::atomic<int> tried{0};
    FakeCatalogueReader::Shop gone = shop();
    gone.searching = [&tried](const CatalogueSearch&) {
        ++tried;
        std::this_thread::sleep_for(2s);
        throw std::runtime_error("The database server cannot be reached.");
    };
    ServerOptions options;
    options.listen.port = 0;
    options.threads = 4;
    options.limits.requestsPerSecond = 0;
    CatalogueServer server(options, CatalogueSite({}),
                           [gone] { return std::make_unique<FakeCatalogueReader>(gone); });
    QVERIFY(server.start(nullptr));
    const RawHttp::Answer first = RawHttp::exchange(server.port(), RawHttp::get("/?title=dee"));
    QElapsedTimer sinceFailure;
    sinceFailure.start();
    QCOMPARE(first.status, 503);
    QCOMPARE(first.header("Retry-After"), QByteArray("5"));
    QCOMPARE(tried.load(), 1);
    QElapsedTimer clock;
    clock.start();
    for (int visitor = 0; visitor < 8; ++visitor) {
        const RawHttp::Answer answer =
            RawHttp::exchange(server.port(), RawHttp::get("/api/search?title=dee"));
        QCOMPARE(answer.status, 503);
        QCOMPARE(answer.header("Retry-After"), QByteArray("5"));
    }
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(tried.load(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(RawHttp::exchange(server.port(), RawHttp::get("/?title=dee")).status == 503 &&
                                 tried.load() == 2,
                             15000);
    // Tried again once the seconds it gave had passed (the failure was noted before its answer came; the
    // try seen here has waited out its own two seconds more).
    QVERIFY2(sinceFailure.elapsed() >= 5000, qPrintable(QString::number(sinceFailure.elapsed())));
}

// Where the catalogue reads a standby cut off from the shop's server, the pages and the JSON say how old
// their figures may be.
void TestCatalogueServer::theStandbysAgeIsShown()
{
    FakeCatalogueReader::Shop cutOff = shop();
    cutOff.standby = {true, false, true, 90};
    TestServer t({}, cutOff);
    QVERIFY(t.start());
    const RawHttp::Answer page = RawHttp::exchange(t.port, RawHttp::get("/?title=dee"));
    QCOMPARE(page.status, 200);
    QVERIFY2(page.body.contains(
                 "<p class=\"note\" role=\"status\">These figures may be up to 90 seconds old.</p>"),
             page.body.constData());
    const RawHttp::Answer json = RawHttp::exchange(t.port, RawHttp::get("/api/search?title=dee"));
    QVERIFY2(json.body.contains("\"staleSeconds\":9"), json.body.constData());
    FakeCatalogueReader::Shop inStep = shop();
    inStep.standby = {true, true, true, 3600};
    TestServer fresh({}, inStep);
    QVERIFY(fresh.start());
    QVERIFY(
        !RawHttp::exchange(fresh.port, RawHttp::get("/?title=dee")).body.contains("These figures may be"));
}

void TestCatalogueServer::listensOnTheLoopbackAddressByDefault()
{
    QCOMPARE(ServerOptions().listen.text(), QStringLiteral("127.0.0.1:8080"));
    ServerOptions options;
    options.listen = *ListenAddress::parse(QStringLiteral("[::1]:0"));
    CatalogueServer six(options, CatalogueSite({}),
                        [] { return std::make_unique<FakeCatalogueReader>(shop()); });
    if (!six.start(nullptr))
        QSKIP("no IPv6 loopback here");
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHostIPv6, six.port());
    QVERIFY(client.waitForConnected(5000));
    client.write(RawHttp::get("/catalogue.css"));
    QVERIFY(client.waitForReadyRead(5000));
    QVERIFY(client.readAll().startsWith("HTTP/1.1 200"));
}

void TestCatalogueServer::answersHttpsWithTheCertificateGiven()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        QSKIP("openssl cannot make a test certificate here (scripts/setup installs it)");
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    QFile keyFile(key), certificateFile(certificate);
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly));
    ServerOptions options;
    options.listen.port = 0;
    options.privateKey = keyFile.readAll();
    options.certificate = certificateFile.readAll();
    CatalogueServer server(options, CatalogueSite({}),
                           [] { return std::make_unique<FakeCatalogueReader>(shop()); });
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));

    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.connectToHostEncrypted(QStringLiteral("localhost"), server.port());
    QVERIFY2(client.waitForEncrypted(10000), qPrintable(client.errorString()));
    QCOMPARE(client.peerCertificate().subjectInfo(QSslCertificate::CommonName), QStringList{"localhost"});
    client.write(RawHttp::get("/?title=dee"));
    QByteArray answer;
    while (!answer.contains("DEEWAR") && client.waitForReadyRead(5000))
        answer += client.readAll();
    QVERIFY(answer.startsWith("HTTP/1.1 200"));
    // Plain HTTP on the HTTPS port is not answered as a page.
    const RawHttp::Answer plain = RawHttp::exchange(server.port(), RawHttp::get("/"));
    QVERIFY(plain.status != 200);

    // TLS 1.2 and 1.3 only: a client offering nothing older than 1.1 (its own floor lowered, as an old
    // client's is) finds no protocol in common.
    for (const auto& [version, served] : {std::pair{"-tls1", false}, std::pair{"-tls1_1", false},
                                          std::pair{"-tls1_2", true}, std::pair{"-tls1_3", true}}) {
        QProcess client;
        client.start(QStringLiteral("openssl"),
                     {QStringLiteral("s_client"), QStringLiteral("-connect"),
                      QStringLiteral("127.0.0.1:%1").arg(server.port()), QLatin1String(version),
                      QStringLiteral("-cipher"), QStringLiteral("DEFAULT@SECLEVEL=0"),
                      QStringLiteral("-brief")});
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(30000));
        const QString said =
            QString::fromUtf8(client.readAllStandardError() + client.readAllStandardOutput());
        QVERIFY2((client.exitCode() == 0) == served, qPrintable(QLatin1String(version) + ": " + said));
    }
}

QTEST_GUILESS_MAIN(TestCatalogueServer)
#include "tst_catalogueserver.moc"
