// Times the media search's first page over the benchmark shop, each beside the bare statement (the search's
// own statement run directly, on the indexes the schema builder makes) and, for scale, the same page read
// from MASMEDIA alone; prints each statement's plan with --plans.
// Run by hand: bench_media_search [shop options, see ShopGenerator.h] [--plans]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "ShopGenerator.h"
#include "search/MediaSearchData.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

struct Case {
    const char* name;
    MediaSearchCriteria criteria;
    QString aloneSql; // the same page from MASMEDIA alone
    QVariantList aloneValues;
};

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1), &rest);
    const bool plans = rest.contains(QStringLiteral("--plans"));
    auto db = ShopGenerator::openShop(options);
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(*db)));
    const Dialect& dialect = db->dialect();

    const auto criteria = [](auto fill) {
        MediaSearchCriteria c;
        fill(c);
        return c;
    };
    const QString page = dialect.limit(MediaSearchData::PageRows);
    const QString byName = QStringLiteral(" ORDER BY FMEDIANAME, FMEDIACODE") + page;
    const QString columns = QStringLiteral("SELECT FMEDIACODE, FMEDIANAME, FACTOR, FLOCATION FROM MASMEDIA");
    const QList<Case> cases{
        {"no criteria", {}, columns + byName, {}},
        {"name pattern \"LOVE RIVER\"",
         criteria([](auto& c) { c.name = QStringLiteral("LOVE RIVER"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FMEDIANAME")) + byName,
         {QStringLiteral("%LOVE RIVER%")}},
        {"name pattern \"storm\"",
         criteria([](auto& c) { c.name = QStringLiteral("storm"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FMEDIANAME")) + byName,
         {QStringLiteral("%storm%")}},
        {"actor pattern \"ACTOR 1234,\"",
         criteria([](auto& c) { c.actors = QStringLiteral("ACTOR 1234,"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FACTOR")) + byName,
         {QStringLiteral("%ACTOR 1234,%")}},
        {"category + language",
         criteria([](auto& c) {
             c.mediaType = QStringLiteral("V");
             c.language = QStringLiteral("KAN");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? AND FLANGCODE = ?") + byName,
         {QStringLiteral("V"), QStringLiteral("KAN")}},
        {"category + language + movie type",
         criteria([](auto& c) {
             c.mediaType = QStringLiteral("B");
             c.language = QStringLiteral("TAM");
             c.movieType = QStringLiteral("DR");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? AND FLANGCODE = ? AND FMOVIETYPE = ?") + byName,
         {QStringLiteral("B"), QStringLiteral("TAM"), QStringLiteral("DR")}},
        {"Recent 10",
         criteria([](auto& c) { c.recent = QStringLiteral("10"); }),
         columns + QStringLiteral(" ORDER BY ") + dialect.orderNullsLast(QStringLiteral("FDOP"), true) +
             QStringLiteral(", FMEDIACODE DESC") + dialect.limit(10),
         {}},
        {"Recent 10 + category",
         criteria([](auto& c) {
             c.recent = QStringLiteral("10");
             c.mediaType = QStringLiteral("V");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? ORDER BY ") +
             dialect.orderNullsLast(QStringLiteral("FDOP"), true) + QStringLiteral(", FMEDIACODE DESC") +
             dialect.limit(10),
         {QStringLiteral("V")}},
        {"Fast Moving 50",
         criteria([](auto& c) { c.fastMoving = QStringLiteral("50"); }),
         QStringLiteral(
             "SELECT FMEDIATYPE, FMEDIACODE FROM CIRCULATE GROUP BY FMEDIACODE, FMEDIATYPE ORDER BY "
             "COUNT(*) DESC, FMEDIATYPE, FMEDIACODE") +
             dialect.limit(50),
         {}},
    };

    const int runs = 7;
    std::printf("media search, first page (%d rows) beside the bare statement, median of %d\n",
                MediaSearchData::PageRows, runs);
    BenchTiming::printHeader();
    for (const Case& c : cases) {
        int rows = 0;
        const MediaSearchData::Statement s =
            MediaSearchData::searchStatement(dialect, c.criteria, 0, MediaSearchData::PageRows);
        const double ms = BenchTiming::medianMs(runs, [&] {
            rows = int(MediaSearchData::search(*db, c.criteria, 0, MediaSearchData::PageRows).size());
        });
        const double bare = BenchTiming::medianMs(runs, [&] { db->query(s.sql, s.values); });
        const double alone = BenchTiming::medianMs(runs, [&] { db->query(c.aloneSql, c.aloneValues); });
        BenchTiming::printLine(QStringLiteral("%1 (%2 rows)").arg(QLatin1String(c.name)).arg(rows), ms, bare);
        std::printf("%-44s %10.2f\n", "    the page from MASMEDIA alone", alone);
        if (plans) {
            std::printf("  search plan:\n");
            BenchProbe::printPlan(*db, s.sql, s.values);
        }
    }
    return 0;
}
