#pragma once

#include "CatalogueSettings.h"
#include "VisitorSearches.h"

#include <QString>
#include <QStringList>

class CatalogueProcess;

// The catalogue's server loaded by wrk (WrkLoad), as bench_catalogue_server and bench_catalogue_standby
// load it: what the shop's visitors ask for (VisitorSearches), the pages a visitor loads and the JSON of the
// API.
namespace CatalogueLoad
{

constexpr double P99LimitMs = 20;
constexpr double SearchesPerSecond = 2000;
constexpr int WarmUpSeconds = 3;
// The visits drawn: more than wrk asks for in a run (20 s at 25,000 a second and more), so that a search
// never seen before is asked once.
constexpr int Visits = 600000;

// The number after the option `name` among the benchmark's own arguments (at least 1), or the fallback.
int wholeOption(const QStringList& rest, const char* name, int fallback);

// The catalogue's reads on the shop the generator opened: the embedded file read-only, or the shop's
// database on the server through the catalogue's own login (KZ4_TEST_PG_CATALOGUE_PASSWORD); there on
// `server` (host:port) where given, verified with the test server's authority (KZ4_TEST_PG_AUTHORITY), as a
// catalogue's settings written by discovane-shop-server reach it.
CatalogueSettings readerSettings(const ConnectionSettings& shop, const QString& server = {});

// The server as it serves all day, its readers open, their statements planned once and the pages of the
// index read, not timed; then the pages and the JSON of the visits loaded `seconds` each over
// `connections` connections, each printed as its 99th percentile (target P99LimitMs) and its searches a
// second (target SearchesPerSecond), the lines' names ending in `where`, and the share of the answers
// given from memory, asked of the server's process. wrk runs on `processors` (empty: any). False where
// an answer was not 200.
bool timeSearches(quint16 port, const VisitorSearches& visits, CatalogueProcess& server, int connections,
                  int seconds, const QString& processors, const QString& where = {});

// In the process a CatalogueProcess started: the catalogue's server as the program serves, on the handed-over
// settings (below the counters' priority where the process set it so before any thread started), the
// limits per address off as behind a reverse proxy; its threads that answer from KZ_CATALOGUE_THREADS (0:
// as the program). Writes its port and its threads, serves until its input closes, answering each line
// with the answers it gave that read the database and how many of them from memory.
int serveUntilTold();

} // namespace CatalogueLoad
