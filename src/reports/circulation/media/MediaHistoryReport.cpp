#include "MediaHistoryReport.h"

#include "Connection.h"
#include "GroupHeading.h"
#include "printing/TextReport.h"

#include <utility>

namespace
{

enum Column {
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    MediaType,
    LangDesc,
    IssueDate,
    ReturnDate,
    DocNo,
    IssuedBy,
    ReceivedBy
};

const QString Title = QStringLiteral("Media History");
const QString Heading1 = QStringLiteral("Doc.    Cust     Cust                    Issued      Rec.");
const QString Heading2 = QStringLiteral("No.     Code     Name                     Date       Date");
const QString UserHeading1 = QStringLiteral("     Issued       Recd.");
const QString UserHeading2 = QStringLiteral("       By          By");
// Doc. no., member code and name, issue and return dates, each in its width, two blanks apart; then who
// issued and who received the disc, ten characters each.
constexpr std::pair<Column, int> DetailColumns[]{
    {DocNo, 6}, {CustCode, 7}, {CustName, 20}, {IssueDate, 10}, {ReturnDate, 10}};

} // namespace

MediaHistoryReport::MediaHistoryReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString MediaHistoryReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql = QStringLiteral(
        "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
        "MASMEDIA.FMEDIATYPE, MASLANG.FLANGDESC, CIRCULATE.FDOI, CIRCULATE.FDOR, CIRCULATE.FDOCNO");
    if (m_criteria.columns == Columns::WithUsers)
        sql += QStringLiteral(", CIRCULATE.FUSERISS, CIRCULATE.FUSERREC");
    // The tables are joined in the WHERE clause: the server plans the same joins written as JOIN ... ON a
    // little more slowly, which a report of one disc pays for at every run.
    sql += QStringLiteral(" FROM CIRCULATE, MASMEDIA, MASCUST, MASLANG "
                          "WHERE MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
                          "AND MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
                          "AND MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
                          "AND CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!m_criteria.range.allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // One disc is asked for by equality, so the disc's own index is taken rather than the dates'. A range
    // is judged as a whole by the server's planner; the embedded database's planner rates a BETWEEN as
    // narrower than the same two comparisons and would read every loan of the range of discs by their
    // codes rather than the loans of the dates.
    const QString code = QStringLiteral("CIRCULATE.FMEDIACODE");
    sql += QStringLiteral(" AND ");
    if (oneDisc())
        sql += code + QStringLiteral(" = ?");
    else if (d.backend() == Backend::Sqlite)
        sql += d.textCompared(code, QStringLiteral(">=")) + QStringLiteral(" AND ") +
               d.textCompared(code, QStringLiteral("<="));
    else
        sql += d.textBetween(code);
    const auto text = [&d](const char* column) {
        return d.textKeyNullsFirst(QStringLiteral("CIRCULATE.") + QLatin1String(column));
    };
    return sql + QStringLiteral(" ORDER BY ") +
           QStringList{text("FMEDIATYPE"), text("FMEDIACODE"),
                       d.orderNullsFirst(QStringLiteral("CIRCULATE.FDOI"), false), text("FDOCNO"),
                       text("FCUSTCODE")}
               .join(QStringLiteral(", "));
}

QVariantList MediaHistoryReport::params() const
{
    QVariantList params = m_criteria.range.dates.bounds();
    if (!m_criteria.range.allCategories())
        params << m_criteria.range.category;
    params << m_criteria.fromCode;
    if (!oneDisc())
        params << m_criteria.toCode;
    return params;
}

bool MediaHistoryReport::write(const QString& path) const
{
    const bool users = m_criteria.columns == Columns::WithUsers;
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, m_criteria.range.rangeTitle()};
    layout.headings = users ? QStringList{Heading1 + UserHeading1, Heading2 + UserHeading2}
                            : QStringList{Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    // Each line is put together in place from the values as the database hands them over.
    const LineBuilder blankLine;
    LineBuilder heading;
    LineBuilder tildes;
    LineBuilder line;
    qint64 mediaSerial = 1;
    QByteArray previousCode;
    do {
        line.clear();
        for (const auto& [column, width] : DetailColumns) {
            if (column != DocNo)
                line.blanks(2);
            line.text(rows.utf8(column), width);
        }
        if (users)
            line.blanks(2).text(rows.utf8(IssuedBy), 10).blanks(2).text(rows.utf8(ReceivedBy), 10);
        const QByteArrayView code = rows.utf8(MediaCode);
        if (code != previousCode) {
            previousCode = code.toByteArray();
            beginGroupHeading(heading, mediaSerial++, 4)
                .append(QByteArrayView(" Media Code : "))
                .append(code)
                .append(QByteArrayView(" Media Name:  - "))
                .append(rows.utf8(MediaName))
                .append(QByteArrayView(", Lang: "))
                .append(rows.utf8(LangDesc))
                .append(QByteArrayView(" ("))
                .append(rows.utf8(MediaType))
                .append(')');
            // The heading counts three lines, the issue one.
            report.addDetail({&blankLine, &heading, &tildesUnder(heading, tildes), &line}, 4);
        } else {
            report.addDetail(line);
        }
    } while (rows.next());

    // Without any media heading (every code empty) the report has no closing lines.
    if (mediaSerial > 1)
        report.writeTrailer();
    report.commit();
    return true;
}
