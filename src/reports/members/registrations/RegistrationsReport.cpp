/*
 * Builds one query from the chosen mode and prints its rows in a single pass. The statement and
 * its parameters branch on the same mode, so markers and values have to change together. Writing
 * starts a new group when the profession differs from the row before, which relies on the query's
 * profession order, and adds up the deposits for the closing line.
 */
#include "RegistrationsReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

// Positions in the SELECT list of statement(), so both must keep the same order: Deposit is 4
// because MASCUST.FDEPOSIT is the fifth column.
enum Field { ProfCode, ProfDesc, CustCode, CustName, Deposit, JoinDate, CancelDate, CancelReason };

const QString NewTitle = QStringLiteral("Datewise New Registration List");
const QString CancelledTitle = QStringLiteral("Datewise Membership Cancelled List");
const QString Heading1 =
    QStringLiteral(" Sl.  Cust     Customer Name              Deposit   Date of     Date of    Reason");
const QString Heading2 =
    QStringLiteral(" No.  Code                                           Regn.      Canceln.  ");

// A number right-aligned in its column; a longer one is printed whole.
QString rightWhole(const QString& text, int width)
{
    return ReportText::blanks(width - ReportText::length(text)) + text;
}

} // namespace

RegistrationsReport::RegistrationsReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString RegistrationsReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql =
        QStringLiteral("SELECT MASCUST.FPROFCODE, MASPROF.FPROFDESC, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, "
                       "MASCUST.FDEPOSIT, MASCUST.FDOM, MASCUST.FCANDATE, MASCUST.FCANREM "
                       "FROM MASCUST JOIN MASPROF ON MASPROF.FPROFCODE = MASCUST.FPROFCODE WHERE ");
    if (m_criteria.mode == Mode::NewMembers)
        sql += QStringLiteral("MASCUST.FDOM >= ? AND MASCUST.FDOM < ? AND ");
    else if (m_criteria.mode == Mode::Cancellations)
        sql += QStringLiteral("MASCUST.FCANDATE >= ? AND MASCUST.FCANDATE < ? AND ");
    sql += d.textBetween(QStringLiteral("MASCUST.FPROFCODE")) + QStringLiteral(" ORDER BY ") +
           d.textOrderKey(QStringLiteral("MASCUST.FPROFCODE")) + QStringLiteral(", ");
    // Outside All, the members of a profession come by FDOM, even when the filter is on FCANDATE;
    // the code then settles equal dates.
    if (m_criteria.mode != Mode::All)
        sql += d.orderNullsFirst(QStringLiteral("MASCUST.FDOM"), false) + QStringLiteral(", ");
    sql += d.textOrderKey(QStringLiteral("MASCUST.FCUSTCODE"));
    return sql;
}

QVariantList RegistrationsReport::params() const
{
    QVariantList params;
    // Values follow the markers from left to right, dates before professions. In All the dates
    // must stay out, or they would land on the profession markers.
    if (m_criteria.mode != Mode::All)
        params = m_criteria.dates.bounds();
    params << m_criteria.fromProfession << m_criteria.toProfession;
    return params;
}

bool RegistrationsReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    // The first row is fetched before the TextReport exists, so an empty result leaves the path
    // alone; the loop below is a do-while because that row is already current.
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {m_criteria.newMembershipTitle ? NewTitle : CancelledTitle,
                     QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                         m_criteria.dates.toText};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    const QList<ReportText::Column> detail{{7}, {20}};
    const QList<ReportText::Column> dates{{10}, {10}, {50}};
    qint64 serial = 1;
    Money total;
    QString previousProfession;
    bool first = true;
    do {
        QStringList lines;
        const QString profession = rows.text(ProfCode);
        // The flag is needed besides the comparison: an empty code on the first row equals the
        // empty previousProfession and would get no heading.
        if (first || profession != previousProfession) {
            if (!first)
                lines << QString();
            const QString group = profession + QStringLiteral(" - ") + rows.text(ProfDesc);
            lines << group << QString(length(group), u'~');
        }
        first = false;
        previousProfession = profession;
        // A NULL deposit prints as 12 blanks instead of a zero amount and adds nothing to the
        // total.
        const bool noDeposit = rows.isNull(Deposit);
        const Money deposit = noDeposit ? Money() : rows.money(Deposit);
        lines << rightWhole(QString::number(serial), 4) + blanks(2) +
                     row(detail, {rows.text(CustCode), rows.text(CustName)}) + blanks(2) +
                     (noDeposit ? blanks(12) : amountIn(deposit, 12)) + blanks(2) +
                     row(dates, {rows.text(JoinDate), rows.text(CancelDate), rows.text(CancelReason)});
        report.addDetail(lines, 1);
        total += deposit;
        ++serial;
    } while (rows.next());

    // 37 blanks bring the total under the deposits: 4 + 2 for the serial, 7 + 2 + 20 for code and
    // name, and a gap of 2.
    report.finish({blanks(37) + amountIn(total, 12) + blanks(76)});
    return true;
}
