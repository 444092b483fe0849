#pragma once

#include "AnswerCache.h"
#include "CatalogueMetrics.h"
#include "CatalogueOutage.h"
#include "CatalogueReader.h"
#include "CatalogueSite.h"
#include "ListenAddress.h"
#include "ReplicaAge.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

struct MHD_Connection;
struct MHD_Daemon;
class AnswerQueue;
class ChangeWatch;
class KeptChoices;
class MemoryGiveBack;
class TitleFigures;
class TitleList;
class RequestDeadlines;
class RequestRate;

// The limits that keep the catalogue answering on the open internet.
struct ServerLimits {
    unsigned connections = 2000;         // open at once, from all addresses
    unsigned connectionsPerAddress = 16; // open at once from one address (0: no limit)
    double requestsPerSecond = 10;       // from one address, on average (0: no limit) ...
    int burst = 40;                      // ... and at once
    std::chrono::milliseconds requestTime{
        10000};                // to send a whole request, from the opening or the last answer
    unsigned idleSeconds = 10; // without a byte either way while an answer is sent
    // The request's address (414 beyond it), and its headers together and their number (431 beyond them),
    // answered by the catalogue's own pages ...
    std::size_t addressBytes = 8 * 1024;
    std::size_t headerBytes = 16 * 1024;
    int headers = 100;
    // ... where the library holds the request whole: a request line and headers together, with the
    // library's note of each header, fit in each connection's memory (an address of 100 kB does). Only a
    // request beyond that is cut by the library with its own short answer. The library clears the whole of
    // it after each request, so that an open connection holds all of it.
    std::size_t connectionMemory = 128 * 1024;
};

struct ServerOptions {
    ListenAddress listen = ListenAddress::loopback();
    QByteArray certificate; // PEM; with the key, the catalogue answers HTTPS only
    QByteArray privateKey;
    ServerLimits limits;
    // The threads that answer, each with a reader (0: as many as the processors, at most 16; on the embedded
    // database, less those that read requests and send answers, see CatalogueServer).
    int threads = 0;
    bool searchesInProcess = true; // the searches run on the threads that answer, not in a server's processes
    QString database;              // the shop's database as the log names it (a server's "host:port", a file)
    // The memory of what is kept until the database changes (0: nothing kept): the list of titles a
    // quarter of it at most, the figures of the titles pages showed a quarter, the answers the rest.
    std::size_t answerMemory = AnswerCache::DefaultBytes;
    // Where /metrics is answered on a port of its own, to every client that reaches it; nothing: on the
    // catalogue's port, to a client on this machine alone (a loopback address), as if absent to the others.
    std::optional<ListenAddress> metricsListen;
};

// The catalogue's HTTP server (libmicrohttpd): a few threads read the requests and send the answers (one for
// every four processors, at most 4); the requests that read the database wait in one queue for the threads
// that answer, each with a reader of its own that it opens at its first request and keeps. Where the
// searches run on those threads (the embedded database) they take the processors the network threads
// leave, so that an answer written is not kept waiting to be sent behind the searches; where they run in
// the database server's processes, one a processor. At most 16 either way. GET and HEAD only, each request
// bounded in its size, its time and its address's rate.
//
// An answer read is kept in memory under its request until the database changes (AnswerCache, ChangeWatch):
// asked again meanwhile, it is sent at once by the thread that read the request, without a statement; the
// languages and categories every page lists are read once a change (KeptChoices), and a search by a part of
// the title finds its page in the list of titles read once a change (TitleList). Every
// answer read carries the tag of its body (ETag); asked with it (If-None-Match), it is answered 304.
//
// What it does is counted as it answers, without a lock (CatalogueMetrics), and read at /metrics: on its
// port by a client of this machine alone, or on a port of its own. A request beyond the bounds of its
// address or its headers is answered with the catalogue's own page, where the library holds it whole.
class CatalogueServer
{
public:
    using ReaderFactory = std::function<std::unique_ptr<CatalogueReader>()>;

    // The C library's arenas the catalogue's threads share (FreedMemory::shareAmongThreads): with one for
    // each thread, the answers one thread kept and another dropped left the process three times
    // ANSWERMEMORY larger than without them.
    static constexpr int MemoryArenas = 4;

    CatalogueServer(ServerOptions options, CatalogueSite site, ReaderFactory readers);
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    // Listens and serves; false with the reason where it cannot.
    bool start(QString* error);
    // The database could not be read before the server started, for a cause that passes
    // (CatalogueOutage::passes): the pages that read rest from the start, until a request finds it answering.
    void rest(const std::exception& failure);
    void stop();
    // The port it listens on (the one the system chose where port 0 was asked for), and the port of
    // /metrics where it has one of its own (0 otherwise).
    quint16 port() const;
    quint16 metricsPort() const;
    // The threads that answer, and those that read requests and send answers.
    int threads() const;
    int networkThreads() const;

    // The answers that read the database given so far, and how many of them were kept ones.
    struct Served {
        quint64 answers = 0;
        quint64 fromMemory = 0;
    };
    Served served() const;

private:
    struct Request;
    friend struct CatalogueServerCallbacks;

    // The thread's reader, or null where it cannot be opened (`failure`: why, where it was tried now).
    CatalogueReader* threadReader(QString* failure);
    // The answer of a thread of the queue to a request that reads: at once where the database could not be
    // reached a moment ago (one thread at a time tries it again), else read with the thread's reader.
    HttpResponse readingAnswer(const HttpRequest& http);
    // How old the figures read may be (the standby's state asked now and then with the reader).
    std::optional<std::chrono::seconds> replicaAge(CatalogueReader* reader);
    // On a network thread: the answer kept for the request, where the database's position and the standby's
    // state are known without asking.
    std::optional<HttpResponse> keptAnswer(const HttpRequest& http);
    // The answer as given: counted, and 304 where the browser keeps it already.
    HttpResponse given(const HttpRequest& http, HttpResponse answer, bool fromMemory);
    // The refusal of a request beyond the bounds of its address or its headers, where it is.
    std::optional<HttpResponse> oversized(MHD_Connection* connection, const HttpRequest& http) const;
    // /metrics: what the catalogue has done, and holds, now.
    HttpResponse metrics();
    // The daemon of /metrics on a port of its own; null where it cannot listen.
    MHD_Daemon* startMetrics(const ListenAddress& listen);

    ServerOptions m_options;
    CatalogueSite m_site;
    ReaderFactory m_readers;
    std::unique_ptr<RequestRate> m_rate;
    std::unique_ptr<RequestDeadlines> m_deadlines;
    std::unique_ptr<AnswerQueue> m_queue;
    std::unique_ptr<ChangeWatch> m_watch;
    std::unique_ptr<AnswerCache> m_kept;
    std::unique_ptr<KeptChoices> m_choices;
    std::unique_ptr<TitleList> m_titles;
    std::unique_ptr<TitleFigures> m_figures;
    CatalogueMetrics m_metrics;
    std::unique_ptr<MemoryGiveBack> m_giveBack; // before the stores it asks go
    MHD_Daemon* m_daemon = nullptr;
    MHD_Daemon* m_metricsDaemon = nullptr;
    ReplicaAge m_replicaAge;
    // The database could not be reached: until then the pages that read answer at once that the catalogue
    // is resting, and then one request tries it again while the others still do.
    std::atomic<std::chrono::steady_clock::rep> m_restingUntil{0};
    std::atomic<bool> m_trying{false};
    CatalogueOutage m_outage;
};
