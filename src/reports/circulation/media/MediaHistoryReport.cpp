#include "MediaHistoryReport.h"

#include "Connection.h"
#include "GroupHeading.h"
#include "printing/TextReport.h"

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
// Doc. no., member code and name, issue and return dates; then who issued and who received the disc.
const QList<ReportText::Column> DetailColumns{{6}, {7}, {20}, {10}, {10}};
const QList<ReportText::Column> UserDetailColumns = DetailColumns + QList<ReportText::Column>{{10}, {10}};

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
    sql += QStringLiteral(" FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
                          "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
                          "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
                          "WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!m_criteria.range.allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // One disc is asked for by equality, so the disc's own index is taken rather than the dates'.
    sql += QStringLiteral(" AND ") + (oneDisc() ? QStringLiteral("CIRCULATE.FMEDIACODE = ?")
                                                : d.textBetween(QStringLiteral("CIRCULATE.FMEDIACODE")));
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
    using namespace ReportText;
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

    qint64 mediaSerial = 1;
    QString previousCode;
    do {
        QStringList values{rows.text(DocNo), rows.text(CustCode), rows.text(CustName), rows.text(IssueDate),
                           rows.text(ReturnDate)};
        if (users)
            values << rows.text(IssuedBy) << rows.text(ReceivedBy);
        const QString line = row(users ? UserDetailColumns : DetailColumns, values);
        const QString code = rows.text(MediaCode);
        if (code != previousCode) {
            previousCode = code;
            QStringList lines =
                groupHeading(mediaSerial++,
                             QStringLiteral(" Media Code : ") + code + QStringLiteral(" Media Name:  - ") +
                                 rows.text(MediaName) + QStringLiteral(", Lang: ") + rows.text(LangDesc) +
                                 QStringLiteral(" (") + rows.text(MediaType) + QStringLiteral(")"),
                             4);
            lines << line;
            report.addDetail(lines, 4); // the heading counts three lines, the issue one
        } else {
            report.addDetail({line}, 1);
        }
    } while (rows.next());

    // Without any media heading (every code empty) the report has no closing lines.
    if (mediaSerial > 1)
        report.writeTrailer();
    report.commit();
    return true;
}
