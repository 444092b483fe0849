#include "CatalogueStatements.h"

#include "CatalogueSchema.h"
#include "Dialect.h"
#include "Recordset.h"
#include "SqlValue.h"

namespace CatalogueStatements
{

namespace
{

using namespace CatalogueSchema;

QString view(const char* name)
{
    return QLatin1String(name);
}

// A disc the catalogue lists, under the alias: named, in a category, not suspended.
QString listed(const QString& d)
{
    return QStringLiteral("%1.FMEDIANAME IS NOT NULL AND %1.FMEDIATYPE IS NOT NULL AND "
                          "COALESCE(%1.FSUSPEND, 'F') <> 'T'")
        .arg(d);
}

// The discs (alias D) of the titles of a page (alias P), found by their name: the embedded database,
// where a shop's file has no statistics yet, would otherwise look them up by their category, every disc of
// it.
QString discsOfPage(const Dialect& dialect)
{
    return QStringLiteral("D.FMEDIANAME = P.FMEDIANAME AND %1 = P.FMEDIATYPE")
        .arg(dialect.notIndexed(QStringLiteral("D.FMEDIATYPE")));
}

// A title's place in the catalogue's order: by name, then by category.
QString titleOrder(const Dialect& dialect, const QString& alias)
{
    return dialect.textOrderKey(alias + QStringLiteral(".FMEDIANAME")) + QStringLiteral(", ") +
           dialect.textOrderKey(alias + QStringLiteral(".FMEDIATYPE"));
}

// The titles of a page, each with its figures, in the page's order. The page (alias X) gives the titles'
// FMEDIANAME and FMEDIATYPE in its order and at most its rows; `order` orders them again by X's columns. A
// title whose discs spell its name in more than one way shows the least spelling by character codes
// (capitals first), whichever of its discs a page took. A disc kept for a member is in the shop, so the
// copies in are those in less those kept, each disc's keeping looked up once.
QString titlesOf(const Dialect& dialect, const QString& page, const QString& order)
{
    // The names of a title's category, type and language. The server joins each small table to the page's
    // titles, read once a statement: a lookup for each title would open the table for each, and the server
    // asks the file's size at every opening. The embedded database looks each up in the table's index
    // instead, where a join would build a temporary table and its index at every run (twice as long for a
    // page of 50 titles, three times for a title's page).
    const bool joined = dialect.backend() == Backend::Postgres;
    const QString names =
        joined ? QStringLiteral("C.FCATDESC, Y.FTYPEDESC, L.FLANGDESC")
               : QStringLiteral(
                     "(SELECT MIN(C.FCATDESC) FROM %1 C WHERE C.FCATCODE = T.FMEDIATYPE) AS FCATDESC, "
                     "(SELECT MIN(Y.FTYPEDESC) FROM %2 Y WHERE Y.FMOVIETYPE = T.FMOVIETYPE) AS FTYPEDESC, "
                     "(SELECT MIN(L.FLANGDESC) FROM %3 L WHERE L.FLANGCODE = T.FLANGCODE) AS FLANGDESC")
                     .arg(view(CategoryView), view(MovieTypeView), view(LanguageView));
    const QString joins =
        joined
            ? QStringLiteral(
                  "LEFT JOIN (SELECT FCATCODE, MIN(FCATDESC) AS FCATDESC FROM %1 GROUP BY FCATCODE) C "
                  "ON C.FCATCODE = T.FMEDIATYPE "
                  "LEFT JOIN (SELECT FMOVIETYPE, MIN(FTYPEDESC) AS FTYPEDESC FROM %2 GROUP BY FMOVIETYPE) Y "
                  "ON Y.FMOVIETYPE = T.FMOVIETYPE "
                  "LEFT JOIN (SELECT FLANGCODE, MIN(FLANGDESC) AS FLANGDESC FROM %3 GROUP BY FLANGCODE) L "
                  "ON L.FLANGCODE = T.FLANGCODE ")
                  .arg(view(CategoryView), view(MovieTypeView), view(LanguageView))
            : QString();
    return QStringLiteral(
               "SELECT T.FSPELTNAME AS FMEDIANAME, T.FSPELTTYPE AS FMEDIATYPE, T.FKEY, %1, "
               "T.FACTOR, T.FCOPIESIN - T.FCOPIESKEPT AS FCOPIESIN, T.FCOPIESKEPT, "
               "T.FCOPIESOUT, COALESCE(W.FWAITING, 0) AS FWAITING, T.FNEWEST FROM ("
               "SELECT P.FMEDIANAME, P.FMEDIATYPE, P.FRANK, MIN(%4) AS FSPELTNAME, MIN(%5) AS FSPELTTYPE, "
               "MIN(D.FMEDIACODE) AS FKEY, MIN(D.FMOVIETYPE) AS FMOVIETYPE, MIN(D.FLANGCODE) AS FLANGCODE, "
               "MIN(D.FACTOR) AS FACTOR, SUM(CASE WHEN D.FIN = 'T' THEN 1 ELSE 0 END) AS FCOPIESIN, "
               "SUM(CASE WHEN D.FKEPT = 'T' THEN 1 ELSE 0 END) AS FCOPIESKEPT, "
               "SUM(CASE WHEN D.FIN = 'T' THEN 0 ELSE 1 END) AS FCOPIESOUT, MAX(D.FDOP) AS FNEWEST "
               "FROM (SELECT X.FMEDIANAME, X.FMEDIATYPE, ROW_NUMBER() OVER (ORDER BY %6) AS FRANK FROM (%7) "
               "X) P "
               "JOIN %8 D ON %9 WHERE %10 GROUP BY P.FMEDIANAME, P.FMEDIATYPE, P.FRANK) T "
               "%2LEFT JOIN %3 W ON W.FMEDIATYPE = T.FMEDIATYPE AND W.FMEDIANAME = T.FMEDIANAME ORDER BY "
               "T.FRANK")
        .arg(names, joins, view(WaitingView), dialect.exactText(QStringLiteral("D.FMEDIANAME")),
             dialect.exactText(QStringLiteral("D.FMEDIATYPE")), order, page, view(DiscView),
             discsOfPage(dialect), listed(QStringLiteral("D")));
}

// The first day of a span of `days` days ending on `today`, and the day after it, as bound values.
QVariantList lastDays(const QDate& today, int days)
{
    return {SqlValue::date(today.addDays(1 - qint64(days))), SqlValue::date(today.addDays(1))};
}

} // namespace

Statement search(const Dialect& dialect, const CatalogueSearch& search)
{
    QString where = listed(QStringLiteral("D"));
    QVariantList values;
    const auto add = [&](const Dialect::BoundCondition& condition) {
        where += QStringLiteral(" AND ") + condition.sql;
        values << condition.value;
    };
    const QString title = search.title.trimmed();
    if (!title.isEmpty())
        add(dialect.holdsPartIndexed(DiscNameParts(), QStringLiteral("D.FMEDIANAME"),
                                     QStringLiteral("D.FROWNO"), title));
    const QString actor = search.actor.trimmed();
    if (!actor.isEmpty())
        add(dialect.holdsPart(QStringLiteral("D.FACTOR"), actor));
    if (!search.language.trimmed().isEmpty())
        add({QStringLiteral("D.FLANGCODE = ?"), search.language.trimmed()});
    if (!search.category.trimmed().isEmpty())
        add({QStringLiteral("D.FMEDIATYPE = ?"), search.category.trimmed()});
    values << search.limit << search.offset;
    const QString page = QStringLiteral("SELECT D.FMEDIANAME, D.FMEDIATYPE FROM %1 D WHERE %2 "
                                        "GROUP BY D.FMEDIANAME, D.FMEDIATYPE ORDER BY %3 LIMIT ? OFFSET ?")
                             .arg(view(DiscView), where, titleOrder(dialect, QStringLiteral("D")));
    return {titlesOf(dialect, page, titleOrder(dialect, QStringLiteral("X"))), values};
}

Statement newOnShelf(const Dialect& dialect, const QDate& today, int days, int limit)
{
    const QString page =
        QStringLiteral("SELECT D.FMEDIANAME, D.FMEDIATYPE, MAX(D.FDOP) AS FBOUGHT FROM %1 D "
                       "WHERE %2 AND D.FDOP >= ? AND D.FDOP < ? GROUP BY D.FMEDIANAME, D.FMEDIATYPE "
                       "ORDER BY MAX(D.FDOP) DESC, %3 LIMIT ?")
            .arg(view(DiscView), listed(QStringLiteral("D")), titleOrder(dialect, QStringLiteral("D")));
    return {titlesOf(dialect, page,
                     QStringLiteral("X.FBOUGHT DESC, ") + titleOrder(dialect, QStringLiteral("X"))),
            lastDays(today, days) << limit};
}

Statement mostAskedFor(const Dialect& dialect, const QDate& today, int days, int limit)
{
    const QString page =
        QStringLiteral(
            "SELECT I.FMEDIANAME, I.FMEDIATYPE, COUNT(*) AS FISSUES, MIN(I.FMEDIACODE) AS FFIRSTCODE "
            "FROM %1 I WHERE I.FDOI >= ? AND I.FDOI < ? GROUP BY I.FMEDIANAME, I.FMEDIATYPE "
            "ORDER BY COUNT(*) DESC, %2 LIMIT ?")
            .arg(view(IssueView), dialect.textOrderKey(QStringLiteral("MIN(I.FMEDIACODE)")));
    return {
        titlesOf(dialect, page,
                 QStringLiteral("X.FISSUES DESC, ") + dialect.textOrderKey(QStringLiteral("X.FFIRSTCODE"))),
        lastDays(today, days) << limit};
}

QString listedTitles(const Dialect& dialect)
{
    return QStringLiteral("SELECT D.FMEDIANAME, D.FMEDIATYPE, %1 AS FFOLDED FROM %2 D WHERE %3 "
                          "GROUP BY D.FMEDIANAME, D.FMEDIATYPE ORDER BY %4")
        .arg(dialect.foldedSpellings(QStringLiteral("D.FMEDIANAME")), view(DiscView),
             listed(QStringLiteral("D")), titleOrder(dialect, QStringLiteral("D")));
}

QString listedTitlesMark(const Dialect& dialect)
{
    const QString hash = dialect.textHash(QStringLiteral("D.FMEDIANAME || chr(10) || D.FMEDIATYPE"));
    if (hash.isEmpty())
        return {};
    return QStringLiteral(
               "SELECT CAST(COUNT(*) AS TEXT) || ':' || CAST(COALESCE(SUM(%1), 0) AS TEXT) AS FMARK "
               "FROM %2 D WHERE %3")
        .arg(hash, view(DiscView), listed(QStringLiteral("D")));
}

namespace
{
// The columns joined by line ends, a null one as a character of its own, for a hash of a row.
QString rowText(const QStringList& columns)
{
    QStringList texts;
    for (const QString& column : columns)
        texts << QStringLiteral("COALESCE(CAST(%1 AS TEXT), chr(1))").arg(column);
    return texts.join(QStringLiteral(" || chr(10) || "));
}
} // namespace

QString titleStatesMark(const Dialect& dialect)
{
    const auto hashOf = [&dialect](const QString& table, const QStringList& columns) {
        return QStringLiteral("SELECT %1 AS FHASH FROM %2")
            .arg(dialect.textHash(QStringLiteral("'%1' || chr(10) || %2").arg(table, rowText(columns))),
                 table);
    };
    if (dialect.textHash(QStringLiteral("''")).isEmpty())
        return {};
    const QStringList rows{hashOf(view(DiscView), {"FMEDIACODE", "FMEDIANAME", "FMEDIATYPE", "FLANGCODE",
                                                   "FMOVIETYPE", "FACTOR", "FLOCATION", "FDOP", "FSUSPEND"}),
                           hashOf(view(LanguageView), {"FLANGCODE", "FLANGDESC"}),
                           hashOf(view(CategoryView), {"FCATCODE", "FCATDESC"}),
                           hashOf(view(MovieTypeView), {"FMOVIETYPE", "FTYPEDESC"})};
    return QStringLiteral("SELECT CAST(COUNT(*) AS TEXT) || ':' || CAST(COALESCE(SUM(H.FHASH), 0) AS TEXT) "
                          "AS FMARK FROM (%1) H")
        .arg(rows.join(QStringLiteral(" UNION ALL ")));
}

QString titleStateRows(const Dialect& dialect)
{
    if (dialect.textHash(QStringLiteral("''")).isEmpty())
        return {};
    return QStringLiteral("SELECT D.FMEDIANAME, D.FMEDIATYPE, %1 AS FSTATE FROM %2 D "
                          "WHERE D.FIN <> 'T' OR D.FKEPT = 'T' "
                          "UNION ALL SELECT W.FMEDIANAME, W.FMEDIATYPE, %3 AS FSTATE FROM %4 W")
        .arg(rowText({"D.FMEDIACODE", "D.FIN", "D.FKEPT"}), view(DiscView), rowText({"'W'", "W.FWAITING"}),
             view(WaitingView));
}

QString titlesNamed(const Dialect& dialect, int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("(?, ?, %1)").arg(i);
    const QString page =
        QStringLiteral("SELECT V.column1 AS FMEDIANAME, V.column2 AS FMEDIATYPE, V.column3 AS "
                       "FPLACE FROM (VALUES %1) V")
            .arg(rows.join(QStringLiteral(", ")));
    return titlesOf(dialect, page, QStringLiteral("X.FPLACE"));
}

namespace
{
// The title of a disc code, as a page of one row.
QString titleOfKey(const Dialect& dialect)
{
    return QStringLiteral("SELECT K.FMEDIANAME, K.FMEDIATYPE FROM %1 K WHERE K.FMEDIACODE = ? AND %2 "
                          "ORDER BY %3 LIMIT 1")
        .arg(view(DiscView), listed(QStringLiteral("K")), titleOrder(dialect, QStringLiteral("K")));
}
} // namespace

Statement title(const Dialect& dialect, const QString& key)
{
    return {titlesOf(dialect, titleOfKey(dialect), titleOrder(dialect, QStringLiteral("X"))), {key}};
}

Statement copies(const Dialect& dialect, const QString& key)
{
    return {QStringLiteral(
                "SELECT D.FMEDIACODE, D.FLOCATION, D.FIN, D.FKEPT FROM (%1) P JOIN %2 D ON %3 WHERE %4 "
                "ORDER BY %5")
                .arg(titleOfKey(dialect), view(DiscView), discsOfPage(dialect), listed(QStringLiteral("D")),
                     dialect.textOrderKey(QStringLiteral("D.FMEDIACODE"))),
            {key}};
}

QString languages(const Dialect& dialect)
{
    return QStringLiteral("SELECT FLANGCODE, FLANGDESC FROM %1 WHERE FLANGCODE IS NOT NULL ORDER BY %2, %3")
        .arg(view(LanguageView), dialect.textKeyNullsFirst(QStringLiteral("FLANGDESC")),
             dialect.textOrderKey(QStringLiteral("FLANGCODE")));
}

QString categories(const Dialect& dialect)
{
    return QStringLiteral("SELECT FCATCODE, FCATDESC FROM %1 WHERE FCATCODE IS NOT NULL ORDER BY %2")
        .arg(view(CategoryView), dialect.textOrderKey(QStringLiteral("FCATCODE")));
}

CatalogueTitle readTitle(const Recordset& row)
{
    CatalogueTitle title;
    title.key = row.text(QStringLiteral("FKEY"));
    title.name = row.text(QStringLiteral("FMEDIANAME"));
    title.category = row.text(QStringLiteral("FMEDIATYPE"));
    title.categoryName = row.text(QStringLiteral("FCATDESC"));
    title.type = row.text(QStringLiteral("FTYPEDESC"));
    title.language = row.text(QStringLiteral("FLANGDESC"));
    title.actors = row.text(QStringLiteral("FACTOR"));
    title.copiesIn = int(row.integer(QStringLiteral("FCOPIESIN")));
    title.copiesKept = int(row.integer(QStringLiteral("FCOPIESKEPT")));
    title.copiesOut = int(row.integer(QStringLiteral("FCOPIESOUT")));
    title.waiting = int(row.integer(QStringLiteral("FWAITING")));
    title.newest = row.date(QStringLiteral("FNEWEST"));
    return title;
}

CatalogueCopy readCopy(const Recordset& row)
{
    using State = CatalogueCopy::State;
    const State state = row.text(QStringLiteral("FIN")) != QLatin1String("T")     ? State::Out
                        : row.text(QStringLiteral("FKEPT")) == QLatin1String("T") ? State::Kept
                                                                                  : State::In;
    return {row.text(QStringLiteral("FMEDIACODE")), row.text(QStringLiteral("FLOCATION")), state};
}

} // namespace CatalogueStatements
