// Times the media search's first page over the benchmark shop, each beside the bare statement (the search's
// own statement run directly, on the indexes the schema builder makes), the best statement written for the
// same rows in the same order (the page of discs picked from MASMEDIA first, then joined), with a checksum
// of each result, and, for scale, the same page read from MASMEDIA alone; prints each statement's plan
// with --plans.
// Run by hand: bench_media_search [shop options, see ShopGenerator.h] [--plans]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "ResultRows.h"
#include "ShopGenerator.h"
#include "TakingTurns.h"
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
    QString bestSql; // the same rows in the same order, written apart from the search
};

// The values the search keeps of a row.
ResultRows::Row programRow(const MediaSearchRow& r)
{
    return {r.mediaCode, r.name,   r.actors, r.language, r.movieType, r.location,
            r.category,  r.issued, r.member, r.rating,   r.isOut};
}

ResultRows::Row statementRow(const RowStream& s)
{
    const auto text = [&](const char* field) { return s.text(s.fieldIndex(QLatin1String(field))); };
    return {text("FMEDIACODE"),
            text("FMEDIANAME"),
            text("FACTOR"),
            text("FLANGDESC"),
            text("FTYPEDESC"),
            text("FLOCATION"),
            text("FCATDESC"),
            s.dateTime(s.fieldIndex(QStringLiteral("FDOI"))),
            text("FCUSTCODE"),
            s.value(QStringLiteral("FAVGRATING")).toDouble(),
            !s.isNull(s.fieldIndex(QStringLiteral("FCUSTCODE")))};
}

// The best statement: the discs of the page picked from MASMEDIA alone (those whose code-table rows exist)
// by the condition, in the order `order` of its columns, then joined with their names and open issue rows,
// and their rating worked out for those rows only. `from` may put a smaller set of discs (alias FM) first.
QString bestPage(const Dialect& dialect, const QString& condition, const QString& order, int rows,
                 const QString& from = QStringLiteral("MASMEDIA M"))
{
    const QString picked =
        QStringLiteral("SELECT M.FMEDIACODE, M.FMEDIANAME, M.FACTOR, M.FLOCATION, M.FMEDIATYPE, M.FLANGCODE, "
                       "M.FMOVIETYPE, M.FDOP FROM ") +
        from +
        QStringLiteral(" WHERE EXISTS (SELECT 1 FROM MASLANG L WHERE L.FLANGCODE = M.FLANGCODE) "
                       "AND EXISTS (SELECT 1 FROM MOVIETYPE T WHERE T.FMOVIETYPE = M.FMOVIETYPE) "
                       "AND EXISTS (SELECT 1 FROM MASCAT C WHERE C.FCATCODE = M.FMEDIATYPE)") +
        condition + QStringLiteral(" ORDER BY ") +
        QString(order).replace(QLatin1String("@"), QLatin1String("M")) + dialect.limit(rows);
    const QString issue = QStringLiteral(", O.FDOI, O.FCUSTCODE");
    return QStringLiteral(
               "SELECT D.FMEDIACODE, D.FMEDIANAME, D.FACTOR, L.FLANGDESC, T.FTYPEDESC, D.FLOCATION, "
               "C.FCATDESC, "
               "O.FDOI, O.FCUSTCODE, COALESCE((SELECT AVG(R.FRATING) FROM CIRCULATE R WHERE R.FMEDIACODE = "
               "D.FMEDIACODE AND R.FRATING > 0), 0) AS FAVGRATING FROM (") +
           picked +
           QStringLiteral(
               ") D INNER JOIN MASLANG L ON L.FLANGCODE = D.FLANGCODE "
               "INNER JOIN MOVIETYPE T ON T.FMOVIETYPE = D.FMOVIETYPE "
               "INNER JOIN MASCAT C ON C.FCATCODE = D.FMEDIATYPE "
               "LEFT OUTER JOIN CIRCULATE O ON O.FMEDIACODE = D.FMEDIACODE AND O.FDOR IS NULL ORDER BY ") +
           QString(order).replace(QLatin1String("@"), QLatin1String("D")) + issue + dialect.limit(rows);
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QStringLiteral("[--plans]"),
         {QStringLiteral(
             "--plans  the plans of the searches and of the best statements, before their lines")}},
        &rest);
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
    const int pageRows = MediaSearchData::PageRows;
    const QString nameOrder = QStringLiteral("@.FMEDIANAME ASC NULLS FIRST, @.FMEDIACODE");
    const QString recentOrder =
        dialect.orderNullsLast(QStringLiteral("@.FDOP"), true) + QStringLiteral(", @.FMEDIACODE DESC");
    const auto best = [&](const QString& condition) {
        return bestPage(dialect, condition, nameOrder, pageRows);
    };
    const QList<Case> cases{
        {"no criteria", {}, columns + byName, {}, best({})},
        {"name pattern \"LOVE RIVER\"",
         criteria([](auto& c) { c.name = QStringLiteral("LOVE RIVER"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FMEDIANAME")) + byName,
         {QStringLiteral("%LOVE RIVER%")},
         best(QStringLiteral(" AND ") + dialect.like(QStringLiteral("M.FMEDIANAME")))},
        {"name pattern \"storm\"",
         criteria([](auto& c) { c.name = QStringLiteral("storm"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FMEDIANAME")) + byName,
         {QStringLiteral("%storm%")},
         best(QStringLiteral(" AND ") + dialect.like(QStringLiteral("M.FMEDIANAME")))},
        {"actor pattern \"ACTOR 1234,\"",
         criteria([](auto& c) { c.actors = QStringLiteral("ACTOR 1234,"); }),
         columns + QStringLiteral(" WHERE ") + dialect.like(QStringLiteral("FACTOR")) + byName,
         {QStringLiteral("%ACTOR 1234,%")},
         // A pattern few discs meet: on the embedded database the discs are best scanned whole and the
         // few kept sorted.
         bestPage(dialect, QStringLiteral(" AND ") + dialect.like(QStringLiteral("M.FACTOR")), nameOrder,
                  pageRows,
                  dialect.backend() == Backend::Sqlite ? QStringLiteral("MASMEDIA M NOT INDEXED")
                                                       : QStringLiteral("MASMEDIA M"))},
        {"category + language",
         criteria([](auto& c) {
             c.mediaType = QStringLiteral("V");
             c.language = QStringLiteral("KAN");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? AND FLANGCODE = ?") + byName,
         {QStringLiteral("V"), QStringLiteral("KAN")},
         best(QStringLiteral(" AND M.FMEDIATYPE = ? AND M.FLANGCODE = ?"))},
        {"category + language + movie type",
         criteria([](auto& c) {
             c.mediaType = QStringLiteral("B");
             c.language = QStringLiteral("TAM");
             c.movieType = QStringLiteral("DR");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? AND FLANGCODE = ? AND FMOVIETYPE = ?") + byName,
         {QStringLiteral("B"), QStringLiteral("TAM"), QStringLiteral("DR")},
         best(QStringLiteral(" AND M.FMEDIATYPE = ? AND M.FLANGCODE = ? AND M.FMOVIETYPE = ?"))},
        {"Recent 10",
         criteria([](auto& c) { c.recent = QStringLiteral("10"); }),
         columns + QStringLiteral(" ORDER BY ") + dialect.orderNullsLast(QStringLiteral("FDOP"), true) +
             QStringLiteral(", FMEDIACODE DESC") + dialect.limit(10),
         {},
         bestPage(dialect, {}, recentOrder, 10)},
        {"Recent 10 + category",
         criteria([](auto& c) {
             c.recent = QStringLiteral("10");
             c.mediaType = QStringLiteral("V");
         }),
         columns + QStringLiteral(" WHERE FMEDIATYPE = ? ORDER BY ") +
             dialect.orderNullsLast(QStringLiteral("FDOP"), true) + QStringLiteral(", FMEDIACODE DESC") +
             dialect.limit(10),
         {QStringLiteral("V")},
         // The embedded database, keeping no statistics, would rather seek the category than walk the
         // purchase dates; told, it walks them and stops at the tenth.
         bestPage(dialect, QStringLiteral(" AND M.FMEDIATYPE = ?"), recentOrder, 10,
                  dialect.backend() == Backend::Sqlite
                      ? QStringLiteral("MASMEDIA M INDEXED BY IX_MASMEDIA_FDOP_DESC")
                      : QStringLiteral("MASMEDIA M"))},
        {"Fast Moving 50",
         criteria([](auto& c) { c.fastMoving = QStringLiteral("50"); }),
         QStringLiteral(
             "SELECT FMEDIATYPE, FMEDIACODE FROM CIRCULATE GROUP BY FMEDIACODE, FMEDIATYPE ORDER BY "
             "COUNT(*) DESC, FMEDIATYPE, FMEDIACODE") +
             dialect.limit(50),
         {},
         bestPage(dialect,
                  QStringLiteral(" AND FM.FMEDIATYPE = M.FMEDIATYPE AND FM.FMEDIACODE = M.FMEDIACODE"),
                  nameOrder, pageRows,
                  QStringLiteral("(SELECT F.FMEDIATYPE, F.FMEDIACODE FROM CIRCULATE F GROUP BY F.FMEDIACODE, "
                                 "F.FMEDIATYPE ORDER BY COUNT(*) DESC, F.FMEDIATYPE, F.FMEDIACODE") +
                      dialect.limit(50) + QStringLiteral(") FM CROSS JOIN MASMEDIA M"))},
    };

    std::printf("media search, first page (%d rows) beside the bare and the best statement, timed in turns, "
                "median of 7 to 51\n",
                MediaSearchData::PageRows);
    BenchTiming::printHeader();
    for (const Case& c : cases) {
        QList<MediaSearchRow> found;
        const MediaSearchData::Statement s =
            MediaSearchData::searchStatement(dialect, c.criteria, 0, MediaSearchData::PageRows);
        // The best statement takes the criteria's values in the order the search binds them, without the
        // page's offset.
        const QVariantList bestValues = s.values.mid(0, s.values.size() - 1);
        const QList<double> ms = takingTurnsMedianMs({
            [&] { found = MediaSearchData::search(*db, c.criteria, 0, MediaSearchData::PageRows); },
            [&] { db->query(s.sql, s.values); },
            [&] { db->query(c.bestSql, bestValues); },
        });
        const double alone = BenchTiming::medianMs(7, [&] { db->query(c.aloneSql, c.aloneValues); });
        const BenchTiming::Checksums sums{ResultRows::checksum(found, programRow),
                                          ResultRows::checksum(*db, s.sql, s.values, statementRow),
                                          ResultRows::checksum(*db, c.bestSql, bestValues, statementRow)};
        BenchTiming::printBestLine(
            QStringLiteral("%1 (%2 rows)").arg(QLatin1String(c.name)).arg(found.size()), ms[0], ms[1], ms[2],
            sums, found.size());
        std::printf("%-44s %10.2f\n", "    the page from MASMEDIA alone", alone);
        if (plans) {
            std::printf("  search plan:\n");
            BenchProbe::printPlan(*db, s.sql, s.values);
            std::printf("  best plan:\n");
            BenchProbe::printPlan(*db, c.bestSql, bestValues);
        }
    }
    return 0;
}
