/*
 * Turns the texts of two date boxes into a range and finds the discs still out that were issued in
 * it. PendingDateRange::read comes first: only a Valid reading carries dates, while Blank and
 * Invalid come with an empty range that is not meant for searchPendingMedia. The rent is computed
 * inside the statement, so the rows are copied over as they come.
 */
#include "PendingSearchData.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "SqlValue.h"
#include "fields/DateCheck.h"

namespace
{

const QString EmptyDateText = QStringLiteral("__/__/____");

} // namespace

// FRENT in the result is the rent run up, not the daily CIRCULATE.FRENT: 15 a day gives 15 on the
// day of issue and 30 after two days.
QString pendingMediaStatement(const Dialect& dialect)
{
    const QString days = dialect.daysBetween(QStringLiteral("C.FDOI"), dialect.serverNow());
    return QStringLiteral(
               "SELECT M.FMEDIACODE, M.FMEDIATYPE, M.FMEDIANAME, U.FCUSTCODE, U.FCUSTNAME, "
               "U.FMOBILE, C.FDOI, "
               "COALESCE(C.FRENT * CASE WHEN %1 = 0 THEN 1 ELSE %1 END, 0) AS FRENT "
               "FROM CIRCULATE C "
               "INNER JOIN MASMEDIA M ON M.FMEDIACODE = C.FMEDIACODE AND M.FMEDIATYPE = C.FMEDIATYPE "
               "INNER JOIN MASCUST U ON U.FCUSTCODE = C.FCUSTCODE "
               "WHERE C.FDOR IS NULL AND C.FDOI >= ? AND C.FDOI < ? "
               "ORDER BY C.FDOI, C.FCUSTCODE, C.FMEDIACODE")
        .arg(days);
}

std::pair<PendingDateRange::Reading, PendingDateRange> PendingDateRange::read(const QString& fromText,
                                                                              const QString& toText)
{
    const bool fromBlank = trimBlanks(fromText) == EmptyDateText;
    const bool toBlank = trimBlanks(toText) == EmptyDateText;
    // Two blank boxes have to be caught before the next test, which takes any blank box as
    // Invalid.
    if (fromBlank && toBlank)
        return {Reading::Blank, {}};
    if (fromBlank || toBlank || !IsValidDate(fromText) || !IsValidDate(toText))
        return {Reading::Invalid, {}};
    return {Reading::Valid, {dateFromText(fromText), dateFromText(toText)}};
}

QList<PendingSearchRow> searchPendingMedia(Connection& connection, const PendingDateRange& range)
{
    // For a range ending 5 March the upper bound is 6 March, exclusive, so a disc issued on 5
    // March at 23:59 is found. A from date after the to date is not refused by read; it matches no
    // row.
    Recordset rs = connection.query(pendingMediaStatement(connection.dialect()),
                                    {SqlValue::date(range.from), SqlValue::date(range.to.addDays(1))});
    QList<PendingSearchRow> rows;
    rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        PendingSearchRow row;
        row.customerCode = rs.text(QStringLiteral("FCUSTCODE"));
        row.customerName = rs.text(QStringLiteral("FCUSTNAME"));
        row.mobile = rs.text(QStringLiteral("FMOBILE"));
        row.mediaType = rs.text(QStringLiteral("FMEDIATYPE"));
        row.mediaCode = rs.text(QStringLiteral("FMEDIACODE"));
        row.mediaName = rs.text(QStringLiteral("FMEDIANAME"));
        row.issued = rs.dateTime(QStringLiteral("FDOI"));
        row.accrued = rs.money(QStringLiteral("FRENT"));
        rows << row;
    }
    return rows;
}
