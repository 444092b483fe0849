/*
 * Turns a receipt number into a slip read from the ledger, and the slip into a fixed-width text
 * file. The reading overload and the path-writing overload are separate, so the preview file and
 * the receipt printer work from the same slip. Control for the preview starts at the last
 * function, which goes through the writing overload that reads first and opens no file when the
 * slip is missing. The helpers at the top only lay out text and touch no database.
 */
#include "ReceiptPrintout.h"

#include "AmountInWords.h"
#include "BlankText.h"
#include "Connection.h"
#include "ErrorText.h"
#include "Messages.h"
#include "Money.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ReceiptLedger.h"
#include "WaitCursor.h"
#include "printing/ReportError.h"
#include "printing/ShowPreview.h"
#include "printing/TextReport.h"

namespace
{

using ReportText::Align;
using ReportText::blanks;
using ReportText::fit;
using ReportText::rule;

constexpr int Width = 80;
constexpr int ItemsPerPage = 50;

// The left joins keep a row whose member, disc or language has gone from its register, so the
// money paid on it still reaches the total. FENTMODE needs its own NULL test, because NULL <> 'A'
// is not true in SQL and such rows would otherwise drop out.
const QString ReceiptStatement = QStringLiteral(
    "SELECT RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FENTMODE, RECDETL.FCUSTCODE, MASCUST.FCUSTNAME, "
    "RECDETL.FMEDIACODE, "
    "MASMEDIA.FMEDIANAME, MASLANG.FLANGDESC, COALESCE(RECDETL.FPAID, 0) AS FPAID "
    "FROM RECDETL "
    "LEFT JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE "
    "LEFT JOIN MASMEDIA ON MASMEDIA.FMEDIATYPE = RECDETL.FMEDIATYPE "
    "AND MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE "
    "LEFT JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
    "WHERE RECDETL.FRECNO = ? AND (RECDETL.FENTMODE IS NULL OR RECDETL.FENTMODE <> 'A') "
    "ORDER BY RECDETL.FDOCNO, RECDETL.FMEDIATYPE, RECDETL.FMEDIACODE");

// The file's heading: the fixed text the shop's receipts have always carried above its address, and the
// address as the control row gives it (ShopAddress1, ", ", ShopAddress2, joined as they stand).
const QString FixedShopText = QStringLiteral("Zenthrope");

QString addressAsItStands()
{
    return ShopAddress1 + QStringLiteral(", ") + ShopAddress2;
}

// An invalid date prints as nothing after "Date: ". The headings for code, title and language
// stand over the columns that itemLine sets, so a changed width there needs a change here too.
QStringList pageTop(const ReceiptSlip& slip)
{
    const QString date = slip.date.isValid() ? slip.date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    return {ReportText::centredTitle(Width, FixedShopText),
            ReportText::centredTitle(Width, addressAsItStands()),
            QString(),
            ReportText::centredTitle(Width, QStringLiteral("Receipt")),
            rule(Width, u'-'),
            QStringLiteral("Rec. No.: ") + slip.number + blanks(45) + QStringLiteral(" Date: ") + date,
            QString(),
            QStringLiteral("Name    : ") + slip.memberName + QStringLiteral(" [") + slip.memberCode +
                QStringLiteral("]"),
            rule(Width),
            QStringLiteral("Media    Media                           Language                    Paid"),
            QStringLiteral("Code     Name") + blanks(80),
            rule(Width, u'-'),
            QString()};
}

// The columns take 7 + 2 + 30 + 2 + 20 + 2 + 10 = 73 of the 80 characters, so the amount ends in
// column 73. The total line in write relies on this sum.
QString itemLine(const QString& code, const QString& title, const QString& language, const Money& paid)
{
    return fit(ReportText::left(code, 7), {7, Align::Left}) + blanks(2) + fit(title, {30, Align::Left}) +
           blanks(2) + fit(language, {20, Align::Left}) + blanks(2) +
           fit(ReportText::amount(paid), {10, Align::Right});
}

} // namespace

namespace ReceiptPrintout
{

std::optional<ReceiptSlip> read(Connection& connection, const QString& receiptNumber)
{
    Recordset rows = connection.query(ReceiptStatement, {receiptNumber});
    // No row means an unknown number or a receipt holding advances only; both end as no slip.
    if (rows.isEmpty())
        return std::nullopt;
    rows.moveFirst();
    ReceiptSlip slip;
    // The kind comes from the first row alone, compared without blanks or case, so " b" also
    // counts as a balance receipt. A NULL mode gives a return receipt.
    slip.kind = rows.text(QStringLiteral("FENTMODE"))
                            .trimmed()
                            .compare(QLatin1String(ReceiptLedger::BalanceMode), Qt::CaseInsensitive) == 0
                    ? ReceiptSlip::Kind::Balance
                    : ReceiptSlip::Kind::Return;
    slip.number = rows.text(QStringLiteral("FRECNO"));
    slip.date = rows.dateTime(QStringLiteral("FRECDATE")).date();
    slip.memberCode = rows.text(QStringLiteral("FCUSTCODE"));
    slip.memberName = rows.text(QStringLiteral("FCUSTNAME"));
    // The header fields above were taken from the first row, and the loop starts on that same row,
    // so the first item is not lost.
    for (; !rows.eof(); rows.moveNext())
        slip.items << ReceiptSlip::Item{
            rows.text(QStringLiteral("FMEDIACODE")), rows.text(QStringLiteral("FMEDIANAME")),
            rows.text(QStringLiteral("FLANGDESC")), rows.money(QStringLiteral("FPAID"))};
    return slip;
}

void write(const ReceiptSlip& slip, const QString& path)
{
    ReportLayout layout;
    layout.width = Width;
    layout.detailLinesPerPage = ItemsPerPage;
    // The lambda holds the slip by reference, which is sound because the slip is the caller's and
    // outlives the local report. The page number is ignored: each page gets the same top.
    layout.customPageTop = [&slip](int) { return pageTop(slip); };
    TextReport report(path, std::move(layout));
    // The item line and the empty line under it go in together with a count of 1, so a page takes
    // 50 items and not 25.
    for (const ReceiptSlip::Item& item : slip.items)
        report.addDetail({itemLine(item.code, item.title, item.language, item.amount), QString()}, 1);
    report.writeLine(rule(Width, u'-'));
    // 41 blanks are the code, title and gaps before the language column (7 + 2 + 30 + 2), so
    // "Total" stands under the languages and its amount under the paid column.
    report.writeLine(blanks(41) + fit(QStringLiteral("Total"), {20, Align::Left}) + blanks(2) +
                     fit(ReportText::amount(slip.total()), {10, Align::Right}));
    report.writeLine(rule(Width));
    report.writeLine(QStringLiteral("In Words : Rupees ") + AmountInWords(slip.total()).trimmed() +
                     QStringLiteral(" Only"));
    report.commit();
}

bool write(Connection& connection, const QString& receiptNumber, const QString& path)
{
    const std::optional<ReceiptSlip> slip = read(connection, receiptNumber);
    if (!slip)
        return false;
    write(*slip, path);
    return true;
}

// The number is copied into the function, but the ledger is read only when the function is called.
// DbConnection must therefore point to a connection at that moment, not just here.
ReceiptPrinting::SlipSource source(const QString& receiptNumber)
{
    return [receiptNumber] { return read(*DbConnection, receiptNumber); };
}

} // namespace ReceiptPrintout

void Gen_Report_Data_Receipt(Connection& connection, const QString& receiptNumber)
{
    WaitCursor hourglass;
    const QString path = ProgramFolder::file(ReceiptPrintout::FileName);
    try {
        // Blanks are trimmed here because read hands the number to the statement as it gets it.
        if (!ReceiptPrintout::write(connection, trimBlanks(receiptNumber), path)) {
            hourglass.restore();
            Messages::show(QStringLiteral("No pending media with this Customer"), QString(),
                           Messages::Icon::Information);
            return;
        }
    } catch (const std::exception& e) {
        // The pointer is restored before the message, so the operator does not face a dialog under
        // an hourglass. The return keeps the preview from opening on a file that was not finished.
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
        return;
    }
    ShowPreview(path);
}
