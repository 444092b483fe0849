// Times the web catalogue's reads over the benchmark shop (by default ten years: 100,000 discs, 2 million
// loans), each through the catalogue's reader beside its own statement read bare and the best statement
// written for the same rows (on the tables themselves, the page of titles picked first), with a checksum of
// each result: searches by a part of a title (a few titles, a few hundred, a word of thousands of discs, two
// letters), by an actor, by a language and a category; new on the shelf; the most asked for; a title's page.
// Then the search under load: readers on connections of their own, each searching for parts of the shop's
// titles one after another for some seconds: the 99th percentile of a search and the searches a second.
// Last, the issue and the return of five discs saved in turns without and with the readers searching in a
// process of their own, as the catalogue runs beside the counter program.
//
// Run by hand: bench_catalogue_search [shop options, see ShopGenerator.h] [--plans] [--readers N (8)]
//     [--seconds N (10)] [--saves N (20)] [--nice N (0: the readers' threads at the program's priority)];
// --help tells the same.
// The readers sign in as the catalogue's login where the server has it (KZ4_TEST_PG_CATALOGUE_PASSWORD), as
// the catalogue does; the embedded database is opened read-only.
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "CatalogueLoad.h"
#include "CatalogueProcess.h"
#include "CatalogueSchema.h"
#include "CatalogueSettings.h"
#include "CatalogueStatements.h"
#include "Clock.h"
#include "CounterSaves.h"
#include "DatabaseCatalogueReader.h"
#include "Dialect.h"
#include "FreedMemory.h"
#include "ResultRows.h"
#include "ShopGenerator.h"
#include "SqlValue.h"
#include "SqliteLibrary.h"
#include "StoredValues.h"
#include "TakingTurns.h"
#include "TypedParts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

using Statement = CatalogueStatements::Statement;

// ---- the values compared: a title as the catalogue gives it

ResultRows::Row titleRow(const CatalogueTitle& t)
{
    return {t.key,    t.name,     t.category,   t.categoryName, t.type,    t.language,
            t.actors, t.copiesIn, t.copiesKept, t.copiesOut,    t.waiting, t.newest};
}

ResultRows::Row statementRow(const RowStream& s)
{
    const auto text = [&](const char* field) { return s.text(s.fieldIndex(QLatin1String(field))); };
    const auto number = [&](const char* field) { return int(s.value(QLatin1String(field)).toLongLong()); };
    return {text("FKEY"),         text("FMEDIANAME"),  text("FMEDIATYPE"),
            text("FCATDESC"),     text("FTYPEDESC"),   text("FLANGDESC"),
            text("FACTOR"),       number("FCOPIESIN"), number("FCOPIESKEPT"),
            number("FCOPIESOUT"), number("FWAITING"),  s.date(s.fieldIndex(QStringLiteral("FNEWEST")))};
}

// ---- the best statements: on the tables, the page first, then its titles' figures

// A disc set aside for a reservation ready to collect.
QString keptAside(const QString& m)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM RESERVE R WHERE R.FMEDIACODE = %1.FMEDIACODE AND "
                          "R.FSTATUS = 'R')")
        .arg(m);
}

// A disc the catalogue lists.
QString listed(const QString& m)
{
    return QStringLiteral("%1.FMEDIANAME IS NOT NULL AND %1.FMEDIATYPE IS NOT NULL AND "
                          "COALESCE(%1.FSUSPEND, 'F') <> 'T'")
        .arg(m);
}

// The titles of a page (alias P: FMEDIANAME, FMEDIATYPE and the order's columns), ordered by `order` of P's
// columns: the discs of each looked up by name, the open reservations counted for the page's titles only.
QString bestTitles(const Dialect& d, const QString& page, const QStringList& carried, const QString& order)
{
    QStringList grouped{QStringLiteral("P.FMEDIANAME"), QStringLiteral("P.FMEDIATYPE")};
    for (const QString& column : carried)
        grouped << QStringLiteral("P.") + column;
    const QString inShop = StoredValues::discInShop(QStringLiteral("M.FTAKEN"));
    const QString kept = inShop + QStringLiteral(" AND ") + keptAside(QStringLiteral("M"));
    return QStringLiteral(
               "SELECT T.FSPELT AS FMEDIANAME, T.FSPELTTYPE AS FMEDIATYPE, T.FKEY, "
               "(SELECT MIN(C.FCATDESC) FROM MASCAT C WHERE C.FCATCODE = T.FMEDIATYPE) AS FCATDESC, "
               "(SELECT MIN(Y.FTYPEDESC) FROM MOVIETYPE Y WHERE Y.FMOVIETYPE = T.FMOVIETYPE) AS FTYPEDESC, "
               "(SELECT MIN(L.FLANGDESC) FROM MASLANG L WHERE L.FLANGCODE = T.FLANGCODE) AS FLANGDESC, "
               "T.FACTOR, T.FCOPIESIN, T.FCOPIESKEPT, T.FCOPIESOUT, "
               "(SELECT COUNT(*) FROM RESERVE R WHERE R.FMEDIATYPE = T.FMEDIATYPE AND "
               "R.FMEDIANAME = T.FMEDIANAME AND R.FSTATUS IN ('W', 'R')) AS FWAITING, T.FNEWEST "
               "FROM (SELECT %1, MIN(%2) AS FSPELT, MIN(%3) AS FSPELTTYPE, MIN(M.FMEDIACODE) AS FKEY, "
               "MIN(M.FMOVIETYPE) AS FMOVIETYPE, MIN(M.FLANGCODE) AS FLANGCODE, MIN(M.FACTOR) AS FACTOR, "
               "SUM(CASE WHEN %4 THEN 1 ELSE 0 END) - SUM(CASE WHEN %9 THEN 1 ELSE 0 END) AS FCOPIESIN, "
               "SUM(CASE WHEN %9 THEN 1 ELSE 0 END) AS FCOPIESKEPT, SUM(CASE WHEN %4 THEN 0 ELSE 1 END) "
               "AS FCOPIESOUT, MAX(M.FDOP) AS FNEWEST FROM (%5) P JOIN MASMEDIA M "
               "ON M.FMEDIANAME = P.FMEDIANAME AND %8 = P.FMEDIATYPE WHERE %6 GROUP BY %1) T "
               "ORDER BY %7")
        .arg(grouped.join(QStringLiteral(", ")), d.exactText(QStringLiteral("M.FMEDIANAME")),
             d.exactText(QStringLiteral("M.FMEDIATYPE")), inShop, page, listed(QStringLiteral("M")), order,
             d.notIndexed(QStringLiteral("M.FMEDIATYPE")), kept);
}

// A search's page on the tables: the embedded database finds the part's discs by the row numbers of its
// full-text table.
Statement bestSearch(const Dialect& d, const CatalogueSearch& s)
{
    QString where = listed(QStringLiteral("M"));
    QVariantList values;
    if (!s.title.isEmpty()) {
        const Dialect::PartsIndex& parts = CatalogueSchema::DiscNameParts();
        if (d.backend() == Backend::Sqlite && s.title.size() >= 3) {
            where +=
                QStringLiteral(" AND M.rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)").arg(parts.name);
            values << QString(QLatin1Char('"') +
                              QString(s.title).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                              QLatin1Char('"'));
        } else {
            const Dialect::BoundCondition c = d.holdsPart(QStringLiteral("M.FMEDIANAME"), s.title);
            where += QStringLiteral(" AND ") + c.sql;
            values << c.value;
        }
    }
    if (!s.actor.isEmpty()) {
        const Dialect::BoundCondition c = d.holdsPart(QStringLiteral("M.FACTOR"), s.actor);
        where += QStringLiteral(" AND ") + c.sql;
        values << c.value;
    }
    if (!s.language.isEmpty()) {
        where += QStringLiteral(" AND M.FLANGCODE = ?");
        values << s.language;
    }
    if (!s.category.isEmpty()) {
        where += QStringLiteral(" AND M.FMEDIATYPE = ?");
        values << s.category;
    }
    values << s.limit << s.offset;
    const QString page =
        QStringLiteral("SELECT M.FMEDIANAME, M.FMEDIATYPE, %1 AS FORDERNAME, %2 AS FORDERTYPE "
                       "FROM MASMEDIA M WHERE %3 GROUP BY M.FMEDIANAME, M.FMEDIATYPE "
                       "ORDER BY 3, 4 LIMIT ? OFFSET ?")
            .arg(d.textOrderKey(QStringLiteral("M.FMEDIANAME")),
                 d.textOrderKey(QStringLiteral("M.FMEDIATYPE")), where);
    return {bestTitles(d, page, {QStringLiteral("FORDERNAME"), QStringLiteral("FORDERTYPE")},
                       QStringLiteral("T.FORDERNAME, T.FORDERTYPE")),
            values};
}

Statement bestNewOnShelf(const Dialect& d, const QDate& today, int days, int limit)
{
    const QString page =
        QStringLiteral("SELECT M.FMEDIANAME, M.FMEDIATYPE, MAX(M.FDOP) AS FBOUGHT, %1 AS FORDERNAME, %2 AS "
                       "FORDERTYPE FROM MASMEDIA M WHERE %3 AND M.FDOP >= ? AND M.FDOP < ? "
                       "GROUP BY M.FMEDIANAME, M.FMEDIATYPE ORDER BY 3 DESC, 4, 5 LIMIT ?")
            .arg(d.textOrderKey(QStringLiteral("M.FMEDIANAME")),
                 d.textOrderKey(QStringLiteral("M.FMEDIATYPE")), listed(QStringLiteral("M")));
    return {
        bestTitles(d, page,
                   {QStringLiteral("FBOUGHT"), QStringLiteral("FORDERNAME"), QStringLiteral("FORDERTYPE")},
                   QStringLiteral("T.FBOUGHT DESC, T.FORDERNAME, T.FORDERTYPE")),
        {SqlValue::date(today.addDays(1 - days)), SqlValue::date(today.addDays(1)), limit}};
}

Statement bestMostAskedFor(const Dialect& d, const QDate& today, int days, int limit)
{
    // The owner's charts' rows of the days, counted per title at once.
    const QString page =
        QStringLiteral("SELECT MASMEDIA.FMEDIANAME, MASMEDIA.FMEDIATYPE, COUNT(*) AS FISSUES, ") +
        d.textOrderKey(QStringLiteral("MIN(MASMEDIA.FMEDIACODE)")) + QStringLiteral(" AS FFIRST") +
        CatalogueSchema::issuedRows() +
        QStringLiteral(" WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ? GROUP BY "
                       "MASMEDIA.FMEDIANAME, MASMEDIA.FMEDIATYPE ORDER BY 3 DESC, 4 LIMIT ?");
    return {bestTitles(d, page, {QStringLiteral("FISSUES"), QStringLiteral("FFIRST")},
                       QStringLiteral("T.FISSUES DESC, T.FFIRST")),
            {SqlValue::date(today.addDays(1 - days)), SqlValue::date(today.addDays(1)), limit}};
}

// The copies of the title of a disc code, by code.
Statement bestCopies(const Dialect& d, const QString& key)
{
    return {
        QStringLiteral("SELECT M.FMEDIACODE, M.FLOCATION, CASE WHEN %1 THEN 'T' ELSE 'F' END AS FIN, "
                       "CASE WHEN %1 AND %6 THEN 'T' ELSE 'F' END AS FKEPT "
                       "FROM MASMEDIA K JOIN MASMEDIA M ON M.FMEDIANAME = K.FMEDIANAME AND %2 = K.FMEDIATYPE "
                       "WHERE K.FMEDIACODE = ? AND %3 AND %4 ORDER BY %5")
            .arg(StoredValues::discInShop(QStringLiteral("M.FTAKEN")),
                 d.notIndexed(QStringLiteral("M.FMEDIATYPE")), listed(QStringLiteral("K")),
                 listed(QStringLiteral("M")), d.textOrderKey(QStringLiteral("M.FMEDIACODE")),
                 keptAside(QStringLiteral("M"))),
        {key}};
}

Statement bestTitle(const Dialect& d, const QString& key)
{
    const QString page =
        QStringLiteral("SELECT K.FMEDIANAME, K.FMEDIATYPE, %1 AS FORDERNAME, %2 AS FORDERTYPE "
                       "FROM MASMEDIA K WHERE K.FMEDIACODE = ? AND %3 ORDER BY 3, 4 LIMIT 1")
            .arg(d.textOrderKey(QStringLiteral("K.FMEDIANAME")),
                 d.textOrderKey(QStringLiteral("K.FMEDIATYPE")), listed(QStringLiteral("K")));
    return {bestTitles(d, page, {QStringLiteral("FORDERNAME"), QStringLiteral("FORDERTYPE")},
                       QStringLiteral("T.FORDERNAME")),
            {key}};
}

// ---- the cases

// A read, its own statements read bare and the best ones; the first of each gives the rows compared.
struct Case {
    QString name;
    std::function<QList<CatalogueTitle>(CatalogueReader&)> program;
    QList<Statement> bare;
    QList<Statement> best;
};

void readAll(Connection& db, const QList<Statement>& statements)
{
    for (const Statement& s : statements)
        db.query(s.sql, s.values);
}

CatalogueSearch searchFor(const QString& title, const QString& actor = {}, const QString& language = {},
                          const QString& category = {})
{
    CatalogueSearch s;
    s.title = title;
    s.actor = actor;
    s.language = language;
    s.category = category;
    return s;
}

double percentile(std::vector<double> figures, double share)
{
    if (figures.empty())
        return 0;
    std::sort(figures.begin(), figures.end());
    return figures[std::min(figures.size() - 1, size_t(double(figures.size()) * share))];
}

// Readers searching one after another on threads of their own until stopped.
class SearchLoad
{
public:
    // `nice`: the readers' threads' niceness (a catalogue run below the counter program's priority).
    SearchLoad(const CatalogueSettings& settings, int readers, QStringList parts, int nice)
        : m_settings(settings), m_readers(readers), m_parts(std::move(parts)), m_nice(nice)
    {
    }
    ~SearchLoad() { stop(); }

    void start()
    {
        m_stop = false;
        m_latencies.assign(size_t(m_readers), {});
        m_failures = 0;
        for (int r = 0; r < m_readers; ++r)
            m_threads.emplace_back([this, r] { run(r); });
    }
    void stop()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }
    std::vector<double> latencies() const
    {
        std::vector<double> all;
        for (const std::vector<double>& l : m_latencies)
            all.insert(all.end(), l.begin(), l.end());
        return all;
    }
    int failures() const { return m_failures; }

private:
    void run(int reader)
    {
        if (m_nice != 0)
            setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), m_nice);
        try {
            const std::unique_ptr<CatalogueReader> catalogue = openCatalogueReader(m_settings);
            std::vector<double>& mine = m_latencies[size_t(reader)];
            QElapsedTimer timer;
            for (qsizetype next = reader; !m_stop; next += m_readers) {
                timer.start();
                catalogue->search(searchFor(m_parts.at(next % m_parts.size())));
                mine.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        } catch (const DbError& e) {
            ++m_failures;
            std::fprintf(stderr, "reader: %s\n", qPrintable(e.numberAndText()));
        }
    }

    CatalogueSettings m_settings;
    int m_readers;
    QStringList m_parts;
    int m_nice = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failures{0};
    std::vector<std::vector<double>> m_latencies;
    std::vector<std::thread> m_threads;
};

// The catalogue as a process of its own, as it runs beside the counter program: readers searching from
// the moment it says so on its output until its input is closed.
int searchUntilTold(int readers, int nice)
{
    const CatalogueSettings settings = CatalogueProcess::handedOver();
    const std::unique_ptr<CatalogueReader> reader = openCatalogueReader(settings);
    SearchLoad load(settings, readers,
                    typedParts(static_cast<DatabaseCatalogueReader&>(*reader).connection(), 1000), nice);
    load.start();
    std::printf("searching\n");
    std::fflush(stdout);
    CatalogueProcess::waitUntilTold();
    load.stop();
    return load.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QStringLiteral("[--plans] [--readers N] [--seconds N] [--saves N] [--nice N]"),
         {QStringLiteral(
              "--plans    the plans of the catalogue's statements and of the best ones, after their "
              "lines"),
          QStringLiteral("--readers  the readers searching at once, each on a connection of its own (8)"),
          QStringLiteral("--seconds  how long they search for the searches a second (10)"),
          QStringLiteral("--saves    the issues and returns saved, each way (20)"),
          QStringLiteral("--nice     the niceness of the readers' threads (0)")},
         QStringLiteral("On the server the readers sign in as the catalogue's login where "
                        "KZ4_TEST_PG_CATALOGUE_PASSWORD gives its password, else as the counters' login.")},
        &rest);
    const auto option = [&rest](const char* name, int fallback) {
        return CatalogueLoad::wholeOption(rest, name, fallback);
    };
    const bool plans = rest.contains(QStringLiteral("--plans"));
    const int readers = option("--readers", 8);
    const int seconds = option("--seconds", 10);
    const int saves = option("--saves", 20);
    const int nice = rest.contains(QStringLiteral("--nice")) ? option("--nice", 0) : 0;
    try {
        if (rest.contains(QStringLiteral("--searching")))
            return searchUntilTold(readers, nice);
        // The readers searching at once on this process's threads stand for the catalogue's own process,
        // which readies the embedded database's library for them before it opens anything.
        SqliteLibrary::countNoMemory();
        auto db = ShopGenerator::openShop(options);
        std::printf("%s\n\n", qPrintable(ShopGenerator::describe(*db)));
        if (db->backend() == Backend::Postgres)
            db->execute(QStringLiteral("VACUUM ANALYZE MASMEDIA"));
        const Dialect& d = db->dialect();
        const QDate today = Clock::today();

        ConnectionSettings where = db->settings();
        CatalogueSettings settings = CatalogueSettings::embedded(where.sqliteFile);
        if (db->backend() == Backend::Postgres) {
            const QString login = qEnvironmentVariable("KZ4_TEST_PG_CATALOGUE_PASSWORD");
            settings =
                login.isEmpty()
                    ? CatalogueSettings::server(QStringLiteral("%1:%2").arg(where.host).arg(where.port),
                                                where.user, where.password)
                    : CatalogueSettings::server(QStringLiteral("%1:%2").arg(where.host).arg(where.port),
                                                QLatin1String(CatalogueSchema::Login), login);
            settings.connection.databaseName = where.databaseName;
        }
        const std::unique_ptr<CatalogueReader> reader = openCatalogueReader(settings);
        std::printf("the catalogue reads as %s\n\n", db->backend() == Backend::Sqlite
                                                         ? "a reader of the file, read-only"
                                                         : qPrintable(settings.connection.user));

        // A title a member asks for by its whole name: the name of the disc in the middle of the register.
        const Recordset middle =
            db->query(QStringLiteral("SELECT FMEDIACODE, FMEDIANAME FROM MASMEDIA ORDER BY "
                                     "FMEDIACODE LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM MASMEDIA)"));
        const QString someKey = middle.text(QStringLiteral("FMEDIACODE"));
        const QString someTitle = middle.text(QStringLiteral("FMEDIANAME")).toLower();
        QList<Case> cases;
        const auto search = [&](const QString& name, const CatalogueSearch& s) {
            cases << Case{name,
                          [s](CatalogueReader& r) { return r.search(s); },
                          {CatalogueStatements::search(d, s)},
                          {bestSearch(d, s)}};
        };
        search(QStringLiteral("title \"%1\" (a whole name)").arg(someTitle), searchFor(someTitle));
        search(QStringLiteral("title \"moon 7\""), searchFor(QStringLiteral("moon 7")));
        search(QStringLiteral("title \"river\" (a word)"), searchFor(QStringLiteral("river")));
        search(QStringLiteral("title \"ng\" (two letters)"), searchFor(QStringLiteral("ng")));
        search(QStringLiteral("actor \"actor 1234,\""), searchFor({}, QStringLiteral("actor 1234,")));
        search(QStringLiteral("language + category"),
               searchFor({}, {}, QStringLiteral("KAN"), QStringLiteral("V")));
        cases << Case{QStringLiteral("new on the shelf, 30 days"),
                      [](CatalogueReader& r) { return r.newOnShelf(30, 20); },
                      {CatalogueStatements::newOnShelf(d, today, 30, 20)},
                      {bestNewOnShelf(d, today, 30, 20)}};
        cases << Case{QStringLiteral("most asked for, 30 days"),
                      [](CatalogueReader& r) { return r.mostAskedFor(30, 10); },
                      {CatalogueStatements::mostAskedFor(d, today, 30, 10)},
                      {bestMostAskedFor(d, today, 30, 10)}};
        cases << Case{QStringLiteral("a title's page (its figures and copies)"),
                      [someKey](CatalogueReader& r) {
                          CatalogueTitle t;
                          QList<CatalogueCopy> copies;
                          r.title(someKey, t, copies);
                          return QList<CatalogueTitle>{t};
                      },
                      {CatalogueStatements::title(d, someKey), CatalogueStatements::copies(d, someKey)},
                      {bestTitle(d, someKey), bestCopies(d, someKey)}};

        std::printf("the catalogue's reads beside the bare and the best statement, timed in turns, median of "
                    "7 to 51\n");
        BenchTiming::printHeader();
        for (const Case& c : cases) {
            QList<CatalogueTitle> found;
            const QList<double> ms = takingTurnsMedianMs({
                [&] { found = c.program(*reader); },
                [&] { readAll(*db, c.bare); },
                [&] { readAll(*db, c.best); },
            });
            const Statement& bare = c.bare.first();
            const Statement& best = c.best.first();
            const BenchTiming::Checksums sums{ResultRows::checksum(found, titleRow),
                                              ResultRows::checksum(*db, bare.sql, bare.values, statementRow),
                                              ResultRows::checksum(*db, best.sql, best.values, statementRow)};
            BenchTiming::printBestLine(QStringLiteral("%1 (%2 titles)").arg(c.name).arg(found.size()), ms[0],
                                       ms[1], ms[2], sums, found.size());
            if (plans) {
                std::printf("  catalogue's plan:\n");
                for (const Statement& statement : c.bare)
                    BenchProbe::printPlan(*db, statement.sql, statement.values);
                std::printf("  best plan:\n");
                for (const Statement& statement : c.best)
                    BenchProbe::printPlan(*db, statement.sql, statement.values);
            }
        }

        // ---- under load
        const QStringList parts = typedParts(*db, 1000);
        SearchLoad load(settings, readers, parts, nice);
        QElapsedTimer clock;
        clock.start();
        load.start();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        load.stop();
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const std::vector<double> latencies = load.latencies();
        std::printf(
            "\nsearches for parts of the shop's titles by %d readers at once for %d s (%zu searches, %d "
            "readers failed)\n",
            readers, seconds, latencies.size(), load.failures());
        BenchTiming::printHeader();
        BenchTiming::printLimitLine(QStringLiteral("a search, 99th percentile"), percentile(latencies, 0.99),
                                    50);
        BenchTiming::printLimitLine(QStringLiteral("a search, median"), percentile(latencies, 0.5), 50);
        // 500 searches a second is one every 2 ms.
        const double rate = double(latencies.size()) / elapsed;
        BenchTiming::printLimitLine(
            QStringLiteral("time between searches served (%1 a second)").arg(rate, 0, 'f', 0),
            1000.0 / std::max(rate, 1e-9), 2);

        // ---- the counter's saves while the readers search
        std::printf("\nthe saves of a 5-disc issue and its return, median of %d, while the catalogue's %d "
                    "readers search in a process of its own (the bare column: the same saves, no reader "
                    "searching; each save after the same half second's pause)\n",
                    saves, readers);
        CounterSaves(*db, today)
            .compareUnderLoad(
                saves,
                [&] {
                    return std::make_shared<CatalogueProcess>(
                        settings, QStringList{QStringLiteral("--searching"), QStringLiteral("--readers"),
                                              QString::number(readers), QStringLiteral("--nice"),
                                              QString::number(nice)});
                },
                QStringLiteral("while the catalogue searches"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
