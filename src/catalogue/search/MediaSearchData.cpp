#include "MediaSearchData.h"

#include "BlankText.h"
#include "Connection.h"
#include "Exchange.h"
#include "fields/CodedComboItem.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{

// The discs that meet the criteria, with their code-table names (a smaller set of discs to start from, the
// conditions, the order and the number of rows follow). A page is picked from these rows, walking an index
// in the result's order, before the open issue rows are joined to them.
const QString DiscSelect = QStringLiteral(
    "SELECT M.FMEDIACODE, M.FMEDIANAME, M.FACTOR, L.FLANGDESC, T.FTYPEDESC, M.FLOCATION, C.FCATDESC, M.FDOP "
    "FROM %1MASMEDIA M "
    "INNER JOIN MASLANG L ON M.FLANGCODE = L.FLANGCODE "
    "INNER JOIN MOVIETYPE T ON M.FMOVIETYPE = T.FMOVIETYPE "
    "INNER JOIN MASCAT C ON M.FMEDIATYPE = C.FCATCODE WHERE 1 = 1");

// Those rows (D) with their disc's open issue rows (a disc out twice shows twice); the order and the page
// follow.
const QString MatchSelect = QStringLiteral(
    "SELECT D.FMEDIACODE, D.FMEDIANAME, D.FACTOR, D.FLANGDESC, D.FTYPEDESC, D.FLOCATION, D.FCATDESC, "
    "O.FDOI, O.FCUSTCODE, D.FDOP "
    "FROM (%1) D "
    "LEFT OUTER JOIN CIRCULATE O ON O.FMEDIACODE = D.FMEDIACODE AND O.FDOR IS NULL ORDER BY ");

// Fast Moving: the discs among the most issued ones (category and code with the most CIRCULATE rows, any
// member, all time); the count follows. Ties at the last place are cut by category and code, the same way
// on both backends. They are found first and the discs read for them alone: the cross join keeps the
// embedded database from walking every disc in the result's order to keep a few.
const QString MostIssuedFirst =
    QStringLiteral("(SELECT F.FMEDIATYPE, F.FMEDIACODE FROM CIRCULATE F GROUP BY F.FMEDIACODE, F.FMEDIATYPE "
                   "ORDER BY COUNT(*) DESC, F.FMEDIATYPE, F.FMEDIACODE%1) FM CROSS JOIN ");
const QString MostIssuedCondition =
    QStringLiteral(" AND M.FMEDIATYPE = FM.FMEDIATYPE AND M.FMEDIACODE = FM.FMEDIACODE");

// The rows of one page (P) with the disc's average rating above 0, worked out for those rows only.
const QString PageSelect = QStringLiteral(
    "SELECT P.FMEDIACODE, P.FMEDIANAME, P.FACTOR, P.FLANGDESC, P.FTYPEDESC, P.FLOCATION, P.FCATDESC, "
    "P.FDOI, P.FCUSTCODE, "
    "COALESCE((SELECT AVG(R.FRATING) FROM CIRCULATE R "
    "WHERE R.FMEDIACODE = P.FMEDIACODE AND R.FRATING > 0), 0) AS FAVGRATING "
    "FROM (%1) P ORDER BY %2");

// The order of the discs over the columns of table alias `m`.
QString discOrder(const Dialect& dialect, bool byPurchase, const QString& m)
{
    if (byPurchase)
        return dialect.orderNullsLast(m + QLatin1String(".FDOP"), true) +
               QStringLiteral(", %1.FMEDIACODE DESC").arg(m);
    return QStringLiteral("%1.FMEDIANAME ASC NULLS FIRST, %1.FMEDIACODE").arg(m);
}

// The order of the result over the columns of table alias `m` (the disc) and `o` (its open issue row);
// the issue date and member only keep the two rows of a disc that is out twice in one order.
QString resultOrder(const Dialect& dialect, bool byPurchase, const QString& m, const QString& o)
{
    return discOrder(dialect, byPurchase, m) + QStringLiteral(", %1.FDOI, %1.FCUSTCODE").arg(o);
}

QString containing(const QString& typed)
{
    return QLatin1Char('%') + typed + QLatin1Char('%');
}

struct ChoiceList {
    QString sql;
    QString textField;
    QString codeField;
};

const ChoiceList& categoryList()
{
    static const ChoiceList list{QStringLiteral("SELECT FCATCODE, FCATDESC FROM MASCAT ORDER BY FCATCODE"),
                                 QStringLiteral("FCATDESC"), QStringLiteral("FCATCODE")};
    return list;
}

const ChoiceList& languageList()
{
    static const ChoiceList list{
        QStringLiteral("SELECT FLANGCODE, FLANGDESC FROM MASLANG ORDER BY FLANGDESC"),
        QStringLiteral("FLANGDESC"), QStringLiteral("FLANGCODE")};
    return list;
}

const ChoiceList& movieTypeList()
{
    static const ChoiceList list{
        QStringLiteral("SELECT FMOVIETYPE, FTYPEDESC FROM MOVIETYPE ORDER BY FTYPEDESC"),
        QStringLiteral("FTYPEDESC"), QStringLiteral("FMOVIETYPE")};
    return list;
}

QList<MediaSearchChoice> choicesOf(Recordset rs, const ChoiceList& of)
{
    QList<MediaSearchChoice> list;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list.append({rs.text(of.textField), rs.text(of.codeField)});
    return list;
}

QList<MediaSearchChoice> choices(Connection& connection, const ChoiceList& of)
{
    return choicesOf(connection.query(of.sql), of);
}

} // namespace

namespace MediaSearchData
{

bool holdsCriterion(const QString& boxText)
{
    return !trimBlanks(boxText).isEmpty();
}

std::optional<qint64> fastMovingCount(const QString& boxText)
{
    const QString text = trimBlanks(boxText);
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
    if (!wholeNumber.match(text).hasMatch())
        return -1;
    return text.toLongLong();
}

std::optional<int> recentLimit(const QString& boxText)
{
    static const QRegularExpression leadingNumber(
        QStringLiteral("^ *([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const QRegularExpressionMatch match = leadingNumber.match(boxText);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    if (!(value > 0))
        return std::nullopt;
    return int(std::min(std::floor(value), double(std::numeric_limits<int>::max())));
}

Statement searchStatement(const Dialect& dialect, const MediaSearchCriteria& criteria, int first, int count)
{
    QString discs = DiscSelect.arg(QString());
    if (const std::optional<qint64> fastMoving = fastMovingCount(criteria.fastMoving)) {
        if (*fastMoving < 0)
            throw std::invalid_argument("Fast Moving is not a whole number");
        discs = DiscSelect.arg(MostIssuedFirst.arg(
                    dialect.limit(int(std::min<qint64>(*fastMoving, std::numeric_limits<int>::max()))))) +
                MostIssuedCondition;
    }
    QVariantList params;
    const auto pattern = [&](const QString& column, const QString& typed) {
        if (!holdsCriterion(typed))
            return;
        discs += QLatin1String(" AND ") + dialect.like(column);
        params << containing(typed);
    };
    const auto equals = [&](const QString& column, const QString& code) {
        if (CodedComboItem::meansAll(code))
            return;
        discs += QStringLiteral(" AND %1 = ?").arg(column);
        params << code;
    };
    pattern(QStringLiteral("M.FMEDIANAME"), criteria.name);
    pattern(QStringLiteral("M.FACTOR"), criteria.actors);
    equals(QStringLiteral("M.FMEDIATYPE"), criteria.mediaType);
    equals(QStringLiteral("M.FLANGCODE"), criteria.language);
    equals(QStringLiteral("M.FMOVIETYPE"), criteria.movieType);
    pattern(QStringLiteral("M.FLOCATION"), criteria.location);
    if (!criteria.mediaCode.trimmed().isEmpty()) {
        discs += QStringLiteral(" AND M.FMEDIACODE = ?");
        params << criteria.mediaCode.trimmed();
    }
    const bool byPurchase = holdsCriterion(criteria.recent);
    discs += QLatin1String(" ORDER BY ") + discOrder(dialect, byPurchase, QStringLiteral("M"));

    // The page: `count` rows from `first` on, within the Recent limit. Each of D's rows gives at least one
    // row of the result, so the page's rows come from the first `end` of them.
    const int unlimited = std::numeric_limits<int>::max();
    int end = count < 0 ? unlimited : int(std::min<qint64>(qint64(first) + count, unlimited));
    if (const std::optional<int> recent = byPurchase ? recentLimit(criteria.recent) : std::nullopt)
        end = std::min(end, *recent);
    if (end <= first)
        return {};
    if (end < unlimited)
        discs += dialect.limit(end);
    QString sql =
        MatchSelect.arg(discs) + resultOrder(dialect, byPurchase, QStringLiteral("D"), QStringLiteral("O"));
    if (end < unlimited || first > 0) {
        sql += dialect.limit(end - first) + QLatin1String(" OFFSET ?");
        params << first;
    }
    sql = PageSelect.arg(sql, resultOrder(dialect, byPurchase, QStringLiteral("P"), QStringLiteral("P")));
    return {sql, params};
}

QList<MediaSearchRow> search(Connection& connection, const MediaSearchCriteria& criteria, int first,
                             int count)
{
    const Statement statement = searchStatement(connection.dialect(), criteria, first, count);
    if (statement.sql.isEmpty())
        return {};
    Recordset rs = connection.query(statement.sql, statement.values);
    QList<MediaSearchRow> rows;
    rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        MediaSearchRow row;
        row.mediaCode = rs.text(QStringLiteral("FMEDIACODE"));
        row.name = rs.text(QStringLiteral("FMEDIANAME"));
        row.actors = rs.text(QStringLiteral("FACTOR"));
        row.language = rs.text(QStringLiteral("FLANGDESC"));
        row.movieType = rs.text(QStringLiteral("FTYPEDESC"));
        row.location = rs.text(QStringLiteral("FLOCATION"));
        row.category = rs.text(QStringLiteral("FCATDESC"));
        row.issued = rs.dateTime(QStringLiteral("FDOI"));
        row.member = rs.text(QStringLiteral("FCUSTCODE"));
        row.isOut = !rs.isNull(QStringLiteral("FCUSTCODE"));
        row.rating = rs.number(QStringLiteral("FAVGRATING"));
        rows.append(row);
    }
    return rows;
}

QList<MediaSearchChoice> categories(Connection& connection)
{
    return choices(connection, categoryList());
}

QList<MediaSearchChoice> languages(Connection& connection)
{
    return choices(connection, languageList());
}

QList<MediaSearchChoice> movieTypes(Connection& connection)
{
    return choices(connection, movieTypeList());
}

Lists lists(Connection& connection)
{
    Exchange exchange(connection);
    const Exchange::Rows categories = exchange.query(categoryList().sql);
    const Exchange::Rows languages = exchange.query(languageList().sql);
    const Exchange::Rows movieTypes = exchange.query(movieTypeList().sql);
    exchange.send();
    return {choicesOf(*categories, categoryList()), choicesOf(*languages, languageList()),
            choicesOf(*movieTypes, movieTypeList())};
}

} // namespace MediaSearchData
