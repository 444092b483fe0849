#include "PendingListReport.h"

#include "Connection.h"
#include "StoredValues.h"
#include "fields/CodedComboItem.h"
#include "printing/TextReport.h"
#include "startup/SchemaList.h"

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
// The columns of a loan and of a ledger row that the lines of what is owed read.
const QStringList LoanColumns{QStringLiteral("FDOCNO"),     QStringLiteral("FCUSTCODE"),
                              QStringLiteral("FMEDIATYPE"), QStringLiteral("FMEDIACODE"),
                              QStringLiteral("FDOI"),       QStringLiteral("FDOR")};
const QStringList LedgerColumns{QStringLiteral("FDOCNO"),     QStringLiteral("FCUSTCODE"),
                                QStringLiteral("FMEDIATYPE"), QStringLiteral("FMEDIACODE"),
                                QStringLiteral("FAMOUNT"),    QStringLiteral("FPAID"),
                                QStringLiteral("FDISCOUNT")};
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
    return sql + QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(member);
}

QString PendingListReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    const QString issued = QStringLiteral("CIRCULATE.FDOI");
    const QString member = QStringLiteral("CIRCULATE.FCUSTCODE");
    const bool byDate = memberRangeReading(m_connection, m_criteria.fromMember, m_criteria.toMember) ==
                        MemberRangeReading::ByDate;
    const QString where =
        byDate ? filter(issued, d.notIndexed(member)) : filter(d.notIndexed(issued), member);
    // The discs still out carry no charge yet; the returned ones sum every ledger row of their item.
    const QString out =
        QStringLiteral("SELECT ") + Columns +
        QStringLiteral(", COALESCE(CIRCULATE.FFINE, 0) AS FAMOUNT, 0 AS FPAID, 0 AS FDISCOUNT") + Tables +
        where + QStringLiteral(" AND CIRCULATE.FDOR IS NULL") + JoinConditions;
    // An item is its charge taken to the paisa: rows written unrounded by older data meet their repeats.
    // A loan's ledger rows are found by its document (two loans to a document).
    const QString charge = StoredValues::moneyToPaisa(QStringLiteral("COALESCE(RECDETL.FAMOUNT, 0)"));
    const QString ledgerRows =
        QStringLiteral(" AND RECDETL.FDOCNO = CIRCULATE.FDOCNO AND %1 = CIRCULATE.FMEDIATYPE "
                       "AND %2 = CIRCULATE.FMEDIACODE AND %3 = CIRCULATE.FCUSTCODE")
            .arg(d.notIndexed(QStringLiteral("RECDETL.FMEDIATYPE")),
                 d.notIndexed(QStringLiteral("RECDETL.FMEDIACODE")),
                 d.notIndexed(QStringLiteral("RECDETL.FCUSTCODE")));
    // Only an item one of whose rows charges more than it settles (or settles less than nothing) can still
    // be owed: every row repeats the item's charge, so rows that each settle it settle it together. The
    // list of what is owed starts from those few rows (IX_RECDETL_OPENCHARGE) and finds their loans and
    // all the items' rows by document, instead of summing every item of every loan; the sums and the
    // check of what is owed are the same.
    const QString owedTables =
        QStringLiteral(" FROM (SELECT DISTINCT FCUSTCODE, FDOCNO, FMEDIACODE FROM RECDETL WHERE ") +
        openChargeCondition() + QStringLiteral(") K") +
        d.lookupJoin(QStringLiteral("CIRCULATE"), QStringLiteral("CIRCULATE"), LoanColumns,
                     QStringLiteral("CIRCULATE.FDOCNO = K.FDOCNO AND CIRCULATE.FCUSTCODE = K.FCUSTCODE "
                                    "AND CIRCULATE.FMEDIACODE = K.FMEDIACODE")) +
        d.lookupJoin(QStringLiteral("RECDETL"), QStringLiteral("RECDETL"), LedgerColumns,
                     QStringLiteral("RECDETL.FDOCNO = CIRCULATE.FDOCNO AND RECDETL.FMEDIATYPE = "
                                    "CIRCULATE.FMEDIATYPE AND RECDETL.FMEDIACODE = CIRCULATE.FMEDIACODE "
                                    "AND RECDETL.FCUSTCODE = CIRCULATE.FCUSTCODE")) +
        QStringLiteral(" CROSS JOIN MASMEDIA CROSS JOIN MASCUST CROSS JOIN MASLANG");
    const QString owedWhere = filter(d.notIndexed(issued), member);
    const auto charged = [this, &charge, &where, &ledgerRows, &owedTables,
                          &owedWhere](const QString& returned) {
        const bool owed = m_criteria.pendingOnly;
        QString sql =
            QStringLiteral("SELECT ") + Columns + QStringLiteral(", ") + charge +
            QStringLiteral(" AS FAMOUNT, COALESCE(SUM(RECDETL.FPAID), 0) AS "
                           "FPAID, COALESCE(SUM(RECDETL.FDISCOUNT), 0) AS FDISCOUNT") +
            (owed ? QString(owedTables + owedWhere + QStringLiteral(" AND ") + returned)
                  : QString(TablesWithLedger + where + QStringLiteral(" AND ") + returned + ledgerRows)) +
            JoinConditions + QStringLiteral(" GROUP BY ") + Grouping + QStringLiteral(", ") + charge;
        if (owed)
            sql += QStringLiteral(" HAVING ") +
                   StoredValues::moneyToPaisa(
                       charge + QStringLiteral(" - SUM(RECDETL.FPAID) - SUM(RECDETL.FDISCOUNT)")) +
                   QStringLiteral(" > 0");
        return sql;
    };
    // Equal lines print once. Only a loan still out gives a line of the first kind, so the charged items of
    // returned loans (nearly every line) cannot repeat one of those and are appended without the check
    // that the few lines of loans still out go through.
    QStringList keys;
    for (const char* column : {"P.FCUSTCODE", "P.FDOCNO", "P.FMEDIACODE", "P.FMEDIANAME", "P.FACTOR",
                               "P.FMEDIATYPE", "P.FLANGCODE", "P.FLANGDESC"})
        keys << d.textOrderKey(QLatin1String(column));
    // Lines of one member and document follow in media-code order on both backends (then in an order of
    // their other columns, so that the order is the same at every run).
    keys << d.orderNullsFirst(QStringLiteral("P.FDOI"), false)
         << d.orderNullsFirst(QStringLiteral("P.FDOR"), false) << QStringLiteral("P.FAMOUNT")
         << QStringLiteral("P.FPAID") << QStringLiteral("P.FDISCOUNT");
    return QStringLiteral("SELECT * FROM (") + out + QStringLiteral(" UNION ") +
           charged(QStringLiteral("CIRCULATE.FDOR IS NULL")) + QStringLiteral(" UNION ALL ") +
           charged(d.notIndexed(QStringLiteral("CIRCULATE.FDOR")) + QStringLiteral(" IS NOT NULL")) +
           QStringLiteral(") P ORDER BY ") + keys.join(QStringLiteral(", "));
}

QVariantList PendingListReport::params() const
{
    QVariantList part = m_criteria.dates.bounds();
    if (!allCategories())
        part << m_criteria.category;
    part << m_criteria.fromMember << m_criteria.toMember;
    return part + part + part;
}

bool PendingListReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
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
