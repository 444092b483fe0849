#include "ReceiptPrinting.h"

#include "DbError.h"
#include "ErrorText.h"
#include "Messages.h"
#include "Notices.h"
#include "ProgramState.h"
#include "ReceiptPrinterJob.h"
#include "ShopHeading.h"
#include "ThermalReceipt.h"
#include "WaitCursor.h"
#include "startup/SettingsFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace
{

using Kind = ReceiptSlip::Kind;
using When = ReceiptPrinterSettings::WhenSaved;
using Outcome = RawPrinterAnswer::Outcome;

QString question(Kind kind)
{
    return kind == Kind::Issue ? QStringLiteral("Print the slip?") : QStringLiteral("Print the receipt?");
}

// "the printer at 192.168.1.50:9100 does not answer"
QString printerFailure(const RawPrinterPlace& place, const RawPrinterAnswer& answer)
{
    QString reason;
    switch (answer.outcome) {
    case Outcome::Taken:
    case Outcome::NoAnswer:
    case Outcome::Unconfirmed:
        reason = QStringLiteral("does not answer");
        break;
    case Outcome::PaperOut:
        reason = QStringLiteral("is out of paper");
        break;
    case Outcome::Unusable:
        reason = QStringLiteral("cannot be used (%1)").arg(answer.detail);
        break;
    }
    return QStringLiteral("the printer at %1 %2").arg(place.description(), reason);
}

// "The receipt could not be printed: <why>. The receipt 00042 is saved; print it again with F5."
QString notPrinted(Kind kind, const QString& number, const QString& why)
{
    const bool issue = kind == Kind::Issue;
    return QStringLiteral("The %1 could not be printed: %2. The %3 %4 is saved; print it again with F5.")
        .arg(issue ? QStringLiteral("slip") : QStringLiteral("receipt"), why,
             issue ? QStringLiteral("document") : QStringLiteral("receipt"), number.trimmed());
}

// The slip went out whole (or in part) and the printer did not say it printed it: it may well have.
QString notConfirmed(Kind kind, const QString& number, const RawPrinterPlace& place)
{
    if (kind == Kind::Issue)
        return QStringLiteral("The slip of document %1 went to the printer at %2, but the printer did not "
                              "confirm that it printed it. The document is saved; if the slip did not come "
                              "out, you can print it again with F5.")
            .arg(number.trimmed(), place.description());
    return QStringLiteral("The receipt %1 went to the printer at %2, but the printer did not confirm that it "
                          "printed it. The receipt is saved; if it did not come out, you can print it again "
                          "with F5.")
        .arg(number.trimmed(), place.description());
}

// Reads what the slip needs: the slip itself and the shop's heading; a failure is told as the printer's
// outcome is, and gives nothing.
struct ReadSlip {
    ReceiptSlip slip;
    ShopHeading shop;
};

std::optional<ReadSlip> readSlip(Kind kind, const QString& number, const ReceiptPrinting::SlipSource& source)
{
    try {
        const std::optional<ReceiptSlip> slip = source();
        if (!slip)
            return std::nullopt;
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open"));
        return ReadSlip{*slip, ShopHeading::read(*DbConnection)};
    } catch (const std::exception& e) {
        Notices::tell(notPrinted(kind, number, errorText(e).trimmed()));
        return std::nullopt;
    }
}

// The context the answers of jobs sent from the windows come back on.
QObject* windowsThread()
{
    return QCoreApplication::instance();
}

// The slip's job; `drawer` where it carries the cash drawer's pulse, which a job that reached no printer did
// not give.
void print(Kind kind, const QString& number, const ReceiptPrinterSettings& printer, const QByteArray& job,
           bool drawer)
{
    const RawPrinterPlace place = printer.place;
    ReceiptPrinterJob::start(
        place, job, windowsThread(), [kind, number, place, drawer](const RawPrinterAnswer& answer) {
            if (answer.outcome == Outcome::Unconfirmed)
                Notices::tell(notConfirmed(kind, number, place));
            else if (!answer.taken())
                Notices::tell(notPrinted(kind, number, printerFailure(place, answer)) +
                              (drawer && !answer.jobSent ? QStringLiteral(" The cash drawer did not open.")
                                                         : QString()));
        });
}

void openDrawer(const ReceiptPrinterSettings& printer)
{
    const RawPrinterPlace place = printer.place;
    ReceiptPrinterJob::start(
        place, ThermalReceipt::drawerOnly(printer), windowsThread(), [place](const RawPrinterAnswer& answer) {
            if (answer.outcome == Outcome::Unconfirmed)
                Notices::tell(QStringLiteral("The cash drawer's pulse went to the printer "
                                             "at %1, but the printer did not confirm it.")
                                  .arg(place.description()));
            else if (!answer.taken())
                Notices::tell(QStringLiteral("The cash drawer could not be opened: %1.")
                                  .arg(printerFailure(place, answer)));
        });
}

// The answer of a job the window waits for (the settings window's test receipt), under the busy cursor;
// no answer a moment after the send's deadline (a printer's name that takes the resolver longer) is none.
RawPrinterAnswer waitFor(const RawPrinterPlace& place, const QByteArray& job)
{
    constexpr int GraceMs = 500;
    const WaitCursor hourglass;
    std::optional<RawPrinterAnswer> answer;
    QEventLoop loop;
    ReceiptPrinterJob::start(place, job, &loop, [&answer, &loop](const RawPrinterAnswer& got) {
        answer = got;
        loop.quit();
    });
    QTimer::singleShot(int(RawPrinterSend::Deadline.count()) + GraceMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer.value_or(RawPrinterAnswer{Outcome::NoAnswer, QString()});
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
    const bool printed = when == When::On || (when == When::Ask && Messages::ask(question(kind)));
    const bool mayTakeCash = printer.drawer && kind != Kind::Issue;
    if (!printed && !mayTakeCash)
        return;
    const std::optional<ReadSlip> read = readSlip(kind, number, source);
    if (!read)
        return;
    const bool drawer = mayTakeCash && read->slip.cash() > Money();
    if (printed)
        print(kind, number, printer, ThermalReceipt::slip(read->slip, read->shop, printer, drawer), drawer);
    else if (drawer)
        openDrawer(printer);
}

void again(Kind kind, const QString& number, const SlipSource& source)
{
    const ReceiptPrinterSettings printer = ReceiptPrinterSettings::read(settingsFilePath());
    if (!printer.place.isSet() || !Messages::ask(question(kind)))
        return;
    if (const std::optional<ReadSlip> read = readSlip(kind, number, source))
        print(kind, number, printer, ThermalReceipt::slip(read->slip, read->shop, printer, false), false);
}

bool test(const ReceiptPrinterSettings& printer)
{
    ShopHeading shop{QString::fromLatin1(ShopHeading::DefaultName), QString(), QString()};
    try {
        if (DbConnection)
            shop = ShopHeading::read(*DbConnection);
    } catch (const std::exception&) {
        // The test receipt is about the printer: it goes out with the default heading.
    }
    const RawPrinterAnswer answer = waitFor(printer.place, ThermalReceipt::testReceipt(shop, printer));
    if (answer.taken())
        return true;
    const QString words =
        answer.outcome == Outcome::Unconfirmed
            ? QStringLiteral(
                  "The test receipt went to the printer at %1, but the printer did not confirm that "
                  "it printed it.")
                  .arg(printer.place.description())
            : QStringLiteral("The test receipt could not be printed: %1.")
                  .arg(printerFailure(printer.place, answer));
    Messages::show(words, QString(), Messages::Icon::Exclamation);
    return false;
}

} // namespace ReceiptPrinting
