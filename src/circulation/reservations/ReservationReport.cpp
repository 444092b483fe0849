/*
 * Writes a text report of reservations from three reads of the same table: the open ones, the
 * ready ones among them, and those that ended within the chosen dates. write() does all the reads
 * before it creates the report, so that with nothing to list it can return without starting one.
 * Each part then sets its own headings on a new page and lays its rows out in columns two blanks
 * apart. The heading constants and the row code state the same widths separately, so a width
 * changed in one must be changed in the other.
 */
#include "ReservationReport.h"

#include "Connection.h"
#include "Dialect.h"
#include "Reservation.h"
#include "ReservationLists.h"
#include "SqlValue.h"
#include "printing/TextReport.h"

namespace
{

using Row = ReservationLists::Line;

QString day(const QDate& date)
{
    return SqlValue::dayMonthYear(date);
}

// The headings of a part: its name, then its column headings under a rule of "-".
QStringList partTop(const QString& name, const QString& headings)
{
    return {name, QString(ReservationReport::Width, u'-'), headings};
}

// A heading line: each heading left in its column's width, the columns two blanks apart.
QString headingLine(const QList<std::pair<const char*, int>>& columns)
{
    QStringList headings;
    for (const auto& [heading, width] : columns)
        headings << QString::fromLatin1(heading).leftJustified(width);
    // Each heading is padded to its column's width, then the blanks after the last one are cut
    // off. leftJustified() does not shorten, so a heading longer than its width would push the
    // later ones to the right.
    return headings.join(QStringLiteral("  ")).trimmed();
}

const QString QueueHeadings = headingLine({{"Place", 5},
                                           {"Res. No.", 8},
                                           {"Res. Date", 10},
                                           {"Cust", 6},
                                           {"Customer Name", 25},
                                           {"State", 9},
                                           {"CD", 10},
                                           {"Collect by", 10}});
const QString ReadyHeadings = headingLine({{"CD", 10},
                                           {"Title", 30},
                                           {"Cat.", 4},
                                           {"Res. No.", 8},
                                           {"Cust", 6},
                                           {"Customer Name", 20},
                                           {"Collect by", 10},
                                           {"Left", 4}});
const QString EndedHeadings = headingLine({{"Res. No.", 8},
                                           {"Res. Date", 10},
                                           {"Cust", 6},
                                           {"Customer Name", 15},
                                           {"Title", 22},
                                           {"Cat.", 4},
                                           {"State", 9},
                                           {"CD", 10},
                                           {"Ended on", 10}});

} // namespace

// The connection is kept by reference, so it must outlive the report object.
ReservationReport::ReservationReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

bool ReservationReport::write(const QString& path) const
{
    const Dialect& d = m_connection.dialect();
    // The order matters to the loop below, which prints a heading whenever the title changes: rows
    // of one title and category must stand together, and FRESNO last keeps each queue in number
    // order.
    const QList<Row> open = ReservationLists::where(
        m_connection,
        QStringLiteral("R.FSTATUS IN ('W', 'R') ORDER BY ") + d.textOrderKey(QStringLiteral("R.FMEDIANAME")) +
            QStringLiteral(", ") + d.textOrderKey(QStringLiteral("R.FMEDIATYPE")) +
            QStringLiteral(", R.FRESNO"),
        {});
    const QList<Row> ready = ReservationLists::where(
        m_connection, QStringLiteral("R.FSTATUS = 'R' ORDER BY R.FDUEDATE, R.FRESNO"), {});
    // bounds() fills the two marks, the lower bound first. The upper one is compared with "<", so
    // a reservation that ended on that bound itself is not listed.
    const QList<Row> ended = ReservationLists::where(
        m_connection,
        QStringLiteral("R.FSTATUS IN ('C', 'E') AND R.FENDDATE >= ? AND R.FENDDATE < ? ORDER BY R.FENDDATE, "
                       "R.FRESNO"),
        m_criteria.dates.bounds());
    // The ready rows need no test of their own: their state 'R' is also picked by the condition of
    // the open list.
    if (open.isEmpty() && ended.isEmpty())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {QStringLiteral("Reservations")};
    TextReport report(path, layout);
    LineBuilder line;
    bool firstPart = true;
    // The flag follows the part that is really printed first, so the report does not begin with a
    // page break when the open part is left out.
    const auto startPart = [&](const QString& name, const QString& headings) {
        if (!firstPart)
            report.startNewPage();
        firstPart = false;
        report.setLinesAfterTitles(partTop(name, headings));
    };

    if (!open.isEmpty()) {
        startPart(QStringLiteral("Open Reservations by Title"), QueueHeadings);
        QString title;
        for (const Row& row : open) {
            const QString thisTitle = row.mediaName + QStringLiteral(" (") + row.mediaType + QLatin1Char(')');
            // The comparison ignores case, so a title spelt "Alpha" in one reservation and "ALPHA"
            // in the next stays under one heading, the spelling of the first row.
            if (thisTitle.compare(title, Qt::CaseInsensitive) != 0) {
                const LineBuilder blank;
                LineBuilder heading;
                heading.append(thisTitle);
                // The blank line separates a title from the queue above it; the first title, or
                // one about to open a new page, has nothing above it to be separated from.
                if (title.isEmpty() || report.pageBreakDue())
                    report.addDetail({&heading}, 1);
                else
                    report.addDetail({&blank, &heading}, 2);
                title = thisTitle;
            }
            const bool waiting = row.state == Reservation::Waiting;
            line.clear();
            // A ready reservation has place 0, so blanks of the same width are put there to keep
            // the later columns in line.
            if (waiting)
                line.number(row.place, 5);
            else
                line.blanks(5);
            line.blanks(2)
                .text(Reservation::numberText(row.number), 8)
                .blanks(2)
                .text(day(row.reservedOn), 10);
            line.blanks(2).text(row.custCode, 6).blanks(2).text(row.custName, 25).blanks(2);
            // A waiting reservation has no disc or collecting day yet, so its line ends with the
            // unpadded state word.
            if (waiting)
                line.append(Reservation::stateWord(row.state));
            else
                line.text(Reservation::stateWord(row.state), 9)
                    .blanks(2)
                    .text(row.disc, 10)
                    .blanks(2)
                    .append(day(row.collectBy));
            report.addDetail(line);
        }
    }
    if (!ready.isEmpty()) {
        startPart(QStringLiteral("Ready Discs"), ReadyHeadings);
        for (const Row& row : ready) {
            line.clear()
                .text(row.disc, 10)
                .blanks(2)
                .text(row.mediaName, 30)
                .blanks(2)
                .text(row.mediaType, 4);
            line.blanks(2)
                .text(Reservation::numberText(row.number), 8)
                .blanks(2)
                .text(row.custCode, 6)
                .blanks(2);
            line.text(row.custName, 20).blanks(2).text(day(row.collectBy), 10).blanks(2);
            // The days are counted from the criteria's day: 1 when the last day is tomorrow, 0
            // when it is today, and -1 when it was yesterday and the reservation is still stored
            // as ready.
            line.number(m_criteria.today.daysTo(row.collectBy), 4);
            report.addDetail(line);
        }
    }
    if (!ended.isEmpty()) {
        startPart(QStringLiteral("Collected and Expired from ") + m_criteria.dates.fromText +
                      QStringLiteral(" to ") + m_criteria.dates.toText,
                  EndedHeadings);
        // The nine columns take 94 characters and the eight gaps 16, together exactly the 110 of
        // Width, so no column here can grow without another giving way.
        for (const Row& row : ended) {
            line.clear().text(Reservation::numberText(row.number), 8).blanks(2).text(day(row.reservedOn), 10);
            line.blanks(2).text(row.custCode, 6).blanks(2).text(row.custName, 15).blanks(2);
            line.text(row.mediaName, 22).blanks(2).text(row.mediaType, 4).blanks(2);
            line.text(Reservation::stateWord(row.state), 9).blanks(2).text(row.disc, 10).blanks(2);
            line.append(day(row.endedOn));
            report.addDetail(line);
        }
    }
    report.finish();
    return true;
}
