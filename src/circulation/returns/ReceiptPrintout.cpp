#include "ReceiptPrintout.h"

#include "Connection.h"
#include "ErrorText.h"
#include "Messages.h"
#include "Money.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "fields/BlankText.h"
#include "printing/AmountInWords.h"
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

const QString ReceiptStatement = QStringLiteral(
    "SELECT RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FMEDIACODE, "
    "MASMEDIA.FMEDIANAME, MASLANG.FLANGDESC, COALESCE(RECDETL.FPAID, 0) AS FPAID "
    "FROM RECDETL "
    "LEFT JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE "
    "LEFT JOIN MASMEDIA ON MASMEDIA.FMEDIATYPE = RECDETL.FMEDIATYPE "
    "AND MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE "
    "LEFT JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
    "WHERE RECDETL.FRECNO = ? AND (RECDETL.FENTMODE IS NULL OR RECDETL.FENTMODE <> 'A') "
    "ORDER BY RECDETL.FDOCNO, RECDETL.FMEDIATYPE, RECDETL.FMEDIACODE");

struct ReceiptHead {
    QString number;
    QString date;
    QString customerCode;
    QString customerName;
};

QStringList pageTop(const ReceiptHead& head)
{
    return {ReportText::centredTitle(Width, QStringLiteral("Zenthrope")),
            ReportText::centredTitle(Width, ShopAddress1 + QStringLiteral(", ") + ShopAddress2),
            QString(),
            ReportText::centredTitle(Width, QStringLiteral("Receipt")),
            rule(Width, u'-'),
            QStringLiteral("Rec. No.: ") + head.number + blanks(45) + QStringLiteral(" Date: ") + head.date,
            QString(),
            QStringLiteral("Name    : ") + head.customerName + QStringLiteral(" [") + head.customerCode +
                QStringLiteral("]"),
            rule(Width),
            QStringLiteral("Media    Media                           Language                    Paid"),
            QStringLiteral("Code     Name") + blanks(80),
            rule(Width, u'-'),
            QString()};
}

QString itemLine(const QString& code, const QString& title, const QString& language, const Money& paid)
{
    return fit(ReportText::left(code, 7), {7, Align::Left}) + blanks(2) + fit(title, {30, Align::Left}) +
           blanks(2) + fit(language, {20, Align::Left}) + blanks(2) +
           fit(ReportText::amount(paid), {10, Align::Right});
}

} // namespace

namespace ReceiptPrintout
{

bool write(Connection& connection, const QString& receiptNumber, const QString& path)
{
    Recordset rows = connection.query(ReceiptStatement, {receiptNumber});
    if (rows.isEmpty())
        return false;

    rows.moveFirst();
    const QDateTime received = rows.dateTime(QStringLiteral("FRECDATE"));
    const ReceiptHead head{rows.text(QStringLiteral("FRECNO")),
                           received.isValid() ? received.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                           rows.text(QStringLiteral("FCUSTCODE")), rows.text(QStringLiteral("FCUSTNAME"))};

    ReportLayout layout;
    layout.width = Width;
    layout.detailLinesPerPage = ItemsPerPage;
    layout.customPageTop = [head](int) { return pageTop(head); };
    TextReport report(path, std::move(layout));

    Money total;
    for (; !rows.eof(); rows.moveNext()) {
        const Money paid = rows.money(QStringLiteral("FPAID"));
        report.addDetail(
            {itemLine(rows.text(QStringLiteral("FMEDIACODE")), rows.text(QStringLiteral("FMEDIANAME")),
                      rows.text(QStringLiteral("FLANGDESC")), paid),
             QString()},
            1);
        total += paid;
    }
    report.writeLine(rule(Width, u'-'));
    report.writeLine(blanks(41) + fit(QStringLiteral("Total"), {20, Align::Left}) + blanks(2) +
                     fit(ReportText::amount(total), {10, Align::Right}));
    report.writeLine(rule(Width));
    report.writeLine(QStringLiteral("In Words : Rupees ") + AmountInWords(total).trimmed() +
                     QStringLiteral(" Only"));
    report.commit();
    return true;
}

} // namespace ReceiptPrintout

void Gen_Report_Data_Receipt(Connection& connection, const QString& receiptNumber)
{
    WaitCursor hourglass;
    const QString path = ProgramFolder::file(ReceiptPrintout::FileName);
    try {
        if (!ReceiptPrintout::write(connection, trimBlanks(receiptNumber), path)) {
            hourglass.restore();
            Messages::show(QStringLiteral("No pending media with this Customer"), QString(),
                           Messages::Icon::Information);
            return;
        }
    } catch (const std::exception& e) {
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
        return;
    }
    ShowPreview(path);
}
