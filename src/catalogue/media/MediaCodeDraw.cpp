#include "MediaCodeDraw.h"

#include "CodeRow.h"
#include "Connection.h"
#include "Exchange.h"
#include "RunningNumber.h"

namespace
{

// The prefix pair of a MASPREFIX row; null when either prefix is null.
QString pairOf(const Dialect& dialect)
{
    return dialect.concat({QStringLiteral("MASPREFIX.FCATPREFIX"), QStringLiteral("MASPREFIX.FPREFIX")});
}

// The pair and last number of the category's prefix rows for the language (joined through the language
// prefix MASLANG.FPREFIX), one row per pair.
Exchange::Rows queueCounters(Exchange& exchange, const QString& category, const QString& language)
{
    const QString pair = pairOf(exchange.connection().dialect());
    return exchange.query(
        QStringLiteral("SELECT %1 AS FPREFIX, MAX(COALESCE(MASPREFIX.FLASTNO, 0)) AS FLASTNO "
                       "FROM MASPREFIX, MASLANG "
                       "WHERE MASPREFIX.FPREFIX = MASLANG.FPREFIX AND MASLANG.FLANGCODE = ? "
                       "AND MASPREFIX.FCATCODE = ? GROUP BY %1 ORDER BY 1")
            .arg(pair),
        {language, category});
}

Recordset countersOf(Connection& connection, const QString& category, const QString& language)
{
    Exchange exchange(connection);
    const Exchange::Rows counters = queueCounters(exchange, category, language);
    exchange.send();
    return *counters;
}

} // namespace

QString formatMediaCode(const QString& pair, qint64 number)
{
    return pair + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

MediaCodeDraw drawMediaCode(Transaction& transaction, const QString& category, const QString& language)
{
    Connection& connection = transaction.connection();
    // Whether the shop has any prefix yet goes with the first read.
    Exchange first(connection);
    const Exchange::Rows firstCounters = queueCounters(first, category, language);
    const Exchange::Rows anyPrefix = CodeRows::queueHeld(first, QStringLiteral("MASPREFIX"));
    first.send();
    Recordset counters = *firstCounters;
    if (counters.isEmpty()) {
        MediaCodeDraw none;
        if (!CodeRows::held(anyPrefix))
            none.outcome = MediaCodeDraw::Outcome::NoPrefixYet;
        return none;
    }
    MediaCodeDraw draw;
    draw.pair = counters.text(QStringLiteral("FPREFIX"));
    draw.number = counters.integer(QStringLiteral("FLASTNO")) + 1;
    draw.code = formatMediaCode(draw.pair, draw.number);
    if (draw.pair.size() < 2) {
        draw.outcome = MediaCodeDraw::Outcome::TooShort;
        return draw;
    }

    // Lock the pair's rows, then read its counter again: another workstation that drew from the pair has
    // committed by now, and its number is seen.
    connection.query(QStringLiteral("SELECT FLASTNO FROM MASPREFIX WHERE %1 = ?%2")
                         .arg(pairOf(connection.dialect()), connection.dialect().forUpdate()),
                     {draw.pair});
    counters = countersOf(connection, category, language);
    for (counters.moveFirst(); !counters.eof(); counters.moveNext()) {
        if (sameCode(counters.text(QStringLiteral("FPREFIX")), draw.pair)) {
            draw.number = counters.integer(QStringLiteral("FLASTNO")) + 1;
            break;
        }
    }
    const QString pair = draw.pair;
    draw.number =
        firstFreeNumber(connection,
                        NumbersInUse{QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"),
                                     [pair](qint64 number) { return formatMediaCode(pair, number); }},
                        draw.number);
    draw.code = formatMediaCode(draw.pair, draw.number);
    draw.outcome = MediaCodeDraw::Outcome::Drawn;
    return draw;
}

void advanceMediaCounter(Transaction& transaction, const QString& pair, qint64 number)
{
    const CounterRef counter{QStringLiteral("MASPREFIX"),
                             QStringLiteral("FLASTNO"),
                             pairOf(transaction.connection().dialect()) + QStringLiteral(" = ?"),
                             {pair}};
    writeCounter(transaction, counter, number);
}
