// Times the media search on a shop-sized embedded database: 100,000 discs and 1,000,000 issue rows with
// ratings, some discs out. Run by hand: bench_media_search [discs] [issues] [folder to keep the database in]
#include "Clock.h"
#include "Connection.h"
#include "search/MediaSearchData.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

void fillCodeTables(Connection& db)
{
    for (int i = 1; i <= 5; ++i)
        db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES (?, ?, ?)"),
                   {QStringLiteral("C%1").arg(i), QStringLiteral("CATEGORY %1").arg(i),
                    QStringLiteral("C%1").arg(i)});
    for (int i = 1; i <= 10; ++i)
        db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES (?, ?, ?)"),
                   {QStringLiteral("L%1").arg(i), QStringLiteral("LANGUAGE %1").arg(i),
                    QStringLiteral("%1").arg(i % 10)});
    for (int i = 1; i <= 12; ++i)
        db.execute(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"),
                   {QStringLiteral("T%1").arg(i), QStringLiteral("TYPE %1").arg(i)});
}

// Discs with names made of words, a few actors each, purchases over ten years (one in fifty undated).
void fillDiscs(Connection& db, int discs)
{
    db.execute(
        QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?), "
            "W(K, WORD) AS (VALUES (0,'LOVE'),(1,'NIGHT'),(2,'RIVER'),(3,'KING'),(4,'STORM'),"
            "(5,'DREAM'),(6,'FIRE'),(7,'CITY'),(8,'GHOST'),(9,'HEART'),(10,'ROAD'),(11,'STAR'),"
            "(12,'SHADOW'),(13,'GOLD'),(14,'WIND'),(15,'MOON')) "
            "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FDOP, FACTOR, "
            "FMOVIETYPE, FLOCATION, FUSERNAME, FSUSPEND) "
            "SELECT printf('M%07d', I), "
            "(SELECT WORD FROM W WHERE K = I % 16) || ' ' || (SELECT WORD FROM W WHERE K = (I / 16) % 16) "
            "|| ' ' || (I % 997), "
            "'C' || (1 + I % 5), 'L' || (1 + (I / 5) % 10), "
            "CASE WHEN I % 50 = 0 THEN NULL ELSE datetime('2014-01-01', (I * 37 % 3650) || ' days') END, "
            "'ACTOR ' || (I % 3001) || ', ACTRESS ' || (I % 2003), "
            "'T' || (1 + I % 12), 'R' || (I % 400), 'ADMIN', 'F' FROM N"),
        {discs});
}

// Issue rows spread over the discs, the low codes issued far more often than the high ones; the latest
// `open` rows are still out. Ratings 0 to 5, one in eight missing.
void fillIssues(Connection& db, int discs, int issues, int open)
{
    db.execute(
        QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?), "
            "P(I, D) AS (SELECT I, 1 + ((I * 7919) % ?) * ((I * 104729) % ?) / ? FROM N) "
            "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FRATING, "
            "FDOCNO) "
            "SELECT printf('%06d', 1 + (I * 31) % 50000), 'C' || (1 + D % 5), printf('M%07d', D), "
            "datetime('2014-01-01', (I * 3650 / ?) || ' days'), "
            "CASE WHEN I > ? THEN NULL ELSE datetime('2014-01-01', (I * 3650 / ? + 3) || ' days') END, "
            "3, 20, CASE I % 8 WHEN 6 THEN NULL WHEN 7 THEN 0 ELSE (I * 13) % 6 END, "
            "printf('%08d', I) FROM P"),
        {issues, discs, discs, discs, issues, issues - open, issues});
}

struct Case {
    const char* name;
    MediaSearchCriteria criteria;
};

// Median time of a search that reads `count` rows (-1: the whole result).
double medianMs(Connection& db, const MediaSearchCriteria& criteria, int count, int runs, int& rowCount)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rowCount = int(MediaSearchData::search(db, criteria, 0, count).size());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const int discs = argc > 1 ? atoi(argv[1]) : 100000;
    const int issues = argc > 2 ? atoi(argv[2]) : 1000000;
    const int open = std::max(1, discs / 30);

    QTemporaryDir temporary;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path();
    auto db = Connection::open(ConnectionSettings::embedded(folder + QStringLiteral("/KZ4.db")));
    QElapsedTimer build;
    build.start();
    const bool filled =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'MASMEDIA'")).toInt() > 0;
    buildSchema(*db);
    if (!filled) {
        Transaction t(*db);
        fillCodeTables(*db);
        fillDiscs(*db, discs);
        fillIssues(*db, discs, issues, open);
        t.commit();
    }
    std::printf("database: %lld discs, %lld issue rows (%lld out), ready in %.1f s\n",
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")).toLongLong(),
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toLongLong(),
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NULL")).toLongLong(),
                double(build.elapsed()) / 1000);

    const auto criteria = [](auto fill) {
        MediaSearchCriteria c;
        fill(c);
        return c;
    };
    const QList<Case> cases{
        {"no criteria", {}},
        {"name pattern \"LOVE RIVER\"", criteria([](auto& c) { c.name = QStringLiteral("LOVE RIVER"); })},
        {"name pattern \"storm\"", criteria([](auto& c) { c.name = QStringLiteral("storm"); })},
        {"actor pattern \"ACTOR 1234,\"",
         criteria([](auto& c) { c.actors = QStringLiteral("ACTOR 1234,"); })},
        {"category + language", criteria([](auto& c) {
             c.mediaType = QStringLiteral("C2");
             c.language = QStringLiteral("L3");
         })},
        {"Recent 10", criteria([](auto& c) { c.recent = QStringLiteral("10"); })},
        {"Recent 10 + category", criteria([](auto& c) {
             c.recent = QStringLiteral("10");
             c.mediaType = QStringLiteral("C4");
         })},
        {"Fast Moving 50", criteria([](auto& c) { c.fastMoving = QStringLiteral("50"); })},
        {"Fast Moving 50 + name", criteria([](auto& c) {
             c.fastMoving = QStringLiteral("50");
             c.name = QStringLiteral("LOVE");
         })},
    };
    const int runs = 7;
    std::printf("%-32s %22s %22s\n", "search", "first page (answer)", "whole result");
    for (const Case& c : cases) {
        int pageRows = 0;
        int allRows = 0;
        const double page = medianMs(*db, c.criteria, MediaSearchData::PageRows, runs, pageRows);
        const double all = medianMs(*db, c.criteria, -1, runs, allRows);
        std::printf("%-32s %6d rows %8.1f ms %6d rows %8.1f ms  %s\n", c.name, pageRows, page, allRows, all,
                    page < 200 ? "ok" : "SLOW");
    }
    return 0;
}
