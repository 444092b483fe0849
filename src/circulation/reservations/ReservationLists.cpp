/*
 * Reads reservations for the window and builds the requests behind its pick-lists. The reads share
 * one SELECT and differ only in the condition and order added to it; one helper turns the rows
 * into lines, so a new column has to be added in both places. Values typed by the clerk are passed
 * as parameters, with outer blanks trimmed from the texts. The pick-list requests are only
 * described here and run no query themselves.
 */
#include "ReservationLists.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Reservation.h"
#include "ReservationRules.h"

namespace
{

// Every column the window shows, the member's name and a waiting reservation's place in its queue.
const QString Lines = QStringLiteral(
    "SELECT R.FRESNO, R.FRESDATE, R.FCUSTCODE, C.FCUSTNAME, R.FMEDIATYPE, R.FMEDIANAME, R.FREQCODE, "
    "R.FSTATUS, R.FMEDIACODE, R.FDUEDATE, R.FENDDATE, R.FREMARKS, "
    "CASE WHEN R.FSTATUS = 'W' THEN (SELECT COUNT(*) FROM RESERVE Q WHERE Q.FSTATUS = 'W' "
    "AND Q.FMEDIATYPE = R.FMEDIATYPE AND Q.FMEDIANAME = R.FMEDIANAME AND Q.FRESNO <= R.FRESNO) ELSE 0 END "
    "AS FPLACE FROM RESERVE R LEFT JOIN MASCUST C ON C.FCUSTCODE = R.FCUSTCODE ");

// A text with a second one in square brackets after it, as the pick-lists show their lines.
QString bracketed(const Dialect& d, const QString& text, const QString& inBrackets)
{
    // The parts are SQL expressions, not values: column names go in bare and the brackets as
    // quoted literals. A title Alpha with the code 12 reads "Alpha [12]".
    return d.concat({text, QStringLiteral("' ['"), inBrackets, QStringLiteral("']'")});
}

QList<ReservationLists::Line> linesOf(Recordset rows)
{
    QList<ReservationLists::Line> lines;
    // No rows give an empty list, which the callers treat as nothing found.
    for (; !rows.eof(); rows.moveNext()) {
        ReservationLists::Line line;
        line.number = rows.integer(QStringLiteral("FRESNO"));
        line.reservedOn = rows.date(QStringLiteral("FRESDATE"));
        line.custCode = trimBlanks(rows.text(QStringLiteral("FCUSTCODE")));
        line.custName = rows.text(QStringLiteral("FCUSTNAME"));
        line.mediaType = rows.text(QStringLiteral("FMEDIATYPE"));
        line.mediaName = rows.text(QStringLiteral("FMEDIANAME"));
        line.askedDisc = rows.text(QStringLiteral("FREQCODE"));
        // Trimmed and in upper case, so that the comparisons with the states of Reservation hold
        // however the column pads its value.
        line.state = trimBlanks(rows.text(QStringLiteral("FSTATUS"))).toUpper();
        line.disc = rows.text(QStringLiteral("FMEDIACODE"));
        line.collectBy = rows.date(QStringLiteral("FDUEDATE"));
        line.endedOn = rows.date(QStringLiteral("FENDDATE"));
        line.remarks = rows.text(QStringLiteral("FREMARKS"));
        // The place counts the waiting reservations of the same category and title up to this
        // number. With 5, 8 and 9 waiting, 8 has place 2; once 5 is ready, 8 moves up to 1 and 5
        // reads 0.
        line.place = int(rows.integer(QStringLiteral("FPLACE")));
        lines << line;
    }
    return lines;
}

} // namespace

namespace ReservationLists
{

bool Line::open() const
{
    // The same two states are spelled out as 'W' and 'R' in the SQL of queueOf and
    // openReservationLookup; a further open state has to be added there too.
    return state == Reservation::Waiting || state == Reservation::Ready;
}

QList<Line> queueOf(Connection& connection, const QString& mediaType, const QString& mediaName)
{
    // Ordered by number, the order in which places are counted. Ready reservations are included
    // but hold no place.
    return linesOf(connection.query(Lines + QStringLiteral("WHERE R.FMEDIATYPE = ? AND R.FMEDIANAME = ? "
                                                           "AND R.FSTATUS IN ('W', 'R') ORDER BY R.FRESNO"),
                                    {trimBlanks(mediaType), trimBlanks(mediaName)}));
}

QList<Line> ofMember(Connection& connection, const QString& custCode)
{
    // No condition on the state: ended reservations come too, the highest number first.
    return linesOf(connection.query(Lines + QStringLiteral("WHERE R.FCUSTCODE = ? ORDER BY R.FRESNO DESC"),
                                    {trimBlanks(custCode)}));
}

// Finds a reservation in any state, so a caller that needs an open one has to ask open() itself.
std::optional<Line> byNumber(Connection& connection, qint64 number)
{
    const QList<Line> lines =
        linesOf(connection.query(Lines + QStringLiteral("WHERE R.FRESNO = ?"), {number}));
    if (lines.isEmpty())
        return std::nullopt;
    return lines.constFirst();
}

// The text goes into the SQL as it stands, so values belong in the parameters. It must begin with
// a condition, since WHERE is already written, and name the columns through R for the reservation
// or C for the member.
QList<Line> where(Connection& connection, const QString& conditionAndOrder, const QVariantList& params)
{
    return linesOf(connection.query(Lines + QStringLiteral("WHERE ") + conditionAndOrder, params));
}

bool categoryExists(Connection& connection, const QString& category)
{
    return !connection
                .query(QStringLiteral("SELECT FCATCODE FROM MASCAT WHERE FCATCODE = ?"),
                       {trimBlanks(category)})
                .isEmpty();
}

LookupRequest openReservationLookup(Connection& connection)
{
    const Dialect& d = connection.dialect();
    // The number is the key, while title and member code make up the line shown.
    return LookupRequest{QStringLiteral("RESERVE"),
                         {QStringLiteral("FRESNO"), QStringLiteral("FRESNO")},
                         {bracketed(d, QStringLiteral("FMEDIANAME"), QStringLiteral("FCUSTCODE")),
                          QStringLiteral("FMEDIANAME")},
                         {QStringLiteral("FSTATUS IN ('W', 'R')"), {}}};
}

LookupRequest memberLookup()
{
    return LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                             QStringLiteral("FCUSTNAME"), {ReservationRules::memberMayReserve(), {}});
}

LookupRequest categoryLookup()
{
    return LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"),
                             QStringLiteral("FCATDESC"));
}

LookupRequest titleLookup(Connection& connection, const QString& mediaType)
{
    const Dialect& d = connection.dialect();
    return LookupRequest{
        QStringLiteral("MASMEDIA"),
        {QStringLiteral("FMEDIANAME"), QStringLiteral("FMEDIANAME")},
        {bracketed(d, QStringLiteral("FMEDIANAME"), QStringLiteral("FMEDIATYPE")), QStringLiteral("FTITLE")},
        {QStringLiteral("FMEDIATYPE = ?"), {trimBlanks(mediaType)}}};
}

LookupRequest discLookup(Connection& connection, const QString& mediaType, const QString& mediaName)
{
    const Dialect& d = connection.dialect();
    return LookupRequest{
        QStringLiteral("MASMEDIA"),
        {QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIACODE")},
        {bracketed(d, QStringLiteral("FMEDIANAME"), QStringLiteral("COALESCE(FLOCATION, '')")),
         QStringLiteral("FMEDIANAME")},
        {QStringLiteral("FMEDIATYPE = ? AND FMEDIANAME = ?"),
         {trimBlanks(mediaType), trimBlanks(mediaName)}}};
}

} // namespace ReservationLists
