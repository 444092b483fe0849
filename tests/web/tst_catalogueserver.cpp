// The catalogue's HTTP server on a loopback port, with a reader held in memory: what it answers over the
// wire, each thread with a reader of its own, and the bad requests of the open internet, each answered or
// cut off within its bound while a normal search from another address still answers.
#include "CatalogueServer.h"
#include "FakeCatalogueReader.h"
#include "PeerAddress.h"
#include "RawHttp.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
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

// The samples of a text in Prometheus' exposition format, by their name and labels as written; nothing, with
// the line, where a line is neither a sample nor a comment of the format, or a sample's family was not
// typed before it (a counter's name ending in _total).
std::optional<std::map<QByteArray, double>> samplesOf(const QByteArray& text, QByteArray* wrong)
{
    static const QRegularExpression comment(QStringLiteral(
        R"(^# (HELP [a-zA-Z_:][a-zA-Z0-9_:]* .*|TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram))$)"));
    static const QRegularExpression sample(QStringLiteral(
        R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:\\.|[^"\\])*")"
        R"((?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:\\.|[^"\\])*")*\})? ([-+]?[0-9.]+(?:e[-+]?[0-9]+)?|\+Inf)$)"));
    std::map<QByteArray, double> samples;
    std::map<QByteArray, QByteArray> types;
    if (!text.endsWith('\n')) {
        *wrong = "no line end at the end";
        return std::nullopt;
    }
    for (const QByteArray& line : text.chopped(1).split('\n')) {
        const QString said = QString::fromUtf8(line);
        if (const QRegularExpressionMatch typed = comment.match(said); typed.hasMatch()) {
            if (!typed.captured(2).isEmpty())
                types[typed.captured(2).toUtf8()] = typed.captured(3).toUtf8();
            continue;
        }
        const QRegularExpressionMatch found = sample.match(said);
        QByteArray family = found.captured(1).toUtf8();
        for (const char* suffix : {"_bucket", "_sum", "_count"}) {
            if (!types.count(family) && family.endsWith(suffix))
                family.chop(qsizetype(std::strlen(suffix)));
        }
        const bool typed = types.count(family) && (types[family] != "counter" || family.endsWith("_total"));
        if (!found.hasMatch() || !typed) {
            *wrong = line;
            return std::nullopt;
        }
        samples[(found.captured(1) + found.captured(2)).toUtf8()] = found.captured(3).toDouble();
    }
    return samples;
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
    void metricsTellWhatTheCatalogueDoes();
    void metricsAreShownToThisMachineAlone_data();
    void metricsAreShownToThisMachineAlone();
    void metricsOnAPortOfTheirOwn();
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
    QTest::addColumn<int>("status");      // 0: the connection is cut without an answer
    QTest::addColumn<QByteArray>("type"); // the catalogue's own answer's; empty: the library's words

    const QByteArray host = "Host: localhost\r\n";
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray json = "application/json; charset=utf-8";
    QTest::newRow("oversized header")
        << "GET / HTTP/1.1\r\n" + host + "X-Big: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n"
        << 431 << html;
    QTest::newRow("header of 20 kB") << "GET /?title=dee HTTP/1.1\r\n" + host +
                                            "Cookie: " + QByteArray(20 * 1024, 'c') + "\r\n\r\n"
                                     << 431 << html;
    QTest::newRow("API headers of 20 kB in many") << "GET /api/search?title=dee HTTP/1.1\r\n" + host + [] {
        QByteArray lines;
        for (int i = 0; i < 20; ++i)
            lines += "X-" + QByteArray::number(i) + ": " + QByteArray(1024, 'h') + "\r\n";
        return lines;
    }() + "\r\n" << 431 << json;
    QByteArray headers101 = "GET / HTTP/1.1\r\n" + host;
    for (int i = 0; i < 100; ++i)
        headers101 += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("101 headers") << headers101 + "\r\n" << 431 << html;
    // Within the bounds: a cookie of 12 kB, and 100 headers.
    QTest::newRow("header of 12 kB") << "GET /?title=dee HTTP/1.1\r\n" + host +
                                            "Cookie: " + QByteArray(12 * 1024, 'c') + "\r\n\r\n"
                                     << 200 << html;
    headers101.replace("X-0: 1\r\n", "");
    QTest::newRow("100 headers") << headers101 + "\r\n" << 200 << html;
    QTest::newRow("address of 100 kB")
        << "GET /?title=" + QByteArray(100 * 1024, 'a') + " HTTP/1.1\r\n" + host + "\r\n"
        << 414 << html;
    QTest::newRow("API address of 100 kB")
        << "GET /api/" + QByteArray(100 * 1024, 'p') + " HTTP/1.1\r\n" + host + "\r\n"
        << 414 << json;
    QByteArray many = "GET / HTTP/1.1\r\n" + host;
    for (int i = 0; i < 2000; ++i)
        many += "X-" + QByteArray::number(i) + ": 1\r\n";
    // Beyond what the library holds of a request, it answers in its own words.
    QTest::newRow("thousands of headers") << many + "\r\n" << 431 << QByteArray();
    QTest::newRow("query of 1 MB") << "GET /?title=" + QByteArray(1024 * 1024, 'a') + " HTTP/1.1\r\n" + host +
                                          "\r\n"
                                   << 414 << QByteArray();
    QTest::newRow("query of 3 kB") << "GET /?title=" + QByteArray(3000, 'a') + " HTTP/1.1\r\n" + host + "\r\n"
                                   << 414 << html;
    QTest::newRow("path with ..") << "GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n" << 400 << html;
    QTest::newRow("path with encoded ..") << "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host + "\r\n"
                                          << 400 << html;
    QTest::newRow("path with %00") << "GET /catalogue.css%00.html HTTP/1.1\r\n" + host + "\r\n"
                                   << 400 << html;
    QTest::newRow("query with %00") << "GET /?title=a%00b HTTP/1.1\r\n" + host + "\r\n" << 400 << html;
    // A raw NUL byte, which the library's text of the address would end at.
    const QByteArray nul(1, '\0');
    QTest::newRow("path with a NUL byte") << "GET /" + nul + "/../etc/passwd HTTP/1.1\r\n" + host + "\r\n"
                                          << 400 << html;
    QTest::newRow("query with a NUL byte") << "GET /?title=a" + nul + "b HTTP/1.1\r\n" + host + "\r\n"
                                           << 400 << html;
    QTest::newRow("API address with a NUL byte")
        << "GET /api/search" + nul + "?title=dee HTTP/1.1\r\n" + host + "\r\n"
        << 400 << json;
    QTest::newRow("POST") << "POST / HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello" << 405 << html;
    QTest::newRow("POST of a gigabyte")
        << "POST /api/search HTTP/1.1\r\n" + host + "Content-Length: 1000000000\r\n\r\n"
        << 405 << json;
    QTest::newRow("DELETE") << "DELETE /title?key=x HTTP/1.1\r\n" + host + "\r\n" << 405 << html;
    QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400 << QByteArray();
    QTest::newRow("TLS to the plain port")
        << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15) << 0 << QByteArray();
    QTest::newRow("half a request line") << QByteArray("GET /?title=dee") << 0 << QByteArray();
}

void TestCatalogueServer::badRequestsAreAnsweredInTheirBounds()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    ServerLimits limits;
    limits.requestTime = 2000ms;
    TestServer t(limits);
    QVERIFY(t.start());
    const int s = RawHttp::connectTo(t.port);
    QVERIFY(s >= 0);
    RawHttp::sendAll(s, request); // the server may close before it has all of it
    const RawHttp::Answer answer = RawHttp::readAnswer(s, false, 5s);
    QCOMPARE(answer.status, status);
    // The catalogue's own answer, with the headers every answer carries.
    if (!type.isEmpty()) {
        QCOMPARE(answer.header("Content-Type"), type);
        QVERIFY(answer.header("Content-Security-Policy").startsWith("default-src 'none'"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(answer.header("X-Frame-Options"), QByteArray("DENY"));
        QCOMPARE(answer.header("Referrer-Policy"), QByteArray("no-referrer"));
        QVERIFY(type.startsWith("application/json") ? answer.body.startsWith("{\"error\":")
                                                    : answer.body.contains("<!DOCTYPE html>"));
    }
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

// What the catalogue does, fetched from this machine: every line in the format, the searches counted where
// they came from (a kept answer from memory), their times in cumulative buckets, each store's memory against
// its bound, the database's generation and position.
void TestCatalogueServer::metricsTellWhatTheCatalogueDoes()
{
    FakeCatalogueReader::Shop watched = shop();
    watched.position = [] { return QByteArray("41"); };
    ServerLimits limits;
    limits.requestsPerSecond = 0;
    TestServer t(limits, watched);
    QVERIFY(t.start());
    const auto samples = [&t] {
        const RawHttp::Answer answer = RawHttp::exchange(t.port, RawHttp::get("/metrics"));
        [&] {
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.header("Content-Type"), QByteArray("text/plain; version=0.0.4; charset=utf-8"));
            QVERIFY(answer.header("Content-Security-Policy").startsWith("default-src 'none'"));
            QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        }();
        QByteArray wrong;
        const std::optional<std::map<QByteArray, double>> read = samplesOf(answer.body, &wrong);
        if (!read)
            qWarning("not in the format: %s", wrong.constData());
        return read.value_or(std::map<QByteArray, double>());
    };
    const QByteArray fromMemory = R"(discovane_catalogue_searches_total{from="memory"})";
    const QByteArray fromDatabase = R"(discovane_catalogue_searches_total{from="database"})";

    std::map<QByteArray, double> before = samples();
    QVERIFY(!before.empty());
    QCOMPARE(before.at(fromMemory), 0.0);
    QCOMPARE(before.at(fromDatabase), 0.0);
    // Nothing is kept yet; the bounds are ANSWERMEMORY's shares.
    for (const auto& [store, bound] :
         {std::pair{"answers", 16}, std::pair{"titles", 8}, std::pair{"figures", 8}}) {
        QCOMPARE(before.at("discovane_catalogue_memory_bound_bytes{store=\"" + QByteArray(store) + "\"}"),
                 double(bound << 20));
        QCOMPARE(before.at("discovane_catalogue_memory_bytes{store=\"" + QByteArray(store) + "\"}"), 0.0);
    }

    // Searches until one is given from memory, the database's position known.
    bool kept = false;
    for (int attempt = 0; attempt < 200 && !kept; ++attempt) {
        const quint64 keptBefore = t.server->served().fromMemory;
        QCOMPARE(RawHttp::exchange(t.port, RawHttp::get("/?title=dee")).status, 200);
        kept = t.server->served().fromMemory > keptBefore;
        if (!kept)
            QTest::qWait(25);
    }
    QVERIFY(kept);
    const CatalogueServer::Served served = t.server->served();
    const std::map<QByteArray, double> after = samples();
    QVERIFY(!after.empty());
    QCOMPARE(after.at(fromMemory), double(served.fromMemory));
    QCOMPARE(after.at(fromDatabase), double(served.answers - served.fromMemory));
    QVERIFY(after.at(fromDatabase) >= 1);
    QVERIFY(after.at(R"(discovane_catalogue_memory_bytes{store="answers"})") > 0);
    QVERIFY(after.at(R"(discovane_catalogue_database_generation)") >= 1);
    QCOMPARE(after.at(R"(discovane_catalogue_database_position{position="41"})"), 1.0);
    QCOMPARE(after.at(R"(discovane_catalogue_database_position_known)"), 1.0);
    // Each histogram's buckets in order of their bounds, each holding those below it, the last all of them.
    for (const char* from : {"memory", "database"}) {
        const QByteArray series = "discovane_catalogue_search_seconds";
        const QByteArray label = "from=\"" + QByteArray(from) + '"';
        double below = 0;
        for (const double bound : CatalogueMetrics::BucketBounds) {
            const double count =
                after.at(series + "_bucket{" + label + ",le=\"" + QByteArray::number(bound, 'g', 6) + "\"}");
            QVERIFY(count >= below);
            below = count;
        }
        const double all = after.at(series + "_bucket{" + label + ",le=\"+Inf\"}");
        QVERIFY(all >= below);
        QCOMPARE(after.at(series + "_count{" + label + "}"), all);
        QCOMPARE(all, after.at("discovane_catalogue_searches_total{" + label + "}"));
        QVERIFY(after.at(series + "_sum{" + label + "}") >= 0);
    }
    // Asking for the figures is no search.
    QCOMPARE(samples().at(fromDatabase), after.at(fromDatabase));
    // HEAD, as monitoring checks do.
    const RawHttp::Answer head = RawHttp::exchange(t.port, RawHttp::get("/metrics", "HEAD"));
    QCOMPARE(head.status, 200);
    QVERIFY(head.body.isEmpty());
}

void TestCatalogueServer::metricsAreShownToThisMachineAlone_data()
{
    QTest::addColumn<QByteArray>("address"); // as the system gives it, in text
    QTest::addColumn<bool>("loopback");

    QTest::newRow("127.0.0.1") << QByteArray("127.0.0.1") << true;
    QTest::newRow("another of 127.0.0.0/8") << QByteArray("127.20.30.40") << true;
    QTest::newRow("the shop's network") << QByteArray("192.168.1.20") << false;
    QTest::newRow("a public address") << QByteArray("203.0.113.9") << false;
    QTest::newRow("128.0.0.1") << QByteArray("128.0.0.1") << false;
    QTest::newRow("::1") << QByteArray("::1") << true;
    QTest::newRow("IPv4 loopback mapped") << QByteArray("::ffff:127.0.0.1") << true;
    QTest::newRow("IPv4 mapped") << QByteArray("::ffff:192.168.1.20") << false;
    QTest::newRow("::2") << QByteArray("::2") << false;
    QTest::newRow("link-local") << QByteArray("fe80::1") << false;
    QTest::newRow("IPv6 unspecified") << QByteArray("::") << false;
}

// Only the address the system gives with the connection tells whether a client is on this machine; on the
// catalogue's port any other client is answered /metrics as a page the catalogue does not have.
void TestCatalogueServer::metricsAreShownToThisMachineAlone()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, loopback);
    sockaddr_storage storage{};
    if (address.contains(':')) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        QCOMPARE(inet_pton(AF_INET6, address.constData(), &v6->sin6_addr), 1);
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        QCOMPARE(inet_pton(AF_INET, address.constData(), &v4->sin_addr), 1);
    }
    QCOMPARE(PeerAddress::isLoopback(PeerAddress::of(reinterpret_cast<const sockaddr*>(&storage))), loopback);
    if (QTest::currentDataTag() != QLatin1String("the shop's network"))
        return;

    // A client of another address of this machine, over the network's own address (where it has one).
    QHostAddress own;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            own = a;
    }
    if (own.isNull())
        QSKIP("this machine has no address but the loopback one");
    ServerOptions options;
    options.listen = ListenAddress{QHostAddress(QHostAddress::AnyIPv4), 0};
    options.threads = 1;
    CatalogueServer server(options, CatalogueSite({}),
                           [] { return std::make_unique<FakeCatalogueReader>(shop()); });
    QVERIFY(server.start(nullptr));
    const auto fromOwnAddress = [&own, &server](const QByteArray& request) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(server.port());
        to.sin_addr.s_addr = htonl(own.toIPv4Address());
        sockaddr_in from = to;
        from.sin_port = 0;
        RawHttp::Answer answer;
        if (::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
            ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && RawHttp::sendAll(s, request))
            answer = RawHttp::readAnswer(s);
        ::close(s);
        return answer;
    };
    const RawHttp::Answer refused = fromOwnAddress(RawHttp::get("/metrics"));
    const RawHttp::Answer absent = fromOwnAddress(RawHttp::get("/no-such-page"));
    QCOMPARE(refused.status, 404);
    QCOMPARE(refused.body, absent.body);
    QCOMPARE(refused.header("Content-Type"), absent.header("Content-Type"));
    // A header naming the loopback address changes nothing.
    QByteArray forwarded = RawHttp::get("/metrics");
    forwarded.insert(forwarded.size() - 2, "X-Forwarded-For: 127.0.0.1\r\nX-Real-IP: 127.0.0.1\r\n");
    QCOMPARE(fromOwnAddress(forwarded).status, 404);
    // The same server shows them to this machine, but not to a visitor a proxy on it brings.
    QCOMPARE(RawHttp::exchange(server.port(), RawHttp::get("/metrics")).status, 200);
    for (const QByteArray& proxied :
         {QByteArray("X-Forwarded-For: 203.0.113.9"), QByteArray("Forwarded: for=203.0.113.9"),
          QByteArray("Via: 1.1 proxy")}) {
        QByteArray request = RawHttp::get("/metrics");
        request.insert(request.size() - 2, proxied + "\r\n");
        QCOMPARE(RawHttp::exchange(server.port(), request).status, 404);
    }
}

// On a port of their own (a setting), the figures are answered there to whoever reaches it, and the
// catalogue's port has no /metrics at all.
void TestCatalogueServer::metricsOnAPortOfTheirOwn()
{
    ServerOptions options;
    options.listen.port = 0;
    options.threads = 1;
    options.metricsListen = ListenAddress{QHostAddress(QHostAddress::LocalHost), 0};
    CatalogueServer server(options, CatalogueSite({}),
                           [] { return std::make_unique<FakeCatalogueReader>(shop()); });
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QVERIFY(server.metricsPort() != 0 && server.metricsPort() != server.port());
    const RawHttp::Answer figures = RawHttp::exchange(server.metricsPort(), RawHttp::get("/metrics"));
    QCOMPARE(figures.status, 200);
    QCOMPARE(figures.header("Content-Type"), QByteArray("text/plain; version=0.0.4; charset=utf-8"));
    QByteArray wrong;
    QVERIFY2(samplesOf(figures.body, &wrong), wrong.constData());
    QCOMPARE(RawHttp::exchange(server.port(), RawHttp::get("/metrics")).status, 404);
    // The port has nothing else.
    const RawHttp::Answer page = RawHttp::exchange(server.metricsPort(), RawHttp::get("/?title=dee"));
    QCOMPARE(page.status, 404);
    QVERIFY(page.header("Content-Security-Policy").startsWith("default-src 'none'"));
    QCOMPARE(RawHttp::exchange(server.metricsPort(),
                               "POST /metrics HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\nhi")
                 .status,
             405);
    QVERIFY(!server.served().answers);

    // A port taken: the start fails, saying which.
    ServerOptions taken = options;
    taken.metricsListen->port = server.metricsPort();
    CatalogueServer second(taken, CatalogueSite({}),
                           [] { return std::make_unique<FakeCatalogueReader>(shop()); });
    QVERIFY(!second.start(&error));
    QVERIFY2(error.endsWith(QStringLiteral(" for the metrics.")), qPrintable(error));
    QCOMPARE(second.port(), quint16(0));
}

QTEST_GUILESS_MAIN(TestCatalogueServer)
#include "tst_catalogueserver.moc"
