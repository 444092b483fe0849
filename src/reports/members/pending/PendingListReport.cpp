#include "PendingListReport.h"

#include "Connection.h"
#include "OpenLedgerItems.h"
#include "SchemaList.h"
#include "StoredValues.h"
#include "fields/CodedComboItem.h"
#include "printing/TextReport.h"

namespace
{

enum Field {
    DocNo,
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    Actor,
    MediaType,
    LangCode,
    LangDesc,
    IssueDate,
    ReturnDate,
    Amount,
    Paid,
    Discount
};

const QString Title = QStringLiteral("Customerwise History");
const QString Heading1 =
    QStringLiteral("Doc.   Media    Media            Language      Issued         Returned     "
                   "Amount      Paid     Disc.      Bal.");
const QString Heading2 =
    QStringLiteral("No.    Code     Name                            Date            Date");
constexpr int FigureWidth = 8;

const QString Columns = QStringLiteral(
    "CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
    "MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
    "CIRCULATE.FDOR");
// The columns of a loan that the lines of what is owed read.
const QStringList LoanColumns{QStringLiteral("FDOCNO"),     QStringLiteral("FCUSTCODE"),
                              QStringLiteral("FMEDIATYPE"), QStringLiteral("FMEDIACODE"),
                              QStringLiteral("FDOI"),       QStringLiteral("FDOR")};
// The same columns led by the member's, for the grouping: led by the document, the embedded database's
// planner would read the loans in document order through an index instead of the range's own index.
const QString Grouping = QStringLiteral(
    "MASCUST.FCUSTCODE, CIRCULATE.FDOCNO, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
    "MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
    "CIRCULATE.FDOR");
// The loans lead, each joined to its disc, member and language (and, where charged, its ledger rows by
// its document before them), in the order written: the embedded database's planner would otherwise lead
// with the ledger in member order and look each loan up, a page read for nearly every row.
const QString Tables =
    QStringLiteral(" FROM CIRCULATE CROSS JOIN MASMEDIA CROSS JOIN MASCUST CROSS JOIN MASLANG");
const QString TablesWithLedger = QStringLiteral(
    " FROM CIRCULATE CROSS JOIN RECDETL CROSS JOIN MASMEDIA CROSS JOIN MASCUST CROSS JOIN MASLANG");
const QString JoinConditions = QStringLiteral(
    " AND MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE AND MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
    "AND MASLANG.FLANGCODE = MASMEDIA.FLANGCODE");

// The texts of the order, each folded (Dialect::textOrderKey).
const QStringList OrderTexts{QStringLiteral("FCUSTCODE"),  QStringLiteral("FDOCNO"),
                             QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIANAME"),
                             QStringLiteral("FACTOR"),     QStringLiteral("FMEDIATYPE"),
                             QStringLiteral("FLANGCODE"),  QStringLiteral("FLANGDESC")};

// The order of the lines, of P: the folded texts (P.K1 .. P.K8 where the statement folded them itself),
// then lines of one member and document in media-code order on both backends, then in an order of their
// other columns, so that the order is the same at every run.
QStringList orderKeys(const Dialect& d, bool folded)
{
    QStringList keys;
    for (int i = 0; i < OrderTexts.size(); ++i)
        keys << (folded ? QStringLiteral("P.K%1").arg(i + 1)
                        : d.textOrderKey(QStringLiteral("P.") + OrderTexts.at(i)));
    return keys << d.orderNullsFirst(QStringLiteral("P.FDOI"), false)
                << d.orderNullsFirst(QStringLiteral("P.FDOR"), false) << QStringLiteral("P.FAMOUNT")
                << QStringLiteral("P.FPAID") << QStringLiteral("P.FDISCOUNT");
}

QString totalLine(const Money& amount, const Money& paid, const Money& discount)
{
    using namespace ReportText;
    return blanks(61) + fit(QStringLiteral("Total"), {10}) + blanks(2) + amountIn(amount, FigureWidth) +
           blanks(2) + amountIn(paid, FigureWidth) + blanks(2) + amountIn(discount, FigureWidth) + blanks(2) +
           amountIn(amount - paid - discount, FigureWidth);
}

} // namespace

PendingListReport::PendingListReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

bool PendingListReport::allCategories() const
{
    return CodedComboItem::meansAll(m_criteria.category) ||
           m_criteria.category.toUpper() == QLatin1String("ALL");
}

QString PendingListReport::filter(const QString& issued, const QString& member) const
{
    QString sql = QStringLiteral(" WHERE %1 >= ? AND %1 < ?").arg(issued);
    if (!allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    return sql + QStringLiteral(" AND ") + m_connection.dialect().textBetween(member);
}

// The loans of the dates, category and members asked for, read by date or by member as the range of members
// is best read.
QString PendingListReport::loanFilter() const
{
    const Dialect& d = m_connection.dialect();
    const QString issued = QStringLiteral("CIRCULATE.FDOI");
    const QString member = QStringLiteral("CIRCULATE.FCUSTCODE");
    const bool byDate = memberRangeReading(m_connection, m_criteria.fromMember, m_criteria.toMember) ==
                        MemberRangeReading::ByDate;
    return byDate ? filter(issued, d.notIndexed(member)) : filter(d.notIndexed(issued), member);
}

QString PendingListReport::statement() const
{
    return m_criteria.pendingOnly ? owedStatement() : everyLineStatement();
}

Connection::StreamMemory PendingListReport::streamMemory() const
{
    return m_criteria.pendingOnly ? Connection::StreamMemory::Session : Connection::StreamMemory::LargeSorts;
}

QString PendingListReport::everyLineStatement() const
{
    const Dialect& d = m_connection.dialect();
    const bool server = d.backend() == Backend::Postgres;
    const QString where = loanFilter();
    // An item is its charge taken to the paisa: rows written unrounded by older data meet their repeats.
    const QString charge = StoredValues::moneyToPaisa(QStringLiteral("COALESCE(RECDETL.FAMOUNT, 0)"));
    const QString sums = QStringLiteral(", ") + charge +
                         QStringLiteral(" AS FAMOUNT, COALESCE(SUM(RECDETL.FPAID), 0) AS FPAID, "
                                        "COALESCE(SUM(RECDETL.FDISCOUNT), 0) AS FDISCOUNT");
    // A loan's ledger rows are found by its document (two loans to a document); the rest of the item's
    // key is judged as one condition, which nearly every row of the document meets.
    const QString ledgerRows =
        QStringLiteral(" AND RECDETL.FDOCNO = CIRCULATE.FDOCNO AND ") +
        d.judgedWhole(QStringLiteral("%1 = CIRCULATE.FMEDIATYPE AND %2 = CIRCULATE.FMEDIACODE "
                                     "AND %3 = CIRCULATE.FCUSTCODE")
                          .arg(d.notIndexed(QStringLiteral("RECDETL.FMEDIATYPE")),
                               d.notIndexed(QStringLiteral("RECDETL.FMEDIACODE")),
                               d.notIndexed(QStringLiteral("RECDETL.FCUSTCODE"))));
    // The discs still out carry no charge yet; their charged items (none in the usual course) are united
    // with them, so that equal lines print once.
    const QString out =
        QStringLiteral("SELECT ") + Columns +
        QStringLiteral(", COALESCE(CIRCULATE.FFINE, 0) AS FAMOUNT, 0 AS FPAID, 0 AS FDISCOUNT") + Tables +
        where + QStringLiteral(" AND CIRCULATE.FDOR IS NULL") + JoinConditions + QStringLiteral(" UNION ") +
        QStringLiteral("SELECT ") + Columns + sums + TablesWithLedger + where +
        QStringLiteral(" AND CIRCULATE.FDOR IS NULL") + ledgerRows + JoinConditions +
        QStringLiteral(" GROUP BY ") + Grouping + QStringLiteral(", ") + charge;
    // The charged items of returned loans (nearly every line) cannot repeat one of those and are appended
    // without the check for repeats.
    const QString returned = d.notIndexed(QStringLiteral("CIRCULATE.FDOR")) + QStringLiteral(" IS NOT NULL");
    if (!server)
        return QStringLiteral("SELECT * FROM (") + out + QStringLiteral(" UNION ALL SELECT ") + Columns +
               sums + TablesWithLedger + where + QStringLiteral(" AND ") + returned + ledgerRows +
               JoinConditions + QStringLiteral(" GROUP BY ") + Grouping + QStringLiteral(", ") + charge +
               QStringLiteral(") P ORDER BY ") + orderKeys(d, false).join(QStringLiteral(", "));

    // On the server the order's texts are folded beside each disc (with its language) and member, and the
    // lines carry them to the sort; the grouping keeps them beside the columns they fold. The discs and
    // members are left open to the planner: kept apart (read once, then joined), they held the joins above
    // the parallel part of the plan, one process joining millions of lines. The lines of the discs still
    // out (a few) fold their own.
    const auto key = [&d](const QString& column, const QString& name) -> QString {
        return d.textOrderKey(column) + QStringLiteral(" AS ") + name;
    };
    const QString discs =
        QStringLiteral(" CROSS JOIN (SELECT MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
                       "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, ") +
        QStringList{key(QStringLiteral("MASMEDIA.FMEDIACODE"), QStringLiteral("K3")),
                    key(QStringLiteral("MASMEDIA.FMEDIANAME"), QStringLiteral("K4")),
                    key(QStringLiteral("MASMEDIA.FACTOR"), QStringLiteral("K5")),
                    key(QStringLiteral("MASMEDIA.FMEDIATYPE"), QStringLiteral("K6")),
                    key(QStringLiteral("MASMEDIA.FLANGCODE"), QStringLiteral("K7")),
                    key(QStringLiteral("MASLANG.FLANGDESC"), QStringLiteral("K8"))}
            .join(QStringLiteral(", ")) +
        QStringLiteral(" FROM MASMEDIA CROSS JOIN MASLANG WHERE MASLANG.FLANGCODE = MASMEDIA.FLANGCODE) "
                       "MASMEDIA");
    const QString members = QStringLiteral(" CROSS JOIN (SELECT FCUSTCODE, FCUSTNAME, ") +
                            key(QStringLiteral("FCUSTCODE"), QStringLiteral("K1")) +
                            QStringLiteral(" FROM MASCUST) MASCUST");
    const QString discKeys = QStringLiteral("MASMEDIA.K3, MASMEDIA.K4, MASMEDIA.K5, MASMEDIA.K6, "
                                            "MASMEDIA.K7, MASMEDIA.K8");
    QString grouping = Grouping;
    grouping.replace(QStringLiteral("MASLANG.FLANGDESC"), QStringLiteral("MASMEDIA.FLANGDESC"));
    QString columns = Columns;
    columns.replace(QStringLiteral("MASLANG.FLANGDESC"), QStringLiteral("MASMEDIA.FLANGDESC"));
    QStringList outKeys;
    for (int i = 0; i < OrderTexts.size(); ++i)
        outKeys << key(QStringLiteral("Q.") + OrderTexts.at(i), QStringLiteral("K%1").arg(i + 1));
    return QStringLiteral(
               "SELECT P.FDOCNO, P.FCUSTCODE, P.FCUSTNAME, P.FMEDIACODE, P.FMEDIANAME, P.FACTOR, "
               "P.FMEDIATYPE, P.FLANGCODE, P.FLANGDESC, P.FDOI, P.FDOR, P.FAMOUNT, P.FPAID, P.FDISCOUNT "
               "FROM (SELECT Q.*, ") +
           outKeys.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + out +
           QStringLiteral(") Q UNION ALL SELECT ") + columns + sums + QStringLiteral(", MASCUST.K1, ") +
           d.textOrderKey(QStringLiteral("CIRCULATE.FDOCNO")) + QStringLiteral(", ") + discKeys +
           QStringLiteral(" FROM CIRCULATE CROSS JOIN RECDETL") + discs + members + where +
           QStringLiteral(" AND ") + returned + ledgerRows +
           QStringLiteral(" AND MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
                          "AND MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE GROUP BY ") +
           grouping + QStringLiteral(", ") + charge + QStringLiteral(", MASCUST.K1, ") + discKeys +
           QStringLiteral(") P ORDER BY ") + orderKeys(d, true).join(QStringLiteral(", "));
}

QString PendingListReport::owedStatement() const
{
    const Dialect& d = m_connection.dialect();
    const QString where = loanFilter();
    // The discs still out carry no charge yet.
    const QString out =
        QStringLiteral("SELECT ") + Columns +
        QStringLiteral(", COALESCE(CIRCULATE.FFINE, 0) AS FAMOUNT, 0 AS FPAID, 0 AS FDISCOUNT") + Tables +
        where + QStringLiteral(" AND CIRCULATE.FDOR IS NULL") + JoinConditions;
    // The items still open on the ledger (their discs' other items with them), each joined to its loans,
    // out or returned, by its document, and summed again: a loan recorded twice counts its item's rows
    // twice, as a join of the rows themselves would. Only those still owed after that are kept.
    const QString loans = d.lookupJoin(
        QStringLiteral("CIRCULATE"), QStringLiteral("CIRCULATE"), LoanColumns,
        QStringLiteral("CIRCULATE.FDOCNO = LEDGER.FDOCNO AND CIRCULATE.FMEDIATYPE = LEDGER.FMEDIATYPE "
                       "AND %1 = LEDGER.FMEDIACODE AND %2 = LEDGER.FCUSTCODE")
            .arg(d.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE")),
                 d.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE"))));
    const QString owed =
        QStringLiteral("SELECT ") + Columns +
        QStringLiteral(", LEDGER.FAMOUNT AS FAMOUNT, SUM(LEDGER.FPAID) AS FPAID, "
                       "SUM(LEDGER.FDISCOUNT) AS FDISCOUNT FROM LEDGER") +
        loans + QStringLiteral(" CROSS JOIN MASMEDIA CROSS JOIN MASCUST CROSS JOIN MASLANG") +
        filter(d.notIndexed(QStringLiteral("CIRCULATE.FDOI")), QStringLiteral("CIRCULATE.FCUSTCODE")) +
        JoinConditions + QStringLiteral(" GROUP BY ") + Grouping +
        QStringLiteral(", LEDGER.FAMOUNT HAVING ") +
        StoredValues::moneyToPaisa(
            QStringLiteral("LEDGER.FAMOUNT - SUM(LEDGER.FPAID) - SUM(LEDGER.FDISCOUNT)")) +
        QStringLiteral(" > 0");
    // Equal lines print once.
    return openLedgerItems(d) + QStringLiteral("SELECT * FROM (") + out + QStringLiteral(" UNION ") + owed +
           QStringLiteral(") P ORDER BY ") + orderKeys(d, false).join(QStringLiteral(", "));
}

QVariantList PendingListReport::params() const
{
    QVariantList part = m_criteria.dates.bounds();
    if (!allCategories())
        part << m_criteria.category;
    part << m_criteria.fromMember << m_criteria.toMember;
    if (m_criteria.pendingOnly)
        return QVariantList{m_criteria.fromMember, m_criteria.toMember} + part + part;
    return part + part + part;
}

bool PendingListReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params(), streamMemory());
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                                m_criteria.dates.toText};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    const QString dashes = rule(Width, u'-');
    LineBuilder dashesLine;
    dashesLine.append(dashes);
    LineBuilder memberTotal;
    const LineBuilder blankLine;
    LineBuilder heading;
    LineBuilder headingRule;
    LineBuilder line;
    QByteArray issueDate;
    QByteArray returnDate;
    qint64 serial = 1;
    QByteArray member;
    bool first = true;
    Money amountTotal;
    Money paidTotal;
    Money discountTotal;
    do {
        const QByteArrayView code = rows.utf8(CustCode);
        const bool newMember = first || code != member;
        const bool closesMember = newMember && !first;
        if (newMember) {
            if (closesMember)
                memberTotal.clear().append(totalLine(amountTotal, paidTotal, discountTotal));
            first = false;
            member = code.toByteArray();
            // The serial keeps two places: from 100 on only its last two digits show.
            const QString headingText = right(blanks(2) + QString::number(serial), 2) + QStringLiteral(" ") +
                                        QString::fromUtf8(member) + QStringLiteral(" - ") +
                                        rows.text(CustName);
            heading.clear().append(headingText);
            headingRule.clear().append(QString(length(headingText), u'~'));
            ++serial;
            amountTotal = paidTotal = discountTotal = Money();
        }
        const Money amount = rows.money(Amount);
        const Money paid = rows.money(Paid);
        const Money discount = rows.money(Discount);
        const bool out = rows.isNull(ReturnDate);
        line.clear()
            .text(rows.utf8(DocNo), 5)
            .blanks(2)
            .text(rows.utf8(MediaCode), 7)
            .blanks(2)
            .text(rows.utf8(MediaName), 15)
            .blanks(2)
            .text(rows.utf8(LangDesc), 10)
            .blanks(2)
            .text(dateTextOf(rows, IssueDate, issueDate), 10)
            .append(QByteArrayView(" ("))
            .append(rows.utf8(MediaType))
            .append(')')
            .blanks(2)
            .text(dateTextOf(rows, ReturnDate, returnDate), 10)
            .blanks(2)
            .amount(amount, FigureWidth)
            .blanks(2)
            .amount(paid, FigureWidth)
            .blanks(2)
            .amount(discount, FigureWidth)
            .blanks(2)
            .amount(amount - paid - discount, FigureWidth);
        if (out)
            line.append(QByteArrayView("  ***"));
        if (closesMember)
            report.addDetail(
                {&dashesLine, &memberTotal, &dashesLine, &blankLine, &heading, &headingRule, &line}, 1);
        else if (newMember)
            report.addDetail({&blankLine, &heading, &headingRule, &line}, 1);
        else
            report.addDetail(line);
        amountTotal += amount;
        paidTotal += paid;
        discountTotal += discount;
    } while (rows.next());

    report.writeLine(dashes);
    report.writeLine(totalLine(amountTotal, paidTotal, discountTotal));
    report.writeTrailer();
    report.commit();
    return true;
}
