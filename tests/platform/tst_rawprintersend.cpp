// A job sent to a receipt printer of the tests' own, as the program sends it: over the network and on a
// serial port (a pseudo-terminal) the whole job arrives untouched between two paper status requests and
// counts as taken once the printer has answered the second; a printer out of paper gets nothing, one that
// runs out while printing is told; one switched off is given nothing at once; one that takes the
// connection but never answers the status request (reading everything, a byte a second, or nothing) is
// handed the job after the status wait, unconfirmed and not asked again. A device file takes the bytes as
// they are, a missing one is not made. While a job waits, the windows' thread goes on.

#include "EscPosReader.h"
#include "TestReceiptPrinter.h"

#include "EscPosWriter.h"
#include "RawPrinterSend.h"
#include "ReceiptPrinterJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace
{

using Mode = TestReceiptPrinter::Mode;
using Outcome = RawPrinterAnswer::Outcome;

// A job with a line feed, a byte above 127 and the printer's commands in it.
QByteArray job()
{
    EscPosWriter writer(PrinterCodePage::Pc858);
    writer.line(QStringLiteral("Café 00042")).bold(true).line(QStringLiteral("Total 70")).bold(false).cut();
    return writer.bytes();
}

const QByteArray StatusRequest("\x10\x04\x04", 3);

} // namespace

class tst_rawprintersend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the printer's connection and way, what the send comes to, the bytes the printer has read
    // once it is done (none: the job does not arrive whole), whether any of the job went out, and the
    // least the send takes (ms).
    void jobToAPrinter_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("arrives");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("atLeastMs");
        const int statusWait = int(RawPrinterSend::StatusWait.count()) - 100;
        for (const bool serial : {false, true}) {
            const char* way = serial ? "serial" : "network";
            QTest::addRow("%s: taken", way) << serial << Mode::Answering << Outcome::Taken
                                            << StatusRequest + job() + StatusRequest << true << 0;
            QTest::addRow("%s: out of paper", way)
                << serial << Mode::PaperOut << Outcome::PaperOut << QByteArray() << false << 0;
            QTest::addRow("%s: runs out while printing", way)
                << serial << Mode::RunsOut << Outcome::PaperOut << StatusRequest + job() + StatusRequest
                << true << 0;
            QTest::addRow("%s: a byte a second", way)
                << serial << Mode::Slow << Outcome::Unconfirmed << QByteArray() << true << statusWait;
            QTest::addRow("%s: reads nothing", way)
                << serial << Mode::Silent << Outcome::Unconfirmed << QByteArray() << true << statusWait;
            QTest::addRow("%s: never answers the status", way) << serial << Mode::Mute << Outcome::Unconfirmed
                                                               << StatusRequest + job() << true << statusWait;
        }
    }
    void jobToAPrinter()
    {
        QFETCH(bool, serial);
        QFETCH(Mode, mode);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, arrives);
        QFETCH(bool, sent);
        QFETCH(int, atLeastMs);
        const std::unique_ptr<TestReceiptPrinter> printer =
            serial ? TestReceiptPrinter::serial(mode) : TestReceiptPrinter::network(mode);
        QVERIFY(printer);
        QElapsedTimer took;
        took.start();
        const RawPrinterAnswer answer = RawPrinterSend::send(printer->place(), job());
        const qint64 elapsed = took.elapsed();
        QCOMPARE(answer.outcome, outcome);
        QCOMPARE(answer.jobSent, sent);
        QVERIFY2(elapsed >= atLeastMs && elapsed < 3600, qPrintable(QString::number(elapsed)));
        if (!arrives.isEmpty()) {
            // A printer that does not answer may still be reading what the send left in the connection.
            QTRY_COMPARE_WITH_TIMEOUT(printer->received(), arrives, 2000);
            QCOMPARE(EscPosReader::read(printer->jobs().value(0)).lineTexts(),
                     QStringList({"Café 00042", "Total 70"}));
        } else {
            QVERIFY(!printer->received().contains(job()));
        }
    }

    // Nothing listens on the port: the printer is off, told at once.
    void networkPrinterSwitchedOff()
    {
        QElapsedTimer took;
        took.start();
        QCOMPARE(RawPrinterSend::send(TestReceiptPrinter::offPlace(), job()).outcome, Outcome::NoAnswer);
        QVERIFY(took.elapsed() < 1000);
    }

    // Two jobs on one printer: each on a connection of its own.
    void eachJobOnAConnectionOfItsOwn()
    {
        const std::unique_ptr<TestReceiptPrinter> printer = TestReceiptPrinter::network();
        QVERIFY(printer);
        QVERIFY(RawPrinterSend::send(printer->place(), job()).taken());
        QVERIFY(RawPrinterSend::send(printer->place(), job()).taken());
        QCOMPARE(printer->connections().size(), 2);
        QCOMPARE(printer->jobs(), QList<QByteArray>({job(), job()}));
    }

    // A plain file standing for a device takes the bytes untouched, job after job, and asks no status; a
    // device that is not there is not made.
    void deviceFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lp0"));
        QFile device(path);
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        RawPrinterPlace place;
        place.kind = RawPrinterPlace::Kind::Device;
        place.device = path;
        QVERIFY(RawPrinterSend::send(place, job()).taken());
        QVERIFY(RawPrinterSend::send(place, job()).taken());
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readAll(), job() + job());

        place.device = folder.filePath(QStringLiteral("lp1"));
        const RawPrinterAnswer missing = RawPrinterSend::send(place, job());
        QCOMPARE(missing.outcome, Outcome::Unusable);
        QCOMPARE(missing.detail, QStringLiteral("No such file or directory"));
        QVERIFY(!QFile::exists(place.device));
    }

    // The windows' thread goes on while the job waits for a printer that does not answer: the start
    // returns at once, its timers fire, and the answer comes on the windows' thread after the status wait;
    // a context gone by then gets nothing.
    void windowsGoOnWhileAJobWaits()
    {
        const std::unique_ptr<TestReceiptPrinter> printer = TestReceiptPrinter::network(Mode::Silent);
        QVERIFY(printer);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(50);
        QElapsedTimer took;
        took.start();
        std::optional<RawPrinterAnswer> answer;
        ReceiptPrinterJob::start(printer->place(), job(), this, [&answer](const RawPrinterAnswer& got) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            answer = got;
        });
        QVERIFY(took.elapsed() < 500);
        QVERIFY(!answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QCOMPARE(answer->outcome, Outcome::Unconfirmed);
        QVERIFY(took.elapsed() >= RawPrinterSend::StatusWait.count() - 100 && took.elapsed() < 3600);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));

        bool told = false;
        auto context = std::make_unique<QObject>();
        ReceiptPrinterJob::start(TestReceiptPrinter::offPlace(), job(), context.get(),
                                 [&told](const RawPrinterAnswer&) { told = true; });
        context.reset();
        QTest::qWait(300);
        QVERIFY(!told);
    }

    void placesAsMessagesNameThem()
    {
        RawPrinterPlace place;
        place.kind = RawPrinterPlace::Kind::Network;
        place.host = QStringLiteral("192.168.1.50");
        QCOMPARE(place.description(), QStringLiteral("192.168.1.50:9100"));
        place.host = QStringLiteral("fe80::1");
        place.port = 9101;
        QCOMPARE(place.description(), QStringLiteral("[fe80::1]:9101"));
        place.kind = RawPrinterPlace::Kind::Queue;
        place.queue = QStringLiteral("thermal");
        QCOMPARE(place.description(), QStringLiteral("CUPS queue thermal"));
        for (const QString& name : {QString(), QStringLiteral("-d"), QStringLiteral("a b"),
                                    QStringLiteral("a/b"), QStringLiteral("a#b"), QString(128, u'a')})
            QVERIFY2(!RawPrinterPlace::isQueueName(name), qPrintable(name));
        QVERIFY(RawPrinterPlace::isQueueName(QStringLiteral("EPSON_TM-T20.raw")));
    }
};

QTEST_MAIN(tst_rawprintersend)
#include "tst_rawprintersend.moc"
