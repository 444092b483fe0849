#include "MemberLedgerReport.h"

#include "Clock.h"
#include "Connection.h"
#include "Exchange.h"
#include "MemberRangeReading.h"
#include "ReceiptLedger.h"
#include "SqlValue.h"
#include "printing/PrintReportHeader.h"
#include "printing/TextReport.h"

#include <vector>

namespace
{

enum RowColumn {
    RowCode,
    MemberName,
    OpeningShare,
    RecNo,
    RecDate,
    MediaCode,
    EntMode,
    Paid,
    IssueDate,
    MediaName
};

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

QString MemberLedgerReport::rowStatement() const
{
    return rowStatement(memberRangeReading(m_connection, m_criteria.fromCode, m_criteria.toCode));
}

QString MemberLedgerReport::rowStatement(MemberRangeReading reading) const
{
    const Dialect& d = m_connection.dialect();
    // Each row also gives its member's name and its share of his opening balance: its amount added where
    // it is an advance, taken off where it is anything else.
    const QString columns = QStringLiteral(
        "SELECT RECDETL.FCUSTCODE, MASCUST.FCUSTNAME, CASE WHEN RECDETL.FENTMODE = 'A' THEN RECDETL.FAMOUNT "
        "WHEN RECDETL.FENTMODE <> 'A' THEN -RECDETL.FAMOUNT END AS FOPENING, RECDETL.FRECNO, "
        "RECDETL.FRECDATE, RECDETL.FMEDIACODE, RECDETL.FENTMODE, RECDETL.FPAID, ");
    const QString order = QStringLiteral(" AND MASCUST.FCUSTCODE = RECDETL.FCUSTCODE ORDER BY ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FCUSTCODE")) +
                          QStringLiteral(", RECDETL.FRECDATE, ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FRECNO")) + QStringLiteral(", ") +
                          d.textOrderKey(QStringLiteral("RECDETL.FMEDIACODE"));
    // A row's issue date is its loan's, sought by the loan's document, member and disc at once in the
    // document index alone (the index that matches all three), not among every loan of the disc; its disc's
    // name, by the disc's code.
    const QString lookedUp =
        QStringLiteral("(SELECT MIN(CIRCULATE.FDOI) FROM CIRCULATE WHERE CIRCULATE.FDOCNO = RECDETL.FDOCNO "
                       "AND CIRCULATE.FCUSTCODE = RECDETL.FCUSTCODE AND CIRCULATE.FMEDIACODE = "
                       "RECDETL.FMEDIACODE) AS FDOI, "
                       "(SELECT MIN(MASMEDIA.FMEDIANAME) FROM MASMEDIA "
                       "WHERE MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE) AS FMEDIANAME");
    if (reading == MemberRangeReading::ByDate) {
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

QVariant MemberLedgerReport::ledgerStart(const QVariant& earliestAdvance, const QVariant& earliestOpening)
{
    const QDateTime advance = SqlValue::toDateTime(earliestAdvance);
    const QDateTime opening = SqlValue::toDateTime(earliestOpening);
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
    // Where the ledger starts, how the range of members is read and the shop's name for the page header:
    // asked together, then the rows.
    Exchange reads(m_connection);
    const QList<Statement> starts = startStatements();
    const Exchange::Rows earliestAdvance = reads.query(starts.at(0).sql, starts.at(0).values);
    const Exchange::Rows earliestOpening = reads.query(starts.at(1).sql, starts.at(1).values);
    const Exchange::Rows outside = askMemberRangeReading(reads, m_criteria.fromCode, m_criteria.toCode);
    const Exchange::Rows shop = reads.query(shopStatement());
    reads.send();
    const QVariant earliest = ledgerStart(earliestAdvance.scalar(), earliestOpening.scalar());
    if (earliest.isNull())
        return false;
    RowStream rows = m_connection.stream(rowStatement(memberRangeReading(outside)), params() << earliest);
    bool more = rows.next();
    if (!more)
        return false;

    takeShop(*shop);
    ReportLayout layout;
    layout.width = Width;
    layout.headings = Headings;
    layout.headingRule = u'-';
    TextReport report(path, layout);
    report.shopTaken();
    const QString title = QStringLiteral("Customer Ledger from ") + m_criteria.dates.fromText +
                          QStringLiteral(" to ") + m_criteria.dates.toText;
    const QDate today = Clock::today();
    // A member's lines are held until his last row has added its share to his opening balance, which
    // heads them.
    std::vector<LineBuilder> lines;
    for (bool first = true; more; first = false) {
        const QString code = rows.text(RowCode);
        const QByteArray codeUtf8 = code.toUtf8();
        const QString name = rows.text(MemberName);
        Money opening;
        Money balance;
        std::size_t count = 0;
        do {
            opening += rows.money(OpeningShare);
            const bool advance = isAdvance(rows.utf8(EntMode));
            const Money paid = rows.money(Paid);
            balance += advance ? paid : -paid;
            if (count == lines.size())
                lines.emplace_back();
            LineBuilder& line = lines[count];
            ++count; // the line's serial number
            line.clear().number(qint64(count), 4).blanks(2).text(rows.utf8(RecNo), 6).blanks(2);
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
            more = rows.next();
        } while (more && sameWithoutCase(rows.utf8(RowCode), codeUtf8, code));

        if (!first)
            report.startSection();
        report.setTitles({title, QStringLiteral("Customer : ") + code + QStringLiteral(" - ") + name});
        report.setLinesAfterTitles({QStringLiteral("Opening Bal.: ") + amount(opening)});
        for (std::size_t i = 0; i < count; ++i)
            report.addDetail(lines[i]);
        const QString end = QStringLiteral("End of ") + code;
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
