#include "MemberLedgerReport.h"

#include "Clock.h"
#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

enum MemberColumn { MemberCode, MemberName, Advances, Others };
enum RowColumn { RowCode, RecNo, RecDate, MediaCode, EntMode, Paid, IssueDate, MediaName };

const QStringList Headings{
    QStringLiteral(
        " Sl.  Rec.    Rec. Date   Media    Media Name             Issued    Days  +/-   Amount      Bal"),
    QStringLiteral(" No.  No.                 Code                             Date   ")};

const QString InRange = QStringLiteral(
    " WHERE RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ? AND RECDETL.FCUSTCODE BETWEEN ? AND ? "
    "AND RECDETL.FRECDATE >= ?");

struct Member {
    QString code;
    QString name;
    Money opening;
};

bool isAdvance(const QString& mode)
{
    return mode.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
}

} // namespace

MemberLedgerReport::MemberLedgerReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString MemberLedgerReport::memberStatement() const
{
    // Each member's rows are summed first (in the ledger index's order) and then named: the sums of a code
    // join every member row of that code, as the rows themselves would.
    return QStringLiteral("SELECT SUMS.FCUSTCODE, MASCUST.FCUSTNAME, SUM(SUMS.FADV) AS FADV, "
                          "SUM(SUMS.FREC) AS FREC FROM (SELECT RECDETL.FCUSTCODE AS FCUSTCODE, "
                          "SUM(CASE WHEN RECDETL.FENTMODE = 'A' THEN RECDETL.FAMOUNT ELSE 0 END) AS FADV, "
                          "SUM(CASE WHEN RECDETL.FENTMODE <> 'A' THEN RECDETL.FAMOUNT ELSE 0 END) AS FREC "
                          "FROM RECDETL") +
           InRange +
           QStringLiteral(
               " GROUP BY RECDETL.FCUSTCODE) SUMS JOIN MASCUST ON MASCUST.FCUSTCODE = SUMS.FCUSTCODE "
               "GROUP BY SUMS.FCUSTCODE, MASCUST.FCUSTNAME ORDER BY ") +
           m_connection.dialect().textOrderKey(QStringLiteral("SUMS.FCUSTCODE"));
}

QString MemberLedgerReport::rowStatement() const
{
    const Dialect& d = m_connection.dialect();
    // The issue row is found by its document (two loans to a document), not among every loan of the disc.
    return QStringLiteral("SELECT RECDETL.FCUSTCODE, RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FMEDIACODE, "
                          "RECDETL.FENTMODE, RECDETL.FPAID, (SELECT MIN(CIRCULATE.FDOI) FROM CIRCULATE "
                          "WHERE CIRCULATE.FDOCNO = RECDETL.FDOCNO AND %1 = RECDETL.FCUSTCODE "
                          "AND %2 = RECDETL.FMEDIACODE) AS FDOI, "
                          "(SELECT MIN(MASMEDIA.FMEDIANAME) FROM MASMEDIA "
                          "WHERE MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE) AS FMEDIANAME")
               .arg(d.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE")),
                    d.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE"))) +
           QStringLiteral(" FROM RECDETL JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE") + InRange +
           QStringLiteral(" ORDER BY ") + d.textOrderKey(QStringLiteral("RECDETL.FCUSTCODE")) +
           QStringLiteral(", RECDETL.FRECDATE, ") + d.textOrderKey(QStringLiteral("RECDETL.FRECNO")) +
           QStringLiteral(", ") + d.textOrderKey(QStringLiteral("RECDETL.FMEDIACODE"));
}

QVariantList MemberLedgerReport::params() const
{
    return m_criteria.dates.bounds() << m_criteria.fromCode << m_criteria.toCode;
}

bool MemberLedgerReport::write(const QString& path) const
{
    using namespace ReportText;
    const QVariant earliest =
        m_connection.scalar(QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FENTMODE = 'A'"));
    if (earliest.isNull())
        return false;
    const QVariantList bound = params() << earliest;
    QList<Member> members;
    {
        RowStream rows = m_connection.stream(memberStatement(), bound);
        while (rows.next())
            members.append(
                {rows.text(MemberCode), rows.text(MemberName), rows.money(Advances) - rows.money(Others)});
    }
    if (members.isEmpty())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.headings = Headings;
    layout.headingRule = u'-';
    TextReport report(path, layout);
    const QString title = QStringLiteral("Customer Ledger from ") + m_criteria.dates.fromText +
                          QStringLiteral(" to ") + m_criteria.dates.toText;
    const QDate today = Clock::today();
    RowStream rows = m_connection.stream(rowStatement(), bound);
    bool more = rows.next();
    for (qsizetype m = 0; m < members.size(); ++m) {
        const Member& member = members.at(m);
        if (m > 0)
            report.startSection();
        report.setTitles(
            {title, QStringLiteral("Customer : ") + member.code + QStringLiteral(" - ") + member.name});
        report.setLinesAfterTitles({QStringLiteral("Opening Bal.: ") + amount(member.opening)});
        qint64 serial = 1;
        Money balance;
        while (more && rows.text(RowCode).compare(member.code, Qt::CaseInsensitive) == 0) {
            const bool advance = isAdvance(rows.text(EntMode));
            const Money paid = rows.money(Paid);
            balance += advance ? paid : -paid;
            const bool issued = !rows.isNull(IssueDate);
            const QString days =
                issued ? QString::number(rows.date(IssueDate).daysTo(today)).rightJustified(4) : blanks(4);
            report.addDetail(
                {QString::number(serial).rightJustified(4) + blanks(2) + fit(rows.text(RecNo), {6}) +
                 blanks(2) + fit(rows.text(RecDate), {10}) + blanks(2) + fit(rows.text(MediaCode), {7}) +
                 blanks(2) + fit(advance ? QStringLiteral("Advance") : rows.text(MediaName), {20}) +
                 blanks(2) + fit(rows.text(IssueDate), {10}) + blanks(2) + days + blanks(2) +
                 (advance ? u'+' : u'-') + blanks(2) + amountIn(paid, 8) + blanks(2) + amountIn(balance, 8)});
            ++serial;
            more = rows.next();
        }
        const QString end = QStringLiteral("End of ") + member.code;
        for (const QString& line :
             QStringList{rule(Width), QStringLiteral("Closing Bal. : ") + amount(balance), rule(Width), end,
                         QString(length(end), u'~')})
            report.writeLine(line);
    }
    report.writeLine(QStringLiteral("End of Report"));
    report.writeLine(QString(13, u'~'));
    report.commit();
    return true;
}
