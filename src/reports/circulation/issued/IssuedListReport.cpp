/*
 * Prints the discs issued in a range, grouped under document headings. The SQL and its values come
 * from IssuedRows, which the pending summary uses too; this class adds the sort order, the layout
 * and the grouping. write() streams the sorted rows, compares each document number with the one
 * before and puts a heading in front of the first disc of a new group.
 */
#include "IssuedListReport.h"

#include "Connection.h"
#include "GroupHeading.h"
#include "IssuedRows.h"
#include "printing/TextReport.h"

#include <QStringBuilder>

namespace
{

const QString Title = QStringLiteral("Datewise CDs Issued List");
const QString Heading1 = QStringLiteral(
    "Media    Media                 Language    Actors                  Issued         Returned   Issued     "
    "Recieved");
const QString Heading2 = QStringLiteral("Code     Name                                                       "
                                        "Date            Date       By          "
                                        "By");

} // namespace

IssuedListReport::IssuedListReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString IssuedListReport::statement() const
{
    // The date leads the sort, so a document number whose rows lie on two dates, with another
    // document between them, gets a heading for each stretch. The sort columns have to keep the
    // rows of a document together, as write() looks back one row only.
    return IssuedRows::statement(m_connection.dialect(), m_criteria.range, m_criteria.pendingOnly,
                                 {QStringLiteral("FDOI"), QStringLiteral("FDOCNO"),
                                  QStringLiteral("FCUSTCODE"), QStringLiteral("FMEDIACODE")});
}

bool IssuedListReport::write(const QString& path) const
{
    using namespace ReportText;
    using namespace IssuedRows;
    // params() and the column names come from IssuedRows; the values have to be built from the
    // same range as the statement.
    RowStream rows = m_connection.stream(statement(), params(m_criteria.range));
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, m_criteria.range.rangeTitle()};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 documentSerial = 1;
    qint64 discs = 0;
    QString previousDocument;
    do {
        const QString gap = blanks(2);
        // The result is declared as QString because % only builds an expression that refers to its
        // parts; with auto it would outlive the temporary texts.
        const QString line = fit(rows.text(MediaCode), {7}) % gap % fit(rows.text(MediaName), {20}) % gap %
                             fit(rows.text(LangDesc), {10}) % gap % fit(rows.text(Actors), {20}) % gap %
                             fit(rows.text(IssueDate), {10}) % QStringLiteral(" (") % rows.text(MediaType) %
                             QStringLiteral(")") % gap % fit(rows.text(ReturnDate), {10}) % gap %
                             fit(rows.text(IssuedBy), {10}) % gap % fit(rows.text(ReceivedBy), {10});
        const QString document = rows.text(DocNo);
        if (document != previousDocument) {
            previousDocument = document;
            // With the default width of two, serial 7 prints as " 7" and serial 123 as "23"; the
            // tildes match the heading's full length.
            QStringList lines = groupHeading(
                documentSerial++, QStringLiteral(" Doc. No: ") + document + QStringLiteral(" Customer: ") +
                                      rows.text(CustCode) + QStringLiteral(" - ") + rows.text(CustName));
            lines << line;
            report.addDetail(lines, 1); // the heading does not count towards the page length
        } else {
            report.addDetail({line}, 1);
        }
        ++discs;
    } while (rows.next());

    // The 43 blanks equal the code, name and language columns with their gaps (7 + 2 + 20 + 2 + 10
    // + 2), so the label stands under the actors and the number under the issue date.
    report.finish({blanks(43) + fit(QStringLiteral("Total CDs issued "), {20}) + blanks(2) +
                   fit(QString::number(discs), {10}) + blanks(15)});
    return true;
}
