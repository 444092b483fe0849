#include "CatalogueServer.h"

#include "AnswerQueue.h"
#include "ChangeWatch.h"
#include "Clock.h"
#include "EntityTag.h"
#include "KeptReader.h"
#include "MemoryGiveBack.h"
#include "PeerAddress.h"
#include "RequestDeadlines.h"
#include "RequestRate.h"

#include <QThread>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

// After the database could not be reached, how long the pages that read answer at once that the catalogue
// is resting before one request tries it again: the visitors wait for no attempt to reach it meanwhile.
constexpr std::chrono::seconds RestAfterFailure = CatalogueOutage::RetryAfter;

// GnuTLS's priorities for HTTPS: its usual ciphers, the protocol's versions 1.2 and 1.3 alone.
constexpr const char* TlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// The library's own words, printed while the server starts (why it cannot listen, a certificate it
// refuses); once it serves, a refused connection or a broken handshake is no news for the log.
std::atomic<bool> g_starting{false};

void logStart(void*, const char* format, va_list arguments)
{
    if (!g_starting)
        return;
    std::fputs("discovane-catalogue: ", stderr);
    std::vfprintf(stderr, format, arguments);
}

// The client's address as the library has it from the connection (PeerAddress).
QByteArray clientAddress(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info ? PeerAddress::of(info->client_addr) : QByteArray();
}

// The socket address to listen on, as the library takes it.
class SocketAddress
{
public:
    explicit SocketAddress(const ListenAddress& listen)
        : m_v6(listen.host.protocol() == QAbstractSocket::IPv6Protocol)
    {
        if (m_v6) {
            m_address6.sin6_family = AF_INET6;
            m_address6.sin6_port = htons(listen.port);
            const Q_IPV6ADDR bytes = listen.host.toIPv6Address();
            std::memcpy(&m_address6.sin6_addr, bytes.c, sizeof bytes.c);
        } else {
            m_address4.sin_family = AF_INET;
            m_address4.sin_port = htons(listen.port);
            m_address4.sin_addr.s_addr = htonl(listen.host.toIPv4Address());
        }
    }
    bool v6() const { return m_v6; }
    void* get() { return m_v6 ? static_cast<void*>(&m_address6) : static_cast<void*>(&m_address4); }

private:
    bool m_v6;
    sockaddr_in m_address4{};
    sockaddr_in6 m_address6{};
};

quint16 boundPort(MHD_Daemon* daemon)
{
    if (!daemon)
        return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

// The headers of a request, counted with the bytes of their names and values.
struct HeaderTally {
    int count = 0;
    std::size_t bytes = 0;
};

MHD_Result tallyHeader(void* tally, MHD_ValueKind, const char* name, const char* value)
{
    auto* counted = static_cast<HeaderTally*>(tally);
    ++counted->count;
    counted->bytes += std::strlen(name) + (value ? std::strlen(value) : 0) + 4; // ": " and the line's end
    return MHD_YES;
}

constexpr const char* MetricsPath = "/metrics";

// Whether the request says a proxy brought it: a reverse proxy on this machine reaches the catalogue from
// the loopback address for every visitor. Its words are never taken for where a client is; they only keep
// what is for this machine alone from a visitor the proxy brings.
bool forwarded(MHD_Connection* connection)
{
    for (const char* header : {"Forwarded", "X-Forwarded-For", "X-Real-IP", "Via"}) {
        if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, header))
            return true;
    }
    return false;
}

MHD_Result send(MHD_Connection* connection, const HttpResponse& answer)
{
    MHD_Response* response = MHD_create_response_from_buffer(
        std::size_t(answer.body.size()), const_cast<char*>(answer.body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.constData());
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

// The request an answer is kept under: its address as sent (a page or the API's) and how old the standby's
// figures are said to be. A GET and a HEAD share it.
QByteArray answerKey(const HttpRequest& http, std::optional<std::chrono::seconds> age)
{
    QByteArray key = http.path + '?' + http.query;
    if (age)
        key += '\n' + QByteArray::number(qint64(age->count()));
    return key;
}

// The answer to a browser that keeps the same: no body, the headers that tell what it keeps.
HttpResponse notModified(const HttpResponse& full)
{
    HttpResponse answer;
    answer.status = HttpStatus::NotModified;
    answer.contentType = full.contentType;
    answer.headers = full.headers;
    return answer;
}

// Whether the request says a body follows it.
bool declaresBody(MHD_Connection* connection)
{
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return (length && std::strcmp(length, "0") != 0) ||
           MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

} // namespace

// What the server keeps of a request from its request line on: the address as sent, and the answer a
// thread of the queue wrote for it.
struct CatalogueServer::Request {
    QByteArray uri;
    const char* target = nullptr; // where the address starts in the library's copy of the request line
    bool headersRead = false;
    bool answered = false;
    std::optional<HttpResponse> answer;
};

struct CatalogueServerCallbacks {
    static void* uriSeen(void* server, const char* uri, MHD_Connection*)
    {
        (void)server;
        auto* request = new CatalogueServer::Request; // the library's until completed() deletes it
        request->uri = uri;
        request->target = uri;
        return request;
    }

    // The library hands the address on as text that ends at its first NUL byte. In its copy of the request
    // line the address is followed by one blank and the version (the library refuses blanks in an address,
    // MHD_OPTION_STRICT_FOR_CLIENT): where the version does not follow the address as kept, a NUL byte cut
    // it short.
    static bool heldNul(const CatalogueServer::Request& request, const char* version)
    {
        if (!request.target || !version || *version == '\0' || version <= request.target)
            return false;
        return std::size_t(version - request.target) != std::size_t(request.uri.size()) + 1;
    }

    // The library leaves the address as sent; the site reads it strictly itself.
    static size_t keepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

    static MHD_Result access(void* cls, MHD_Connection* connection, const char*, const char* method,
                             const char* version, const char*, size_t* uploadSize, void** context)
    {
        auto* server = static_cast<CatalogueServer*>(cls);
        auto* request = static_cast<CatalogueServer::Request*>(*context);
        if (!request)
            return MHD_NO;
        const QByteArray verb(method);
        if (!request->headersRead) {
            request->headersRead = true;
            // A page is asked for without a body: answered once the library has seen the request end, so
            // that it keeps the connection for the next one. Anything else is answered at once, and the
            // library closes the connection without reading what was sent with it.
            if ((verb == "GET" || verb == "HEAD") && !declaresBody(connection))
                return MHD_YES;
        }
        if (request->answer) // back from the queue
            return send(connection, *request->answer);
        if (request->answered) {
            *uploadSize = 0;
            return MHD_YES;
        }
        request->answered = true;
        server->m_deadlines->requestRead(connection);
        HttpRequest http;
        http.method = verb;
        const qsizetype question = request->uri.indexOf('?');
        http.path = question < 0 ? request->uri : request->uri.left(question);
        http.query = question < 0 ? QByteArray() : request->uri.mid(question + 1);
        http.ifNoneMatch =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
        http.received = std::chrono::steady_clock::now();
        const QByteArray client = clientAddress(connection);
        if (!server->m_rate->admit(client))
            return send(connection, server->m_site.tooManyRequests(http));
        if (const std::optional<HttpResponse> refused = server->oversized(connection, http))
            return send(connection, *refused);
        if (heldNul(*request, version))
            return send(connection, server->m_site.unreadable(http));
        // What the catalogue does is shown to this machine alone, where it has no port of its own; to
        // anyone else the address is absent.
        if (http.path == MetricsPath) {
            const bool shown =
                !server->m_options.metricsListen && PeerAddress::isLoopback(client) && !forwarded(connection);
            return send(connection, shown ? server->metrics() : server->m_site.notFound(http));
        }
        const bool readsDatabase = (verb == "GET" || verb == "HEAD") && http.path != "/catalogue.css";
        if (!readsDatabase)
            return send(connection, server->m_site.answer(http, nullptr));
        if (const std::optional<HttpResponse> kept = server->keptAnswer(http))
            return send(connection, *kept);
        // The connection waits, its network thread free for the others, until a thread of the queue has
        // written the answer; the library calls again then, and it is sent.
        MHD_suspend_connection(connection);
        const bool queued = server->m_queue->post([server, connection, request, http] {
            request->answer = server->readingAnswer(http);
            MHD_resume_connection(connection);
        });
        if (!queued) { // the server is stopping
            request->answer = server->m_site.answer(http, nullptr);
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    // The port of /metrics alone, where it has one: GET and HEAD of /metrics, every other address absent.
    static MHD_Result metricsAccess(void* cls, MHD_Connection* connection, const char* url,
                                    const char* method, const char*, const char*, size_t* uploadSize,
                                    void** context)
    {
        auto* server = static_cast<CatalogueServer*>(cls);
        static int seen = 0;
        HttpRequest http;
        http.method = method;
        http.path = url;
        if (!*context) {
            *context = &seen;
            // As on the catalogue's port: a request without a body is answered once it has ended, one with
            // a body at once, its body never read.
            if ((http.method == "GET" || http.method == "HEAD") && !declaresBody(connection))
                return MHD_YES;
        }
        *uploadSize = 0;
        if (http.method != "GET" && http.method != "HEAD")
            return send(connection, server->m_site.answer(http, nullptr));
        return send(connection, http.path == MetricsPath ? server->metrics() : server->m_site.notFound(http));
    }

    static void completed(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
    {
        auto* server = static_cast<CatalogueServer*>(cls);
        delete static_cast<CatalogueServer::Request*>(*context);
        *context = nullptr;
        server->m_deadlines->answered(connection);
    }

    static void connectionChange(void* cls, MHD_Connection* connection, void**,
                                 MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<CatalogueServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info)
                server->m_deadlines->opened(connection, info->connect_fd);
        } else {
            server->m_deadlines->closed(connection);
        }
    }
};

CatalogueServer::CatalogueServer(ServerOptions options, CatalogueSite site, ReaderFactory readers)
    : m_options(std::move(options)), m_site(std::move(site)), m_readers(std::move(readers)),
      m_outage(m_options.database)
{
    // Each thread that answers holds a connection of the database: at most 16 of them, half of what the
    // catalogue's login may hold on the server, so that a catalogue starting again finds room beside the one
    // ending.
    if (m_options.threads <= 0) {
        const int processors = QThread::idealThreadCount();
        m_options.threads =
            std::clamp(m_options.searchesInProcess ? processors - networkThreads() : processors, 1, 16);
    }
}

int CatalogueServer::networkThreads() const
{
    // Reading requests and sending answers is little work beside the searches.
    return std::clamp(QThread::idealThreadCount() / 4, 1, 4);
}

CatalogueServer::~CatalogueServer()
{
    stop();
}

int CatalogueServer::threads() const
{
    return m_options.threads;
}

CatalogueReader* CatalogueServer::threadReader(QString* failure)
{
    // Each thread of the queue keeps its reader until it ends with the server; where the database
    // cannot be reached, the thread tries again after a few seconds, answering 503 meanwhile.
    thread_local std::unique_ptr<CatalogueReader> reader;
    thread_local std::chrono::steady_clock::time_point retryAt;
    if (reader)
        return reader.get();
    if (std::chrono::steady_clock::now() < retryAt)
        return nullptr;
    try {
        reader = m_readers();
    } catch (const std::exception& e) {
        *failure = CatalogueOutage::cause(e);
        retryAt = std::chrono::steady_clock::now() + RestAfterFailure;
    }
    return reader.get();
}

void CatalogueServer::rest(const std::exception& failure)
{
    m_restingUntil = (std::chrono::steady_clock::now() + RestAfterFailure).time_since_epoch().count();
    m_outage.failed(CatalogueOutage::cause(failure));
}

HttpResponse CatalogueServer::readingAnswer(const HttpRequest& http)
{
    using Clock = std::chrono::steady_clock;
    const Clock::rep restingUntil = m_restingUntil.load();
    bool trial = false;
    if (restingUntil != 0) {
        bool idle = false;
        if (Clock::now().time_since_epoch().count() < restingUntil ||
            !m_trying.compare_exchange_strong(idle, true))
            return m_site.resting(http);
        trial = true;
    }
    QString failure;
    CatalogueReader* reader = threadReader(&failure);
    const std::optional<std::chrono::seconds> age = replicaAge(reader);
    std::optional<ChangeWatch::Position> position;
    if (reader && m_watch)
        position = m_watch->position();
    const QByteArray key = answerKey(http, age);
    if (position && !trial) {
        if (std::optional<HttpResponse> kept = m_kept->find(key, position->generation))
            return given(http, std::move(*kept), true);
    }
    std::optional<KeptReader> kept;
    if (reader && m_choices)
        kept.emplace(*reader, *m_choices, *m_titles, *m_figures, position);
    HttpResponse answer = m_site.answer(http, kept ? &*kept : reader, age, &failure);
    if (CatalogueSite::rested(answer)) {
        m_restingUntil = (Clock::now() + RestAfterFailure).time_since_epoch().count();
        m_outage.failed(failure);
    } else {
        if (trial)
            m_restingUntil = 0;
        if (answer.status == HttpStatus::Ok)
            m_outage.answered();
    }
    if (trial)
        m_trying = false;
    if (answer.status == HttpStatus::Ok) {
        answer.headers.emplaceBack("ETag", EntityTag::of(answer.body));
        if (position && position->settled) {
            AnswerCache::Shown shown;
            if (kept) {
                shown = kept->shown();
                // Kept on past its generation where the position after the read is still the
                // generation's.
                shown.lasting = shown.lasting && m_watch->readAt(position->generation, *reader);
            }
            m_kept->keep(key, position->generation, answer, std::move(shown));
        }
    }
    return given(http, std::move(answer), false);
}

std::optional<HttpResponse> CatalogueServer::keptAnswer(const HttpRequest& http)
{
    if (!m_watch || m_restingUntil.load() != 0)
        return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    const std::optional<ChangeWatch::Position> position = m_watch->position(now);
    if (!position || !m_replicaAge.known(now))
        return std::nullopt;
    std::optional<HttpResponse> kept =
        m_kept->find(answerKey(http, m_replicaAge.age(now)), position->generation);
    if (!kept)
        return std::nullopt;
    return given(http, std::move(*kept), true);
}

HttpResponse CatalogueServer::given(const HttpRequest& http, HttpResponse answer, bool fromMemory)
{
    const std::chrono::steady_clock::time_point received = http.received;
    m_metrics.answered(fromMemory ? CatalogueMetrics::Source::Memory : CatalogueMetrics::Source::Database,
                       received == std::chrono::steady_clock::time_point()
                           ? std::chrono::nanoseconds(0)
                           : std::chrono::steady_clock::now() - received);
    if (answer.status != HttpStatus::Ok || http.ifNoneMatch.isEmpty())
        return answer;
    for (const auto& [name, value] : std::as_const(answer.headers)) {
        if (name == "ETag")
            return EntityTag::matches(http.ifNoneMatch, value) ? notModified(answer) : answer;
    }
    return answer;
}

CatalogueServer::Served CatalogueServer::served() const
{
    const quint64 fromMemory = m_metrics.answers(CatalogueMetrics::Source::Memory);
    return {fromMemory + m_metrics.answers(CatalogueMetrics::Source::Database), fromMemory};
}

std::optional<HttpResponse> CatalogueServer::oversized(MHD_Connection* connection,
                                                       const HttpRequest& http) const
{
    const ServerLimits& limits = m_options.limits;
    if (std::size_t(http.path.size() + http.query.size()) > limits.addressBytes)
        return m_site.addressTooLong(http);
    HeaderTally tally;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &tallyHeader, &tally);
    if (tally.count > limits.headers || tally.bytes > limits.headerBytes)
        return m_site.headersTooLarge(http);
    return std::nullopt;
}

HttpResponse CatalogueServer::metrics()
{
    const auto store = [](const char* name, const auto& kept) {
        return CatalogueMetrics::Store{name, kept ? kept->bytes() : 0, kept ? kept->bound() : 0};
    };
    const QList<CatalogueMetrics::Store> stores = {store("answers", m_kept), store("titles", m_titles),
                                                   store("figures", m_figures)};
    std::optional<CatalogueMetrics::Database> database;
    if (m_watch) {
        const ChangeWatch::Seen seen = m_watch->seen();
        database = CatalogueMetrics::Database{seen.generation, seen.position, seen.known};
    }
    HttpResponse answer;
    answer.contentType = CatalogueMetrics::ContentType;
    answer.body = m_metrics.exposition(stores, database);
    answer.headers = CatalogueSite::safetyHeaders();
    answer.headers.emplaceBack("Cache-Control", "no-store");
    return answer;
}

std::optional<std::chrono::seconds> CatalogueServer::replicaAge(CatalogueReader* reader)
{
    const auto now = ReplicaAge::Clock::now();
    if (reader && m_replicaAge.due(now)) {
        try {
            m_replicaAge.tell(reader->standbyState(), now);
        } catch (const std::exception&) {
            m_replicaAge.untold();
        }
    }
    return m_replicaAge.age(now);
}

bool CatalogueServer::start(QString* error)
{
    stop();
    const ServerLimits& limits = m_options.limits;
    m_rate = std::make_unique<RequestRate>(limits.requestsPerSecond, limits.burst);
    m_deadlines = std::make_unique<RequestDeadlines>(limits.requestTime);

    SocketAddress address(m_options.listen);
    const bool v6 = address.v6();
    const bool tls = !m_options.certificate.isEmpty() || !m_options.privateKey.isEmpty();
    unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_ALLOW_SUSPEND_RESUME;
    if (v6)
        flags |= MHD_USE_IPv6;
    if (tls)
        flags |= MHD_USE_TLS;

    using Callbacks = CatalogueServerCallbacks;
    std::vector<MHD_OptionItem> items = {
        // First, so that the library's words on the other options reach it too.
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&logStart), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, intptr_t(limits.connections), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, intptr_t(limits.connectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, intptr_t(limits.idleSeconds), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(limits.connectionMemory), nullptr},
        {MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr},
        {MHD_OPTION_SOCK_ADDR, 0, address.get()},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::uriSeen), this},
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::keepEscapes), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::completed), this},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::connectionChange), this},
    };
    // One network thread is the daemon's own, not a pool of one, which the library warns of at each start.
    if (networkThreads() > 1)
        items.push_back({MHD_OPTION_THREAD_POOL_SIZE, networkThreads(), nullptr});
    if (tls) {
        items.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(m_options.privateKey.constData())});
        items.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(m_options.certificate.constData())});
        // TLS 1.2 and 1.3 only: the earlier versions are broken.
        items.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(TlsPriorities)});
    }
    items.push_back({MHD_OPTION_END, 0, nullptr});

    m_queue = std::make_unique<AnswerQueue>(m_options.threads);
    if (m_options.answerMemory > 0) {
        // The list of titles takes a quarter of the memory at most, the titles' figures a quarter, the
        // answers kept the rest.
        // What was read at a generation's position and shows no title a change touched is kept on.
        const std::size_t quarter = m_options.answerMemory / 4;
        m_watch = std::make_unique<ChangeWatch>(m_readers, [] { return Clock::today(); });
        const ChangeWatch* watch = m_watch.get();
        m_titles = std::make_unique<TitleList>(quarter);
        m_figures = std::make_unique<TitleFigures>(quarter, watch);
        m_kept = std::make_unique<AnswerCache>(
            m_options.answerMemory - 2 * quarter,
            [watch](quint64 from, quint64 to) { return watch->changed(from, to); });
        m_choices = std::make_unique<KeptChoices>();
        // What the stores drop is given back to the system once it comes to an eighth of their memory.
        m_giveBack = std::make_unique<MemoryGiveBack>(
            [this] { return m_kept->takeDropped() + m_titles->takeDropped() + m_figures->takeDropped(); },
            std::max<std::size_t>(m_options.answerMemory / 8, 1));
    }
    g_starting = true;
    m_daemon = MHD_start_daemon(flags, m_options.listen.port, nullptr, nullptr, &Callbacks::access, this,
                                MHD_OPTION_ARRAY, items.data(), MHD_OPTION_END);
    if (m_daemon && m_options.metricsListen)
        m_metricsDaemon = startMetrics(*m_options.metricsListen);
    g_starting = false;
    if (!m_daemon || (m_options.metricsListen && !m_metricsDaemon)) {
        if (error)
            *error = !m_daemon
                         ? QStringLiteral("Cannot listen on %1%2.")
                               .arg(m_options.listen.text(),
                                    tls ? QStringLiteral(" with the certificate and key given") : QString())
                         : QStringLiteral("Cannot listen on %1 for the metrics.")
                               .arg(m_options.metricsListen->text());
        stop();
        return false;
    }
    return true;
}

MHD_Daemon* CatalogueServer::startMetrics(const ListenAddress& listen)
{
    // A monitoring system's few requests: the daemon's own thread, a few connections, the same bounds of
    // time and memory as the catalogue's port.
    SocketAddress address(listen);
    const ServerLimits& limits = m_options.limits;
    const MHD_OptionItem items[] = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&logStart), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, 16, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, intptr_t(limits.idleSeconds), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(limits.connectionMemory), nullptr},
        {MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr},
        {MHD_OPTION_SOCK_ADDR, 0, address.get()},
        {MHD_OPTION_END, 0, nullptr},
    };
    unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
    if (address.v6())
        flags |= MHD_USE_IPv6;
    return MHD_start_daemon(flags, listen.port, nullptr, nullptr, &CatalogueServerCallbacks::metricsAccess,
                            this, MHD_OPTION_ARRAY, items, MHD_OPTION_END);
}

void CatalogueServer::stop()
{
    if (m_metricsDaemon) {
        MHD_stop_daemon(m_metricsDaemon);
        m_metricsDaemon = nullptr;
    }
    if (m_daemon) {
        // The requests queued are answered first (each connection resumed), those that come meanwhile at
        // once; the library then closes every connection.
        m_queue->close();
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
    m_queue.reset();
    m_giveBack.reset();
    m_kept.reset();
    m_choices.reset();
    m_figures.reset();
    m_titles.reset();
    m_watch.reset(); // after the stores, which ask it
    m_deadlines.reset();
}

quint16 CatalogueServer::port() const
{
    return boundPort(m_daemon);
}

quint16 CatalogueServer::metricsPort() const
{
    return boundPort(m_metricsDaemon);
}
