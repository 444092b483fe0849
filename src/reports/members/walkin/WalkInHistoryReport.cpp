/*
 * Merges open loans, returns and later collections into one sorted statement and prints it in a
 * single pass. Writing first counts the members of the range, which decides between no report and
 * one that may hold the trailer alone. It then streams the rows and opens or closes a member's
 * section when the code changes, so the statement must deliver a member's rows together. The date
 * last printed and the three running totals carry over from member to member, and the trailer is
 * worked out from those totals.
 */
#include "WalkInHistoryReport.h"

#include "BlankText.h"
#include "Connection.h"
#include "MemberRangeReading.h"
#include "printing/TextReport.h"

#include <algorithm>

namespace
{

// Positions in the outer SELECT list of statement(). FBALANCE and FPAYABLE serve the grouping but
// are not selected there, so they have no entry.
enum Field { CustCode, CustName, Kind, Date, DocNo, MediaCode, MediaType, MediaName, Amount, Discount, Paid };

const QString Title = QStringLiteral("Customerwise Walkin Details");
const QString Heading1 = QStringLiteral("Tran. Doc.   Media    Media            Issued         Returned     "
                                        "Amount      Paid     Disc.      Bal.");
const QString Heading2 = QStringLiteral("Type  No.    Code     Name             Date            Date");
constexpr int FigureWidth = 8;

// One kind of row with its member, and the disc's name and category from MASMEDIA, matched on code and
// category; the member's code is kept to its range by `memberInRange`.
QString kindSelect(const QString& kind, const QString& source, const QString& date, const QString& figures,
                   const QString& condition, const QString& memberInRange)
{
    // The six texts are filled in by a single arg() call, so a percent sign inside one of them is
    // not taken for another place marker. The equalities in the WHERE clause turn the cross joins
    // into inner joins: a row whose member is not in MASCUST drops out, just as one without its
    // disc does.
    return QStringLiteral(
               "SELECT '%1' AS FTRANTYPE, M.FCUSTCODE AS FCUSTCODE, M.FCUSTNAME AS FCUSTNAME, "
               "A.%2 AS FDOI, A.FDOCNO AS FDOCNO, A.FMEDIACODE AS FMEDIACODE, B.FMEDIATYPE AS "
               "FMEDIATYPE, B.FMEDIANAME AS FMEDIANAME, %3 FROM %4 A CROSS JOIN MASMEDIA B CROSS JOIN "
               "MASCUST M WHERE %5 AND %6 AND B.FMEDIACODE = A.FMEDIACODE "
               "AND B.FMEDIATYPE = A.FMEDIATYPE AND M.FCUSTCODE = A.FCUSTCODE")
        .arg(kind, date, figures, source, condition, memberInRange);
}

} // namespace

WalkInHistoryReport::WalkInHistoryReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString WalkInHistoryReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    // The five figures must agree in number and order with the zeros of the "01" select, since
    // UNION ALL matches columns by position.
    const QString ledgerFigures = QStringLiteral("A.FAMOUNT AS FAMOUNT, A.FDISCOUNT AS FDISCOUNT, A.FPAID AS "
                                                 "FPAID, A.FBALANCE AS FBALANCE, A.FPAYABLE AS FPAYABLE");
    // The return rows, nearly all of the ledger, are read in the order they lie on the disc for every
    // member, and by member for a narrower range (see MemberRangeReading.h); each kind of row is joined to
    // its disc and member as it is read.
    const bool byDate = memberRangeReading(m_connection, trimBlanks(m_criteria.fromMember),
                                           trimBlanks(m_criteria.toMember)) == MemberRangeReading::ByDate;
    // Both forms test the same member codes; the choice affects how the rows are reached, not
    // which ones are found.
    const QString returnedMember =
        byDate ? d.notIndexed(QStringLiteral("A.FCUSTCODE")) : QStringLiteral("A.FCUSTCODE");
    // The three kinds never share a row (each has its own FTRANTYPE), so they are appended as they are.
    // Rows equal in every column within a member print once: the grouping drops the repeats, and its keys
    // are the report's order (member, date, kind, document, then the other columns so that rows equal in
    // those come in one order too), so that one sort both groups and orders.
    QStringList keys{d.textOrderKey(QStringLiteral("U.FCUSTCODE")), QStringLiteral("U.FDOI"),
                     QStringLiteral("U.FTRANTYPE")};
    for (const char* column : {"U.FDOCNO", "U.FMEDIACODE", "U.FMEDIATYPE", "U.FMEDIANAME"})
        keys << d.textOrderKey(QLatin1String(column));
    // Balance and payable take part in the grouping though they are not printed, so two rows that
    // differ only there stay two lines that look alike.
    keys << QStringLiteral("U.FAMOUNT") << QStringLiteral("U.FDISCOUNT") << QStringLiteral("U.FPAID")
         << QStringLiteral("U.FBALANCE") << QStringLiteral("U.FPAYABLE") << QStringLiteral("U.FCUSTCODE")
         << QStringLiteral("U.FCUSTNAME");
    // The text columns come again as they are, after their order keys: values that share an order
    // key but differ in spelling stay separate rows, and the outer SELECT names only grouped
    // columns.
    for (const char* column : {"U.FDOCNO", "U.FMEDIACODE", "U.FMEDIATYPE", "U.FMEDIANAME"})
        keys << QLatin1String(column);
    QStringList order = keys;
    // Index 1 is U.FDOI, so the date has to stay second in keys. Only the ordering gets the null
    // rule, which brings a member's undated rows first; the grouping keeps the plain column.
    order[1] = d.orderNullsFirst(keys.at(1), false);
    return QStringLiteral(
               "SELECT U.FCUSTCODE, U.FCUSTNAME, U.FTRANTYPE, U.FDOI, U.FDOCNO, U.FMEDIACODE, U.FMEDIATYPE, "
               "U.FMEDIANAME, U.FAMOUNT, U.FDISCOUNT, U.FPAID FROM (") +
           kindSelect(
               QStringLiteral("01"), QStringLiteral("CIRCULATE"), QStringLiteral("FDOI"),
               QStringLiteral("0 AS FAMOUNT, 0 AS FDISCOUNT, 0 AS FPAID, 0 AS FBALANCE, 0 AS FPAYABLE"),
               QStringLiteral("A.FDOR IS NULL"), d.textBetween(QStringLiteral("A.FCUSTCODE"))) +
           QStringLiteral(" UNION ALL ") +
           kindSelect(QStringLiteral("02"), QStringLiteral("RECDETL"), QStringLiteral("FRECDATE"),
                      ledgerFigures, d.notIndexed(QStringLiteral("A.FENTMODE")) + QStringLiteral(" = 'D'"),
                      d.textBetween(returnedMember)) +
           QStringLiteral(" UNION ALL ") +
           kindSelect(QStringLiteral("03"), QStringLiteral("RECDETL"), QStringLiteral("FRECDATE"),
                      ledgerFigures, QStringLiteral("A.FENTMODE = 'B'"),
                      d.textBetween(QStringLiteral("A.FCUSTCODE"))) +
           QStringLiteral(") U GROUP BY ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ") +
           order.join(QStringLiteral(", "));
}

QVariantList WalkInHistoryReport::params() const
{
    // Trimmed the same way as in statement() and in the count of write(), so that all of them work
    // on the same range.
    const QString from = trimBlanks(m_criteria.fromMember);
    const QString to = trimBlanks(m_criteria.toMember);
    // One pair for each of the three selects joined by UNION ALL; a further select with a member
    // range would need its own pair here.
    return {from, to, from, to, from, to};
}

bool WalkInHistoryReport::write(const QString& path) const
{
    using namespace ReportText;
    // Counting members instead of rows tells an empty range, which ends here before the report is
    // created, from members without any transaction, who still get a trailer.
    const QVariant members =
        m_connection.scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST WHERE ") +
                                m_connection.dialect().textBetween(QStringLiteral("FCUSTCODE")),
                            {trimBlanks(m_criteria.fromMember), trimBlanks(m_criteria.toMember)});
    if (members.toLongLong() == 0)
        return false;

    // No titles are set here, because they name the member; the loop sets them before that
    // member's first line.
    ReportLayout layout;
    layout.width = Width;
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    const QString equals = rule(Width);
    Money totalAmount;
    Money totalPaid;
    Money totalDiscount;
    QByteArray lastDate; // lives for the whole run, across members and pages
    QByteArray dateScratch;
    QByteArray member;
    QString memberName;
    bool inMember = false;
    LineBuilder dateLine;
    LineBuilder dateRule;
    LineBuilder line;
    RowStream rows = m_connection.stream(statement(), params());
    while (rows.next()) {
        const QByteArrayView code = rows.utf8(CustCode);
        // The flag lets the first row open a section even if its code is empty and so equal to the
        // still empty `member`. It also keeps a closing line from being written before any member
        // was opened.
        if (!inMember || code != member) {
            if (inMember) {
                report.writeLine(equals);
                report.writeLine(QStringLiteral("End of Customer ") + QString::fromUtf8(member) +
                                 QStringLiteral(" ") + memberName);
            }
            inMember = true;
            // Code and name are copied because the closing line is written when the current row
            // already belongs to the next member.
            member = code.toByteArray();
            memberName = rows.text(CustName);
            report.restartPages();
            report.setTitles({Title, QStringLiteral("Customer: ") + QString::fromUtf8(member) +
                                         QStringLiteral(" ") + memberName});
        }

        const QByteArrayView kind = rows.utf8(Kind);
        const QByteArrayView date =
            rows.isNull(Date) ? QByteArrayView() : dateTextOf(rows, Date, dateScratch);
        // An undated row neither prints a date line nor changes lastDate. If one member ends on a
        // date and the next begins on the same one, the second gets no date line for it.
        const bool newDate = !date.isEmpty() && date != lastDate;
        if (newDate) {
            dateLine.clear().append(QByteArrayView("Date: ")).append(date);
            // The 6 is the length of "Date: ", so a date of 10 characters is underlined with 16
            // tildes.
            dateRule.clear().append(QString(6 + printedLength(date), u'~'));
            lastDate = date.toByteArray();
        }
        // The kind codes come from the three selects: "01" prints ISS, "02" RET and what remains,
        // "03", BAL. Within one date they sort in that order.
        const bool returnLine = kind == QByteArrayView("02");
        const bool amountNull = rows.isNull(Amount);
        const bool paidNull = rows.isNull(Paid);
        const bool discountNull = rows.isNull(Discount);
        const Money amount = rows.money(Amount);
        const Money paid = rows.money(Paid);
        const Money discount = rows.money(Discount);
        line.clear()
            .text(QByteArrayView(returnLine                     ? "RET"
                                 : kind == QByteArrayView("01") ? "ISS"
                                                                : "BAL"),
                  5)
            .blanks(2)
            .text(rows.utf8(DocNo), 5)
            .blanks(2)
            .text(rows.utf8(MediaCode), 7)
            .blanks(2)
            .text(rows.utf8(MediaName), 15)
            .blanks(2)
            .text(date, 10)
            .append(QByteArrayView(" ("))
            .append(rows.utf8(MediaType))
            .append(')')
            .blanks(2)
            .text(returnLine ? date : QByteArrayView(), 10);
        // A NULL figure leaves its column blank, while a zero, such as the ones the "01" select
        // supplies, goes through amount().
        for (const auto& [value, null] :
             {std::pair{amount, amountNull}, std::pair{paid, paidNull}, std::pair{discount, discountNull}}) {
            line.blanks(2);
            if (null)
                line.blanks(FigureWidth);
            else
                line.amount(value, FigureWidth);
        }
        line.blanks(2);
        // The balance needs all three figures: 100 less 60 paid and 10 discount gives 30, but with
        // any of them NULL the column stays blank.
        if (amountNull || paidNull || discountNull)
            line.blanks(FigureWidth);
        else
            line.amount(amount - paid - discount, FigureWidth);
        // Three asterisks at the end of the line mark a row without a date.
        if (date.isEmpty())
            line.append(QByteArrayView("  ***"));
        // The date line and its rule go in together with the row they head, and the three lines
        // count as 1 detail line.
        if (newDate)
            report.addDetail({&dateLine, &dateRule, &line}, 1);
        else
            report.addDetail(line);

        // A BAL line collects on a charge made earlier, so its amount stays out of the total. A
        // return charged 100 with 40 paid, followed by a collection of 60, totals 100 charged, 100
        // paid and a balance of 0.
        if (returnLine)
            totalAmount += amount;
        totalPaid += paid;
        totalDiscount += discount;
    }
    // The loop closes a member only when the next one starts, so the last one is closed here;
    // without any rows there is nothing to close.
    if (inMember) {
        report.writeLine(equals);
        report.writeLine(QStringLiteral("End of Customer ") + QString::fromUtf8(member) +
                         QStringLiteral(" ") + memberName);
    }

    // The trailer, written also when no member had a row.
    report.writeLine(rule(Width, u'-'));
    // 61 blanks, the 5 letters of "Total" and 2 blanks make 68, which is where the amount column
    // starts on a detail line whose media type is one character long.
    report.writeLine(blanks(61) + QStringLiteral("Total") + blanks(2) + amountIn(totalAmount, FigureWidth) +
                     blanks(2) + amountIn(totalPaid, FigureWidth) + blanks(2) +
                     amountIn(totalDiscount, FigureWidth) + blanks(2) +
                     amountIn(totalAmount - totalPaid - totalDiscount, FigureWidth));
    report.writeLine(equals);
    report.writeLine(QStringLiteral("End of Report"));
    report.writeLine(QString(13, u'~'));
    report.commit();
    return true;
}
