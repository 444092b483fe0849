#include "MemberLedgerReport.h"

#include "Clock.h"
#include "Connection.h"
#include "MemberRangeReading.h"
#include "ReceiptLedger.h"
#include "SqlValue.h"
#include "printing/TextReport.h"

#include <algorithm>

namespace
{

enum MemberColumn { MemberCode, MemberName, Advances, Others };
enum RowColumn { RowCode, RecNo, RecDate, MediaCode, EntMode, Paid, IssueDate, MediaName };

const QStringList Headings{
    QStringLiteral(
        " Sl.  Rec.    Rec. Date   Media    Media Name             Issued    Days  +/-   Amount      Bal"),
    QStringLiteral(" No.  No.                 Code                             Date   ")};

// The rows of the dates and member codes, from the ledger's start on (ledgerStart). On the server a range
// compares a key that no index holds; a range of one code also compares the code in the column's own
// collation (every code the range holds is equal to it there), which the ledger index answers.
QString inRange(const Dialect& d, bool oneCodeOnServer)
{
    return QStringLiteral(" WHERE RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ? AND %1%2 "
                          "AND RECDETL.FRECDATE >= ?")
        .arg(d.textBetween(QStringLiteral("RECDETL.FCUSTCODE")),
             oneCodeOnServer ? QStringLiteral(" AND RECDETL.FCUSTCODE = ?") : QString());
}

struct Member {
    QString code;
    QString name;
    Money opening;
};

// Texts compared without regard to case, as QString::compare compares them.
bool sameWithoutCase(QByteArrayView utf8, const QByteArray& otherUtf8, const QString& other)
{
    if (isAsciiText(utf8) && isAsciiText(otherUtf8))
        return utf8.size() == otherUtf8.size() &&
               qstrnicmp(utf8.data(), utf8.size(), otherUtf8.constData(), otherUtf8.size()) == 0;
    return QString::fromUtf8(utf8).compare(other, Qt::CaseInsensitive) == 0;
}

// An advance's entry mode, "A", in either case.
bool isAdvance(QByteArrayView mode)
{
    return mode.size() == 1 && (mode.front() == 'A' || mode.front() == 'a');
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
           inRange(m_connection.dialect(), oneCodeOnServer()) +
           QStringLiteral(
               " GROUP BY RECDETL.FCUSTCODE) SUMS JOIN MASCUST ON MASCUST.FCUSTCODE = SUMS.FCUSTCODE "
               "GROUP BY SUMS.FCUSTCODE, MASCUST.FCUSTNAME ORDER BY ") +
           m_connection.dialect().textOrderKey(QStringLiteral("SUMS.FCUSTCODE"));
}

QString MemberLedgerReport::rowStatement() const
{
    const Dialect& d = m_connection.dialect();
    const QString columns = QStringLiteral("SELECT RECDETL.FCUSTCODE, RECDETL.FRECNO, RECDETL.FRECDATE, "
                                           "RECDETL.FMEDIACODE, RECDETL.FENTMODE, RECDETL.FPAID, ");
    const QString order = QStringLiteral(" AND MASCUST.FCUSTCODE = RECDETL.FCUSTCODE ORDER BY ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FCUSTCODE")) +
                          QStringLiteral(", RECDETL.FRECDATE, ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FRECNO")) + QStringLiteral(", ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FMEDIACODE"));
    // A row's issue date is its loan's, found by the loan's document (two loans to a document) in the
    // document index alone, not among every loan of the disc; its disc's name, by the disc's code.
    const QString lookedUp =
        QStringLiteral("(SELECT MIN(CIRCULATE.FDOI) FROM CIRCULATE WHERE CIRCULATE.FDOCNO = RECDETL.FDOCNO "
                       "AND %1 = RECDETL.FCUSTCODE AND %2 = RECDETL.FMEDIACODE) AS FDOI, "
                       "(SELECT MIN(MASMEDIA.FMEDIANAME) FROM MASMEDIA "
                       "WHERE MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE) AS FMEDIANAME")
            .arg(d.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE")),
                 d.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE")));
    if (memberRangeReading(m_connection, m_criteria.fromCode, m_criteria.toCode) ==
        MemberRangeReading::ByDate) {
        // Every member's rows are read and sorted once (see MemberRangeReading.h).
        if (d.backend() == Backend::Sqlite) {
            // The embedded database reads the ledger whole in the order its rows lie on the disc (through
            // the date index each row would cost a look-up in the table), each row's loan and disc looked
            // up as below: a cost that grows in step with the rows. Joined to the issue dates of every loan
            // at once, it would first group the whole of the loans into an index of its own.
            return columns + lookedUp + QStringLiteral(" FROM ") +
                   d.inStoredOrder(QStringLiteral("RECDETL")) + QStringLiteral(" CROSS JOIN MASCUST") +
                   inRange(d, oneCodeOnServer()) + order;
        }
        // The server joins the rows to the issue date of every loan and the name of every disc at once,
        // rather than looking each up.
        return columns +
               QStringLiteral(
                   "ISSUE.FDOI, DISC.FMEDIANAME FROM RECDETL CROSS JOIN MASCUST "
                   "LEFT JOIN (SELECT FDOCNO, FCUSTCODE, FMEDIACODE, MIN(FDOI) AS FDOI FROM CIRCULATE "
                   "GROUP BY FDOCNO, FCUSTCODE, FMEDIACODE) ISSUE ON ISSUE.FDOCNO = RECDETL.FDOCNO "
                   "AND ISSUE.FCUSTCODE = RECDETL.FCUSTCODE AND ISSUE.FMEDIACODE = RECDETL.FMEDIACODE "
                   "LEFT JOIN (SELECT FMEDIACODE, MIN(FMEDIANAME) AS FMEDIANAME FROM MASMEDIA "
                   "GROUP BY FMEDIACODE) DISC ON DISC.FMEDIACODE = RECDETL.FMEDIACODE") +
               inRange(d, oneCodeOnServer()) + order;
    }
    // A narrower range's rows are read in the report's order, by member, each looking its loan and disc up.
    return columns + lookedUp + QStringLiteral(" FROM RECDETL CROSS JOIN MASCUST") +
           inRange(d, oneCodeOnServer()) + order;
}

QList<MemberLedgerReport::Statement> MemberLedgerReport::startStatements() const
{
    // The opening balances are the few rows of one disc code, found through that code's index: the index
    // of the entry modes and dates would walk every return row of the shop in date order.
    return {{QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FENTMODE = 'A'"), {}},
            {QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FMEDIACODE = ? AND %1 = ?")
                 .arg(m_connection.dialect().notIndexed(QStringLiteral("FENTMODE"))),
             {QString::fromLatin1(ReceiptLedger::OpeningBalanceDisc),
              QString::fromLatin1(ReceiptLedger::ReturnMode)}}};
}

QVariant MemberLedgerReport::ledgerStart() const
{
    const QList<Statement> starts = startStatements();
    const QDateTime advance =
        SqlValue::toDateTime(m_connection.scalar(starts.at(0).sql, starts.at(0).values));
    const QDateTime opening =
        SqlValue::toDateTime(m_connection.scalar(starts.at(1).sql, starts.at(1).values));
    if (!advance.isValid() && !opening.isValid())
        return QVariant();
    if (!opening.isValid() || (advance.isValid() && advance <= opening))
        return advance;
    return opening;
}

bool MemberLedgerReport::oneCodeOnServer() const
{
    return m_connection.dialect().backend() == Backend::Postgres && m_criteria.fromCode == m_criteria.toCode;
}

QVariantList MemberLedgerReport::params() const
{
    QVariantList params = m_criteria.dates.bounds() << m_criteria.fromCode << m_criteria.toCode;
    if (oneCodeOnServer())
        params << m_criteria.fromCode;
    return params;
}

bool MemberLedgerReport::write(const QString& path) const
{
    using namespace ReportText;
    const QVariant earliest = ledgerStart();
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
    LineBuilder line;
    for (qsizetype m = 0; m < members.size(); ++m) {
        const Member& member = members.at(m);
        const QByteArray code = member.code.toUtf8();
        if (m > 0)
            report.startSection();
        report.setTitles(
            {title, QStringLiteral("Customer : ") + member.code + QStringLiteral(" - ") + member.name});
        report.setLinesAfterTitles({QStringLiteral("Opening Bal.: ") + amount(member.opening)});
        qint64 serial = 1;
        Money balance;
        while (more && sameWithoutCase(rows.utf8(RowCode), code, member.code)) {
            const bool advance = isAdvance(rows.utf8(EntMode));
            const Money paid = rows.money(Paid);
            balance += advance ? paid : -paid;
            line.clear().number(serial, 4).blanks(2).text(rows.utf8(RecNo), 6).blanks(2);
            line.text(rows.utf8(RecDate), 10).blanks(2).text(rows.utf8(MediaCode), 7).blanks(2);
            if (advance)
                line.text(QStringLiteral("Advance"), 20);
            else
                line.text(rows.utf8(MediaName), 20);
            line.blanks(2).text(rows.utf8(IssueDate), 10).blanks(2);
            if (rows.isNull(IssueDate))
                line.blanks(4);
            else
                line.number(rows.date(IssueDate).daysTo(today), 4);
            line.blanks(2).append(advance ? '+' : '-').blanks(2).amount(paid, 8).blanks(2).amount(balance, 8);
            report.addDetail(line);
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
