// A receipt printer on a raw CUPS queue, against a scheduler of the test's own: a slip the program sends
// through "lp", from the thread the windows hand their jobs to, reaches the queue's device byte for byte,
// the drawer's pulse and the code among them; a queue the scheduler does not know is told in lp's own
// words. Skipped (exit code 77, the reason printed)
// only where the scheduler cannot start.

#include "EscPosReader.h"
#include "FileBytes.h"
#include "PrivateScheduler.h"

#include "RawPrinterSend.h"
#include "ReceiptPrinterJob.h"
#include "ReceiptPrinterSettings.h"
#include "ThermalReceipt.h"

#include <QTest>

namespace
{

PrivateScheduler* scheduler = nullptr;
const QString Queue = QStringLiteral("receipts");

ReceiptSlip slip()
{
    ReceiptSlip slip;
    slip.number = QStringLiteral("00042");
    slip.date = QDate(2024, 3, 15);
    slip.memberCode = QStringLiteral("0101");
    slip.memberName = QStringLiteral("ANITA DESAI");
    slip.items = {{QStringLiteral("DH00001"), QStringLiteral("Café"), QString(), Money::fromPaise(5000)}};
    return slip;
}

RawPrinterPlace queue(const QString& name)
{
    RawPrinterPlace place;
    place.kind = RawPrinterPlace::Kind::Queue;
    place.queue = name;
    return place;
}

} // namespace

class receipt_print_cups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const std::optional<QString> raw = scheduler->addQueue(Queue, QString());
        QVERIFY2(!raw, qPrintable(raw.value_or(QString())));
    }

    void slipReachesTheQueueUntouched()
    {
        ReceiptPrinterSettings settings;
        settings.place = queue(Queue);
        settings.columns = 42;
        settings.codePage = PrinterCodePage::Pc858;
        settings.drawer = EscPosWriter::DrawerPin::Pin2;
        const ShopHeading shop{QStringLiteral("Quorvel"), QStringLiteral("12 MG ROAD"), QString()};
        const QByteArray bytes = ThermalReceipt::slip(slip(), shop, settings, true);
        const int before = scheduler->jobFiles(Queue);
        std::optional<RawPrinterAnswer> answer;
        ReceiptPrinterJob::start(settings.place, bytes, this,
                                 [&answer](const RawPrinterAnswer& got) { answer = got; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QVERIFY2(answer->taken(), qPrintable(answer->detail));
        const QString job = scheduler->waitForJobFile(Queue, before);
        QVERIFY2(!job.isEmpty(), qPrintable(scheduler->logTail()));
        QCOMPARE(FileBytes::read(job), bytes);
        const EscPosPrint print = EscPosReader::read(FileBytes::read(job));
        QCOMPARE(print.pulses(), 1);
        QCOMPARE(print.codes(), QStringList{"00042"});
        QVERIFY(print.lineTexts().contains(QStringLiteral("DH00001 Café                            50")));
    }

    void unknownQueueToldInLpsWords()
    {
        const RawPrinterAnswer answer = RawPrinterSend::send(queue(QStringLiteral("nosuchqueue")), "\x1b@");
        QCOMPARE(answer.outcome, RawPrinterAnswer::Outcome::Unusable);
        QVERIFY2(answer.detail.contains(QStringLiteral("lp:")), qPrintable(answer.detail));
    }
};

int main(int argc, char* argv[])
{
    return runWithPrivateScheduler<receipt_print_cups>(argc, argv, scheduler);
}

#include "receipt_print_cups.moc"
