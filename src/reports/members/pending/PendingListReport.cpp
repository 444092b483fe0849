#include "PendingListReport.h"

#include "Connection.h"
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
const QString Joins =
    QStringLiteral(" FROM CIRCULATE JOIN MASMEDIA ON CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE "
                   "JOIN MASCUST ON CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
                   "JOIN MASLANG ON MASMEDIA.FLANGCODE = MASLANG.FLANGCODE");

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

QString PendingListReport::filter() const
{
    QString sql = QStringLiteral(" WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    return sql + QStringLiteral(" AND CIRCULATE.FCUSTCODE BETWEEN ? AND ?");
}

QString PendingListReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    // The discs still out carry no charge yet; the returned ones sum every ledger row of their item.
    const QString out =
        QStringLiteral("SELECT ") + Columns +
        QStringLiteral(", COALESCE(CIRCULATE.FFINE, 0) AS FAMOUNT, 0 AS FPAID, 0 AS FDISCOUNT") + Joins +
        filter() + QStringLiteral(" AND CIRCULATE.FDOR IS NULL");
    // An item is its charge taken to the paisa: rows written unrounded by older data meet their repeats.
    const QString charge = StoredValues::moneyToPaisa(QStringLiteral("COALESCE(RECDETL.FAMOUNT, 0)"));
    const auto charged = [this, &charge](const QString& returned) {
        QString sql = QStringLiteral("SELECT ") + Columns + QStringLiteral(", ") + charge +
                      QStringLiteral(" AS FAMOUNT, COALESCE(SUM(RECDETL.FPAID), 0) AS "
                                     "FPAID, COALESCE(SUM(RECDETL.FDISCOUNT), 0) AS FDISCOUNT") +
                      Joins +
                      QStringLiteral(" JOIN RECDETL ON RECDETL.FDOCNO = CIRCULATE.FDOCNO "
                                     "AND RECDETL.FMEDIATYPE = CIRCULATE.FMEDIATYPE "
                                     "AND RECDETL.FMEDIACODE = CIRCULATE.FMEDIACODE "
                                     "AND RECDETL.FCUSTCODE = CIRCULATE.FCUSTCODE") +
                      filter() + QStringLiteral(" AND CIRCULATE.FDOR ") + returned +
                      QStringLiteral(" GROUP BY ") + Columns + QStringLiteral(", ") + charge;
        if (m_criteria.pendingOnly)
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
           charged(QStringLiteral("IS NULL")) + QStringLiteral(" UNION ALL ") +
           charged(QStringLiteral("IS NOT NULL")) + QStringLiteral(") P ORDER BY ") +
           keys.join(QStringLiteral(", "));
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
    qint64 serial = 1;
    QString member;
    bool first = true;
    Money amountTotal;
    Money paidTotal;
    Money discountTotal;
    do {
        QStringList lines;
        const QString code = rows.text(CustCode);
        if (first || code != member) {
            if (!first)
                lines << dashes << totalLine(amountTotal, paidTotal, discountTotal) << dashes;
            first = false;
            member = code;
            // The serial keeps two places: from 100 on only its last two digits show.
            const QString heading = right(blanks(2) + QString::number(serial), 2) + QStringLiteral(" ") +
                                    code + QStringLiteral(" - ") + rows.text(CustName);
            lines << QString() << heading << QString(length(heading), u'~');
            ++serial;
            amountTotal = paidTotal = discountTotal = Money();
        }
        const Money amount = rows.money(Amount);
        const Money paid = rows.money(Paid);
        const Money discount = rows.money(Discount);
        const bool out = rows.isNull(ReturnDate);
        QString line = fit(rows.text(DocNo), {5}) + blanks(2) + fit(rows.text(MediaCode), {7}) + blanks(2) +
                       fit(rows.text(MediaName), {15}) + blanks(2) + fit(rows.text(LangDesc), {10}) +
                       blanks(2) + fit(rows.text(IssueDate).left(10), {10}) + QStringLiteral(" (") +
                       rows.text(MediaType) + QStringLiteral(")") + blanks(2) +
                       fit(rows.text(ReturnDate).left(10), {10}) + blanks(2) + amountIn(amount, FigureWidth) +
                       blanks(2) + amountIn(paid, FigureWidth) + blanks(2) + amountIn(discount, FigureWidth) +
                       blanks(2) + amountIn(amount - paid - discount, FigureWidth);
        if (out)
            line += QStringLiteral("  ***");
        lines << line;
        report.addDetail(lines, 1);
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
