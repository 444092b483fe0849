/*
 * Reads a member's dues with one statement per printout, lays the rows out as fixed-width text and
 * shows the finished file in the preview. Each writer walks its rows once, starts a heading when
 * the document number changes and adds up the amounts for a closing total, so the ORDER BY of its
 * statement is part of the layout. A writer returns false when there is nothing to print. The two
 * commands at the end hand their writer to one shared runner, which turns the outcome into a
 * preview, a message or an error.
 */
#include "DuesPrintouts.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "ErrorText.h"
#include "Exchange.h"
#include "Messages.h"
#include "Money.h"
#include "ProgramFolder.h"
#include "StoredValues.h"
#include "WaitCursor.h"
#include "printing/PrintReportHeader.h"
#include "printing/ReportError.h"
#include "printing/ShowPreview.h"
#include "printing/TextReport.h"

namespace
{

using ReportText::Align;
using ReportText::blanks;
using ReportText::fit;

constexpr int Width = 92;
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

QString leftIn(const QString& text, int width)
{
    return fit(text, {width, Align::Left});
}

// An amount right-aligned in its column; one wider than the column is printed whole and pushes the rest of
// the line to the right.
QString amountIn(Money amount, int width)
{
    const QString text = amount.plainText();
    // Not done with fit, which would cut the leading digits as counterIn does and so print a large
    // amount as a smaller one. A text of 7 characters in a column of 10 gets 3 blanks in front.
    return ReportText::length(text) >= width ? text : blanks(width - ReportText::length(text)) + text;
}

// The document counter in two characters, its last two digits when it has more ("00" for the 100th).
QString counterIn(int counter)
{
    return fit(QString::number(counter), {2, Align::Right});
}

ReportLayout duesLayout(const QStringList& titles, const QStringList& headings)
{
    ReportLayout layout;
    layout.width = Width;
    layout.detailLinesPerPage = 50;
    layout.titles = titles;
    layout.headings = headings;
    layout.headingRule = u'-';
    layout.formFeedAfterTrailer = false;
    return layout;
}

// Joins two halves with UNION ALL: loans still open (FTYPE 'C', with rent run up so far) and
// ledger charges with a balance left (FTYPE 'R', no issue date). Each half binds the customer code
// once, so the caller passes it twice.
QString balanceListStatement(const Dialect& dialect)
{
    const QString days = dialect.daysBetween(QStringLiteral("CIRCULATE.FDOI"), dialect.serverNow());
    // These eight columns serve both halves and the GROUP BY, which keeps them in step. Adding or
    // removing one shifts the positions the ORDER BY counts.
    const QString disc = QStringLiteral(
        "MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
        "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC");
    // The charge is grouped on, not summed, so one that is repeated on each payment row of a disc
    // counts once while the payments add up: 100 charged, with 30 and 20 paid, leaves 50.
    const QString charge = StoredValues::moneyToPaisa(QStringLiteral("RECDETL.FAMOUNT"));
    // A loan of 0 days is charged as 1 day; at a rent of 20, 0 days give 20 and 3 days give 60.
    // The ORDER BY positions are 1 for the document, 4 for FMEDIACODE and 11 for FTYPE, so an open
    // loan of a disc comes before its charge.
    return QStringLiteral(
               "SELECT CIRCULATE.FDOCNO AS FDOCNO, %1, CIRCULATE.FDOI AS FDOI, 'C' AS FTYPE, "
               "CIRCULATE.FRENT * (CASE WHEN %2 = 0 THEN 1 ELSE %2 END) AS FFINE "
               "FROM CIRCULATE, MASMEDIA, MASCUST, MASLANG "
               "WHERE CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE AND CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
               "AND MASMEDIA.FLANGCODE = MASLANG.FLANGCODE AND CIRCULATE.FCUSTCODE = ? AND CIRCULATE.FDOR IS "
               "NULL "
               "UNION ALL "
               "SELECT RECDETL.FDOCNO, %1, NULL, 'R', "
               "%3 - SUM(RECDETL.FPAID) - SUM(RECDETL.FDISCOUNT) "
               "FROM RECDETL, MASMEDIA, MASCUST, MASLANG "
               "WHERE RECDETL.FMEDIACODE = MASMEDIA.FMEDIACODE AND RECDETL.FCUSTCODE = MASCUST.FCUSTCODE "
               "AND MASMEDIA.FLANGCODE = MASLANG.FLANGCODE AND RECDETL.FCUSTCODE = ? "
               "GROUP BY RECDETL.FDOCNO, %1, %3 "
               "HAVING %4 > 0 "
               "ORDER BY 1, 4, 11")
        .arg(disc, days, charge,
             StoredValues::moneyToPaisa(charge +
                                        QStringLiteral(" - SUM(RECDETL.FPAID) - SUM(RECDETL.FDISCOUNT)")));
}

// Each ledger row's loan is found by its document (two loans to a document), not among every loan of the
// disc or of the member.
QString paymentDetailsStatement(const Dialect& dialect)
{
    // FAMOUNT is the fine of the loan, repeated on every ledger row of that disc, not the amount
    // in the ledger. The writer's running balance needs the rows of one disc together and in
    // FRECNO order. A ledger row without a loan of the same document, disc and member drops out of
    // the join.
    return QStringLiteral(
               "SELECT RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FDOCNO, MASMEDIA.FMEDIACODE, "
               "MASMEDIA.FMEDIANAME, COALESCE(CIRCULATE.FFINE, 0) AS FAMOUNT, "
               "COALESCE(RECDETL.FPAID, 0) AS FPAID, COALESCE(RECDETL.FDISCOUNT, 0) AS FDISCOUNT "
               "FROM RECDETL, MASMEDIA, MASCUST, MASLANG, CIRCULATE "
               "WHERE CIRCULATE.FDOCNO = RECDETL.FDOCNO AND %1 = RECDETL.FMEDIACODE "
               "AND %2 = RECDETL.FCUSTCODE AND RECDETL.FMEDIACODE = MASMEDIA.FMEDIACODE "
               "AND RECDETL.FCUSTCODE = MASCUST.FCUSTCODE AND MASMEDIA.FLANGCODE = MASLANG.FLANGCODE "
               "AND RECDETL.FCUSTCODE = ? ORDER BY RECDETL.FDOCNO, RECDETL.FMEDIACODE, RECDETL.FRECNO")
        .arg(dialect.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE")),
             dialect.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE")));
}

// The heading of a document with its rule of "~", after an empty line.
QStringList documentHeading(const QString& heading)
{
    return {QString(), heading, QString(ReportText::length(heading), u'~')};
}

} // namespace

namespace DuesPrintouts
{

bool writeBalanceList(Connection& connection, const QString& customerCode, const QString& path)
{
    const QString code = trimBlanks(customerCode);
    Recordset rows = connection.query(balanceListStatement(connection.dialect()), {code, code});
    // Tested before the TextReport is constructed, so that a member without rows leaves no file
    // behind.
    if (rows.isEmpty())
        return false;

    TextReport report(
        path, duesLayout({QStringLiteral("CDs Balance List")},
                         {QStringLiteral("Media    Media                 Language    Actors             "
                                         "Issued          Bal"),
                          QStringLiteral("Code     Name                                                  "
                                         "Date          Amount")}));
    int documentCounter = 1;
    QString previousDocument;
    // An empty document number on the first row would equal the empty previousDocument; the flag
    // makes sure that the first row gets its heading all the same.
    bool firstRow = true;
    Money total;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const bool pending = rows.text(QStringLiteral("FTYPE")) == QLatin1String("C");
        const Money amount = rows.money(QStringLiteral("FFINE"));
        const QDateTime issued = rows.dateTime(QStringLiteral("FDOI"));
        // With the two blanks between columns, the name starts at 9, the language at 31, the
        // actors at 43, the issue date at 60 and the amount at 72. A change of one width moves all
        // that follows, and the headings and the total line must move with it.
        const QString line =
            leftIn(ReportText::left(rows.text(QStringLiteral("FMEDIACODE")), 7), 7) + blanks(2) +
            leftIn(rows.text(QStringLiteral("FMEDIANAME")), 20) + blanks(2) +
            leftIn(rows.text(QStringLiteral("FLANGDESC")), 10) + blanks(2) +
            leftIn(rows.text(QStringLiteral("FACTOR")), 15) + blanks(2) +
            leftIn(pending && issued.isValid() ? issued.toString(DateFormat) : QString(), 10) + blanks(2) +
            amountIn(amount, 10) + QStringLiteral(" (") + rows.text(QStringLiteral("FMEDIATYPE")) +
            QStringLiteral(")") + blanks(2) +
            leftIn(pending ? QStringLiteral("Pend") : QStringLiteral("Recd"), 12);
        QStringList lines;
        const QString document = rows.text(QStringLiteral("FDOCNO"));
        if (firstRow || document != previousDocument) {
            previousDocument = document;
            lines = documentHeading(counterIn(documentCounter) + QStringLiteral(" Doc. No: ") + document +
                                    QStringLiteral(" Customer: ") + rows.text(QStringLiteral("FCUSTCODE")) +
                                    QStringLiteral(" - ") + rows.text(QStringLiteral("FCUSTNAME")));
            ++documentCounter;
        }
        firstRow = false;
        lines << line;
        report.addDetail(lines, 1);
        total += amount;
    }
    // The 60 blanks cover the four columns before the issue date (7 + 20 + 10 + 15, each with 2
    // blanks after it), which puts the sum under the amounts.
    report.finish({blanks(60) + leftIn(QStringLiteral("Total"), 10) + blanks(2) + amountIn(total, 10)});
    return true;
}

// Prints a running balance per disc: with 100 charged, a first line with 30 paid and 10 discounted
// shows 100 payable and 60 left, and the next line of that disc starts from 60 payable.
bool writePaymentDetails(Connection& connection, const QString& customerCode, const QString& customerName,
                         const QString& path)
{
    // The rows and the shop's name for the page header, in one exchange.
    Exchange exchange(connection);
    const Exchange::Rows shop = exchange.query(shopStatement());
    const Exchange::Rows details =
        exchange.query(paymentDetailsStatement(connection.dialect()), {trimBlanks(customerCode)});
    // Both results are read only after this call, which fetches them together.
    exchange.send();
    Recordset rows = *details;
    if (rows.isEmpty())
        return false;
    takeShop(*shop);

    TextReport report(
        path,
        duesLayout({QStringLiteral("Payment Details"), QStringLiteral("Customer: ") + customerName +
                                                           QStringLiteral(" [") + customerCode +
                                                           QStringLiteral("]")},
                   {QStringLiteral("Media    Media                 Rec.                    Payable       "
                                   "Paid        Disc        Bal."),
                    QStringLiteral("Code     Name                  No.                                ")}));
    report.shopTaken();
    int documentCounter = 1;
    QString previousDocument;
    QString previousDisc;
    bool firstRow = true;
    Money payable;
    Money charges;
    Money paidTotal;
    Money discountTotal;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList lines;
        // Lines this row takes up on the page: its own, plus three when a document heading (empty
        // line, text, rule) goes before it.
        int counts = 1;
        const QString document = rows.text(QStringLiteral("FDOCNO"));
        if (firstRow || document != previousDocument) {
            previousDocument = document;
            lines = documentHeading(counterIn(documentCounter) + QStringLiteral(" Doc. No: ") + document);
            counts += 3;
            ++documentCounter;
            // The same disc can come again under the next document. Forgetting it here makes its
            // new charge be read, instead of the old document's balance being carried on.
            previousDisc.clear();
        }
        const QString disc = rows.text(QStringLiteral("FMEDIACODE"));
        // The charge is taken and totalled on the first row of a disc only; adding it on each
        // ledger row would count it once per payment.
        if (firstRow || disc != previousDisc) {
            previousDisc = disc;
            payable = rows.money(QStringLiteral("FAMOUNT"));
            charges += payable;
        }
        firstRow = false;
        const Money paid = rows.money(QStringLiteral("FPAID"));
        const Money discount = rows.money(QStringLiteral("FDISCOUNT"));
        const QDateTime received = rows.dateTime(QStringLiteral("FRECDATE"));
        const Money balance = payable - (paid + discount);
        lines << leftIn(ReportText::left(disc, 7), 7) + blanks(2) +
                     leftIn(rows.text(QStringLiteral("FMEDIANAME")), 20) + blanks(2) +
                     leftIn(rows.text(QStringLiteral("FRECNO")) + QLatin1Char(' ') +
                                (received.isValid() ? received.toString(DateFormat) : QString()),
                            18) +
                     blanks(2) + amountIn(payable, 10) + blanks(2) + amountIn(paid, 10) + blanks(2) +
                     amountIn(discount, 10) + blanks(2) + amountIn(balance, 10);
        report.addDetail(lines, counts);
        // What this line leaves is what the next line of the same disc shows as payable.
        payable = balance;
        paidTotal += paid;
        discountTotal += discount;
    }
    // Totals the charges rather than the payable column, whose later lines repeat balances carried
    // over. Charges of 100 with 50 paid and 10 discounted end in a balance of 40.
    report.finish({blanks(29) + leftIn(QStringLiteral("Total"), 20) + blanks(2) + amountIn(charges, 10) +
                   blanks(2) + amountIn(paidTotal, 10) + blanks(2) + amountIn(discountTotal, 10) + blanks(2) +
                   amountIn(charges - (discountTotal + paidTotal), 10)});
    return true;
}

} // namespace DuesPrintouts

namespace
{

using Writer = std::function<bool(const QString& path)>;

// Runs the writer and tells its three outcomes apart: true leads to the preview, false to the
// given message, an exception to the report writer's error message.
void runPrintout(const Writer& writer, const QString& fileName, const QString& nothingMessage)
{
    WaitCursor hourglass;
    const QString path = ProgramFolder::file(fileName);
    try {
        if (!writer(path)) {
            // The hourglass goes before the message opens, since the message waits for the clerk.
            hourglass.restore();
            Messages::show(nothingMessage, QString(), Messages::Icon::Information);
            return;
        }
    } catch (const std::exception& e) {
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
        return;
    }
    // Stands outside the try block, so a failure of the preview is passed on to the caller instead
    // of being shown as a failure to write the report.
    ShowPreview(path);
}

} // namespace

// The name goes unused because the balance list takes it from its own rows. Capturing by reference
// is enough, as the writer runs before runPrintout returns.
void Gen_Report_Data(Connection& connection, const QString& customerCode, const QString&)
{
    runPrintout(
        [&](const QString& path) { return DuesPrintouts::writeBalanceList(connection, customerCode, path); },
        DuesPrintouts::BalanceListFile, QStringLiteral("No pending media with this Customer"));
}

void Gen_Report_Data_Prev_Pay(Connection& connection, const QString& customerCode,
                              const QString& customerName)
{
    runPrintout(
        [&](const QString& path) {
            return DuesPrintouts::writePaymentDetails(connection, customerCode, customerName, path);
        },
        DuesPrintouts::PaymentDetailsFile, QStringLiteral("No Details found for the given Customer"));
}
