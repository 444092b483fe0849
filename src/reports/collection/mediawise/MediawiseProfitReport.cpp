/*
 * Sums the receipts per disc in one SQL query and writes the rows as a text report, either with a
 * line per customer or with one line per disc. write() builds the query with statement() and its
 * values with params(), which must agree on the number and order of the placeholders. It reads the
 * first row itself, then passes the open row stream to writeDetail or writeSummary. Both rely on
 * the sort order of the query and add up the totals while they read.
 */
#include "MediawiseProfitReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

// Columns of both statements; the summary has no member columns.
enum Column { MediaCode, MediaName, LangDesc, Paid, CustCode, CustName };

const QString Title = QStringLiteral("Mediawise Profit");
const QStringList DetailHeadings{
    QStringLiteral("Sl.    Cust     Cust                                                 Rec."),
    QStringLiteral(
        "No.    Code     Name                                               Amount                    ")};
const QStringList SummaryHeadings{
    QStringLiteral("Sl.    Media    Media                           Lang.                Rec."),
    QStringLiteral("No.    Code     Name                                               Amount")};

// The 16 blanks stand for what comes before the name in a detail line: serial 5, gap 2, customer
// code 7, gap 2. The caption takes the 40 of the name, so the totals stand under the amounts.
QString detailTotalLine(const QString& caption, const Money& amount)
{
    using namespace ReportText;
    return blanks(16) + fit(caption, {40}) + blanks(2) + amountIn(amount, 13);
}

// 63 blanks and 8 dashes end at column 71, where the amounts end too: 16 + 40 + 2 + 13 = 71.
const QString SubtotalRule = ReportText::blanks(63) + QString(8, u'-');

} // namespace

MediawiseProfitReport::MediawiseProfitReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

// Upper and lower case count alike. Both statement() and params() ask here, so the placeholder for
// the category and its value come and go together.
bool MediawiseProfitReport::allCategories() const
{
    return m_criteria.category.toUpper() == QLatin1String("ALL");
}

QString MediawiseProfitReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    const bool detail = !m_criteria.summary;
    QString sql = QStringLiteral("SELECT MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, MASLANG.FLANGDESC, "
                                 "SUM(COALESCE(RECDETL.FPAID, 0)) AS FPAID");
    if (detail)
        sql += QStringLiteral(", RECDETL.FCUSTCODE, MASCUST.FCUSTNAME");
    // One disc is read by its code; a range of codes (every disc, as a rule) by the receipt dates, which
    // the embedded database, knowing an index's rows a key on average alone, would otherwise leave for the
    // code range (or for every disc of the range, each with its ledger rows).
    const QString ledgerCode = m_criteria.fromMediaCode == m_criteria.toMediaCode
                                   ? QStringLiteral("RECDETL.FMEDIACODE")
                                   : d.notIndexed(QStringLiteral("RECDETL.FMEDIACODE"));
    // The placeholders come in the order receipt dates, category (unless all are wanted), media
    // codes; params() gives its values in the same order. The end date is exclusive, so the second
    // bound has to lie just after the last day wanted.
    sql += QStringLiteral(" FROM RECDETL JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = ") + ledgerCode +
           QStringLiteral(" JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE "
                          "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
                          "WHERE RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ?");
    if (!allCategories())
        sql += QStringLiteral(" AND RECDETL.FMEDIATYPE = ?");
    // The media type is grouped though it is not selected, because the rows are sorted by it. The
    // detail adds the customer to the groups, which turns one sum per disc into one per disc and
    // customer.
    sql += QStringLiteral(" AND ") + d.textBetween(ledgerCode) +
           QStringLiteral(" GROUP BY MASMEDIA.FMEDIACODE, "
                          "MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, "
                          "MASLANG.FLANGDESC");
    if (detail)
        sql += QStringLiteral(", RECDETL.FCUSTCODE, MASCUST.FCUSTNAME");
    // Wraps a column as a sort key through the dialect, so that the order does not hang on how a
    // database sorts text and nulls by itself.
    auto name = [&d](const char* column) { return d.textKeyNullsFirst(QLatin1String(column)); };
    sql += QStringLiteral(" ORDER BY ") + name("MASMEDIA.FMEDIATYPE") + QStringLiteral(", ") +
           name("MASLANG.FLANGDESC") + QStringLiteral(", ");
    // The disc's code must come before the customer here: writeDetail starts a new block whenever
    // the code changes, so the rows of a disc have to be neighbours. The summary has one row per
    // disc and can sort by name first.
    if (detail)
        sql += name("MASMEDIA.FMEDIACODE") + QStringLiteral(", ") + name("MASMEDIA.FMEDIANAME") +
               QStringLiteral(", ") + name("MASCUST.FCUSTNAME") + QStringLiteral(", ") +
               name("RECDETL.FCUSTCODE");
    else
        sql += name("MASMEDIA.FMEDIANAME") + QStringLiteral(", ") + name("MASMEDIA.FMEDIACODE");
    return sql;
}

QVariantList MediawiseProfitReport::params() const
{
    // bounds() has to supply the two values for the receipt dates, which are the first
    // placeholders of the statement.
    QVariantList params = m_criteria.dates.bounds();
    if (!allCategories())
        params << m_criteria.category;
    params << m_criteria.fromMediaCode << m_criteria.toMediaCode;
    return params;
}

bool MediawiseProfitReport::write(const QString& path) const
{
    // The first row is fetched before the TextReport is made, so an empty result leaves without
    // touching the path. The row is then current already, which is why the two writers loop with
    // do and while and call next() at the end.
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next())
        return false;
    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title + (m_criteria.summary ? QStringLiteral(" (Summary)") : QStringLiteral("(Detail)")),
                     QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                         m_criteria.dates.toText};
    layout.headings = m_criteria.summary ? SummaryHeadings : DetailHeadings;
    layout.headingRule = u'-';
    TextReport report(path, layout);
    if (m_criteria.summary)
        writeSummary(rows, report);
    else
        writeDetail(rows, report);
    for (int i = 0; i < 3; ++i)
        report.writeLine(QString());
    report.commit();
    return true;
}

// Each disc opens with an empty line, its code and name and a line of "~"; the lines of the disc before
// it close with its subtotal between dashes. These lines do not count towards the page length.
void MediawiseProfitReport::writeDetail(RowStream& rows, TextReport& report) const
{
    using namespace ReportText;
    // The serial number runs on through all discs; it does not start again with a new one.
    qint64 serial = 1;
    Money subtotal;
    Money grandTotal;
    QString disc;
    bool firstDisc = true;
    do {
        QStringList lines;
        const QString code = rows.text(MediaCode);
        // firstDisc is needed because disc starts empty: a first row with an empty code would
        // otherwise look like more of the same disc and get no header.
        if (firstDisc || code != disc) {
            if (!firstDisc)
                lines << SubtotalRule << detailTotalLine(QStringLiteral("Total"), subtotal) << SubtotalRule;
            const QString header = code + QLatin1Char(' ') + rows.text(MediaName);
            lines << QString() << header << QString(length(header), u'~');
            subtotal = Money();
            disc = code;
            firstDisc = false;
        }
        const Money paid = rows.money(Paid);
        lines << fit(QString::number(serial), {5}) + blanks(2) + fit(rows.text(CustCode), {7}) + blanks(2) +
                     fit(rows.text(CustName), {40}) + blanks(2) + amountIn(paid, 13);
        report.addDetail(lines, 1);
        subtotal += paid;
        grandTotal += paid;
        ++serial;
    } while (rows.next());
    // No further row closes the last disc, so its total is written here. With 100 and 50 paid for
    // one disc and 30 for the next, the subtotals are 150 and 30 and the grand total is 180.
    report.writeTrailer({detailTotalLine(QStringLiteral("Total"), subtotal), rule(Width, u'-'),
                         detailTotalLine(QStringLiteral("Grand Total"), grandTotal)});
}

// Needs the stream to stand on its first row, as writeDetail does. The query has already summed
// each disc, so a row becomes one line and only the grand total is added up here.
void MediawiseProfitReport::writeSummary(RowStream& rows, TextReport& report) const
{
    using namespace ReportText;
    qint64 serial = 1;
    Money grandTotal;
    do {
        const Money paid = rows.money(Paid);
        report.addDetail({fit(QString::number(serial), {5}) + blanks(2) + fit(rows.text(MediaCode), {7}) +
                          blanks(2) + fit(rows.text(MediaName), {30}) + blanks(2) +
                          fit(rows.text(LangDesc), {10}) + blanks(2) + amountIn(paid, 13)},
                         1);
        grandTotal += paid;
        ++serial;
    } while (rows.next());
    // 16 + 30 + 14 = 60 puts the total under the amounts, which follow 5 + 2 + 7 + 2 + 30 + 2 + 10
    // + 2 = 60 characters in a line.
    report.writeTrailer(
        {blanks(16) + fit(QStringLiteral("Grand Total"), {30}) + blanks(14) + amountIn(grandTotal, 13)});
}
