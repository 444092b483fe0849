#include "GlanceFigures.h"

#include "CatalogueSchema.h"
#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"
#include "SqlValue.h"
#include "balance/BalanceListing.h"

#include <cmath>
#include <vector>

namespace
{

// The rows of the issued lists: an issue row whose disc, member and disc language exist. The catalogue on
// the web counts its most asked for titles from the same rows.
const QString IssuedRows = CatalogueSchema::issuedRows();

// A sum of whole paise as the statements hand it over (a whole number, as text or as a number).
Money paiseOf(const QVariant& value)
{
    return Money::fromPaise(qint64(std::llround(value.toDouble())));
}

} // namespace

namespace GlanceFigures
{

// ---- Takings

Money Takings::total() const
{
    Money sum;
    for (const TakingsBar& bar : bars)
        sum += bar.total();
    return sum;
}

bool Takings::hasOther() const
{
    for (const TakingsBar& bar : bars) {
        if (!bar.other.isZero())
            return true;
    }
    return false;
}

QString takingsStatement(const Dialect& d)
{
    // The daily collection's lines (a member of the register, every category), summed per date and entry
    // mode in whole paise, each line taken to its paisa as the report reads it. The cross join keeps the
    // embedded database's planner from leading with every member and seeking each one's lines, and the
    // entry mode grouped apart from its index from reading every line in the order of (mode, date): the
    // lines of the dates lead, and their member is looked up.
    return QStringLiteral("SELECT RECDETL.FRECDATE, RECDETL.FENTMODE, SUM(ROUND(RECDETL.FPAID * 100)) "
                          "FROM RECDETL CROSS JOIN MASCUST WHERE MASCUST.FCUSTCODE = RECDETL.FCUSTCODE "
                          "AND RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ? "
                          "GROUP BY RECDETL.FRECDATE, ") +
           d.notIndexed(QStringLiteral("RECDETL.FENTMODE")) + QStringLiteral(" ORDER BY RECDETL.FRECDATE, ") +
           d.textKeyNullsFirst(QStringLiteral("RECDETL.FENTMODE"));
}

QVariantList takingsParams(const GlancePeriod& period)
{
    return period.reportDates().bounds();
}

Takings readTakings(Connection& connection, const GlancePeriod& period)
{
    Takings takings;
    const QList<QDate> starts = period.barStarts();
    for (const QDate& start : starts)
        takings.bars << TakingsBar{start, {}, {}, {}, {}};
    RowStream rows = connection.stream(takingsStatement(connection.dialect()), takingsParams(period));
    while (rows.next()) {
        const qsizetype bar = starts.indexOf(period.barOf(rows.date(0)));
        if (bar < 0)
            continue;
        TakingsBar& b = takings.bars[bar];
        const Money paid = paiseOf(rows.value(2));
        const QString mode = rows.text(1).trimmed().toUpper();
        if (mode == QLatin1String("D"))
            b.returns += paid;
        else if (mode == QLatin1String("A"))
            b.advances += paid;
        else if (mode == QLatin1String("B"))
            b.balances += paid;
        else
            b.other += paid;
    }
    return takings;
}

// ---- Discs out

const QStringList& DiscsOut::bandTexts()
{
    static const QStringList texts{QStringLiteral("0-7 days"), QStringLiteral("8-14 days"),
                                   QStringLiteral("15-30 days"), QStringLiteral("31-90 days"),
                                   QStringLiteral("over 90 days")};
    return texts;
}

int DiscsOut::bandOf(qint64 days)
{
    if (days <= 7)
        return 0;
    if (days <= 14)
        return 1;
    if (days <= 30)
        return 2;
    if (days <= 90)
        return 3;
    return 4;
}

qint64 DiscsOut::total() const
{
    qint64 sum = 0;
    for (qint64 count : counts)
        sum += count;
    return sum;
}

QString discsOutStatement(const Dialect&)
{
    // The pending summary's discs over every issue date: still out, with disc, member and language.
    return QStringLiteral("SELECT CIRCULATE.FDOI, COUNT(*)") + IssuedRows +
           QStringLiteral(" WHERE CIRCULATE.FDOR IS NULL AND CIRCULATE.FDOI IS NOT NULL "
                          "GROUP BY CIRCULATE.FDOI ORDER BY CIRCULATE.FDOI");
}

DiscsOut readDiscsOut(Connection& connection, const QDate& today)
{
    DiscsOut out;
    RowStream rows = connection.stream(discsOutStatement(connection.dialect()));
    while (rows.next())
        out.counts[DiscsOut::bandOf(rows.date(0).daysTo(today))] += rows.value(1).toLongLong();
    return out;
}

// ---- Titles

QString topTitlesStatement(const Dialect& d)
{
    // The issued list's lines of the period (every category), counted per title.
    return QStringLiteral("SELECT MASMEDIA.FMEDIANAME, MASMEDIA.FMEDIATYPE, MIN(MASMEDIA.FMEDIACODE), "
                          "COUNT(*)") +
           IssuedRows +
           QStringLiteral(" WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ? "
                          "GROUP BY MASMEDIA.FMEDIANAME, MASMEDIA.FMEDIATYPE ORDER BY COUNT(*) DESC, ") +
           d.textOrderKey(QStringLiteral("MIN(MASMEDIA.FMEDIACODE)")) + d.limit(TopTitles);
}

QVariantList topTitlesParams(const GlancePeriod& period)
{
    return period.reportDates().bounds();
}

QString waitingReservationsStatement()
{
    return QStringLiteral(
        "SELECT COUNT(*) FROM RESERVE WHERE FSTATUS = 'W' AND FMEDIATYPE = ? AND FMEDIANAME = ?");
}

QList<TitleIssues> readTopTitles(Connection& connection, const GlancePeriod& period)
{
    QList<TitleIssues> titles;
    {
        RowStream rows = connection.stream(topTitlesStatement(connection.dialect()), topTitlesParams(period),
                                           TopTitlesMemory);
        while (rows.next())
            titles << TitleIssues{rows.text(0), rows.text(1), rows.text(2), rows.value(3).toLongLong()};
    }
    // The reservations waiting for each title, read together.
    Exchange exchange(connection);
    std::vector<Exchange::Rows> waiting;
    waiting.reserve(size_t(titles.size()));
    for (const TitleIssues& title : std::as_const(titles))
        waiting.push_back(exchange.query(waitingReservationsStatement(), {title.category, title.name}));
    exchange.send();
    for (qsizetype i = 0; i < titles.size(); ++i)
        titles[i].waiting = waiting[size_t(i)].scalar().toLongLong();
    return titles;
}

// ---- Money owed

const QStringList& MoneyOwed::bandTexts()
{
    static const QStringList texts{QStringLiteral("up to 100"), QStringLiteral("100-500"),
                                   QStringLiteral("500-2,000"), QStringLiteral("over 2,000")};
    return texts;
}

int MoneyOwed::bandOf(const Money& owed)
{
    if (owed <= Money::fromPaise(100'00))
        return 0;
    if (owed <= Money::fromPaise(500'00))
        return 1;
    if (owed <= Money::fromPaise(2'000'00))
        return 2;
    return 3;
}

QString memberCodeBoundsStatement()
{
    // The lowest and highest member code of the ledger and the loans, as their columns compare: every
    // code the balance list's range can meet lies between the two, on either database.
    return QStringLiteral(
        "SELECT MIN(C), MAX(C) FROM (SELECT MIN(FCUSTCODE) AS C FROM RECDETL "
        "UNION ALL SELECT MAX(FCUSTCODE) FROM RECDETL UNION ALL SELECT MIN(FCUSTCODE) FROM CIRCULATE "
        "UNION ALL SELECT MAX(FCUSTCODE) FROM CIRCULATE) CODES");
}

std::optional<BalanceCriteria> everyMemberCriteria(Connection& connection)
{
    const Recordset bounds = connection.query(memberCodeBoundsStatement());
    if (bounds.isEmpty() || bounds.value(0).isNull() || bounds.value(1).isNull())
        return std::nullopt;
    BalanceCriteria c;
    // Every issue date the database can hold.
    const QDate first(1753, 1, 1);
    const QDate last(9999, 12, 30);
    c.dates = {first.toString(QStringLiteral("dd/MM/yyyy")), last.toString(QStringLiteral("dd/MM/yyyy")),
               first, last};
    c.category = QStringLiteral("All");
    c.fromCode = bounds.value(0).toString();
    c.toCode = bounds.value(1).toString();
    return c;
}

MoneyOwed readMoneyOwed(Connection& connection)
{
    MoneyOwed owed;
    const std::optional<BalanceCriteria> every = everyMemberCriteria(connection);
    if (!every)
        return owed;
    const QList<ListedMember> members = BalanceListing::members(connection, *every);
    for (const ListedMember& m : members) {
        const Money balance = m.balance();
        owed.total += balance;
        ++owed.members;
        ++owed.counts[MoneyOwed::bandOf(balance)];
    }
    return owed;
}

} // namespace GlanceFigures
