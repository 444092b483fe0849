/*
 * Decides whether a receipt or slip is printed and whether the cash drawer opens, sends the job,
 * and puts a failure into words. The settings file is read afresh for each saved or recalled
 * receipt, so a changed setting counts from the next one. The clerk is asked first and the slip
 * read afterwards, then ThermalReceipt lays it out and the answer to the job decides whether a
 * message appears. The number passed in serves the messages alone; the slip brings its own.
 */
#include "ReceiptPrinting.h"

#include "ErrorText.h"
#include "Messages.h"
#include "ReceiptPrinterJob.h"
#include "ThermalReceipt.h"
#include "startup/SettingsFile.h"

namespace
{

using Kind = ReceiptSlip::Kind;
using When = ReceiptPrinterSettings::WhenSaved;

QString question(Kind kind)
{
    return kind == Kind::Issue ? QStringLiteral("Print the slip?") : QStringLiteral("Print the receipt?");
}

// "the printer at 192.168.1.50:9100 does not answer"
QString printerFailure(const RawPrinterPlace& place, const RawPrinterAnswer& answer)
{
    QString reason;
    // Callers come here only once taken() is false; Taken has a case so that the switch covers it.
    switch (answer.outcome) {
    case RawPrinterAnswer::Outcome::Taken:
    case RawPrinterAnswer::Outcome::NoAnswer:
        reason = QStringLiteral("does not answer");
        break;
    case RawPrinterAnswer::Outcome::PaperOut:
        reason = QStringLiteral("is out of paper");
        break;
    case RawPrinterAnswer::Outcome::Unusable:
        reason = QStringLiteral("cannot be used (%1)").arg(answer.detail);
        break;
    }
    return QStringLiteral("the printer at %1 %2").arg(place.description(), reason);
}

// "The receipt could not be printed: <why>. The receipt 00042 is saved; print it again with F5."
void tellNotPrinted(Kind kind, const QString& number, const QString& why)
{
    const bool issue = kind == Kind::Issue;
    // All four texts go in with one arg call, so a "%1" inside the failure's text is not taken for
    // a place to fill.
    Messages::show(
        QStringLiteral("The %1 could not be printed: %2. The %3 %4 is saved; print it again with F5.")
            .arg(issue ? QStringLiteral("slip") : QStringLiteral("receipt"), why,
                 issue ? QStringLiteral("document") : QStringLiteral("receipt"), number.trimmed()),
        QString(), Messages::Icon::Exclamation);
}

std::optional<ReceiptSlip> readSlip(Kind kind, const QString& number, const ReceiptPrinting::SlipSource& slip)
{
    // An empty result has two causes: the slip has nothing to print, or the read threw and the
    // clerk has already been told. Callers can therefore stop without a message of their own.
    try {
        return slip();
    } catch (const std::exception& e) {
        tellNotPrinted(kind, number, errorText(e).trimmed());
        return std::nullopt;
    }
}

void print(Kind kind, const QString& number, const ReceiptPrinterSettings& printer, const QByteArray& job)
{
    const RawPrinterAnswer answer = ReceiptPrinterJob::send(printer.place, job);
    if (!answer.taken())
        tellNotPrinted(kind, number, printerFailure(printer.place, answer));
}

} // namespace

namespace ReceiptPrinting
{

void afterSave(Kind kind, const QString& number, const SlipSource& source)
{
    const ReceiptPrinterSettings printer = ReceiptPrinterSettings::read(settingsFilePath());
    if (!printer.place.isSet())
        return;
    const When when = printer.when(kind);
    // The question appears only under Ask; On and Off are settled without it.
    const bool printed = when == When::On || (when == When::Ask && Messages::ask(question(kind)));
    // Only the slip tells whether cash was taken, so with a drawer set a receipt is read even when
    // it is not printed. An issue slip that is not printed ends here unread.
    const bool mayTakeCash = printer.drawer && kind != Kind::Issue;
    if (!printed && !mayTakeCash)
        return;
    const std::optional<ReceiptSlip> slip = readSlip(kind, number, source);
    if (!slip)
        return;
    // A receipt whose items add up to nothing leaves the drawer shut.
    const bool openDrawer = mayTakeCash && slip->cash() > Money();
    if (printed) {
        // The pulse travels in the slip's own job, and the return keeps the drawerOnly job below
        // from opening the drawer a second time.
        print(kind, number, printer, ThermalReceipt::slip(*slip, printer, openDrawer));
        return;
    }
    if (!openDrawer)
        return;
    const RawPrinterAnswer answer =
        ReceiptPrinterJob::send(printer.place, ThermalReceipt::drawerOnly(printer));
    if (!answer.taken())
        Messages::show(QStringLiteral("The cash drawer could not be opened: %1.")
                           .arg(printerFailure(printer.place, answer)),
                       QString(), Messages::Icon::Exclamation);
}

void again(Kind kind, const QString& number, const SlipSource& source)
{
    const ReceiptPrinterSettings printer = ReceiptPrinterSettings::read(settingsFilePath());
    // The choices for after a save play no part here: a kind set to OFF is still asked about.
    if (!printer.place.isSet() || !Messages::ask(question(kind)))
        return;
    const std::optional<ReceiptSlip> slip = readSlip(kind, number, source);
    if (slip)
        print(kind, number, printer, ThermalReceipt::slip(*slip, printer, false));
}

// Uses the settings passed in, not the file, so they can be tried before being saved.
bool test(const ReceiptPrinterSettings& printer)
{
    const RawPrinterAnswer answer =
        ReceiptPrinterJob::send(printer.place, ThermalReceipt::testReceipt(printer));
    if (answer.taken())
        return true;
    Messages::show(QStringLiteral("The test receipt could not be printed: %1.")
                       .arg(printerFailure(printer.place, answer)),
                   QString(), Messages::Icon::Exclamation);
    return false;
}

} // namespace ReceiptPrinting
