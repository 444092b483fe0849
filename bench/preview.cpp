// Times the preview of the longest report: the issued list over every year (about two million lines)
// written to its file, then shown in the preview window as the report windows show it. Prints the time
// from opening the preview to its first page on screen, the peak memory of the process while the preview
// is open above its peak while the report was written, and the memory it holds after ten more previews
// above what it held after the first one closed.
// Run by hand: bench_preview [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "EveryIssue.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "issued/IssuedListReport.h"
#include "printing/PREVIEWFRM.h"
#include "printing/ShowPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace
{

double mb(qint64 kb)
{
    return double(kb) / 1024;
}

// Shows the file in the preview, as a report window does, and closes the preview once its first page has
// been painted; answers the milliseconds from the opening to that paint.
double previewOnce(const QString& file)
{
    QElapsedTimer timer;
    double firstPageMs = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<PREVIEWFRM*>(QApplication::activeModalWidget());
        if (!preview || preview->RTB->document()->isEmpty())
            return;
        poll.stop();
        preview->RTB->viewport()->repaint();
        firstPageMs = double(timer.nsecsElapsed()) / 1e6;
        preview->reject();
    });
    poll.start();
    timer.start();
    ShowPreview(file);
    return firstPageMs;
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QApplication app(argc, argv);
    const ReportBenchShop shop(app.arguments().mid(1));
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    // The preview deletes its file when it closes: each preview gets a fresh name for the one written.
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const QString written = shop.file(QStringLiteral("written.Prn"));
    everyIssue(db).write(written);
    const qint64 writingPeakKb = BenchProbe::peakMemoryKb();
    const auto again = [&] {
        return ::link(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0;
    };

    qint64 lines = 0;
    {
        QFile file(written);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray chunk(1 << 20, Qt::Uninitialized);
            for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
                lines += QByteArrayView(chunk.constData(), got).count('\n');
        }
    }

    const bool peakReset = BenchProbe::resetPeakMemory();
    if (!again())
        return 1;
    const double firstPageMs = previewOnce(path);
    const qint64 previewPeakKb = BenchProbe::peakMemoryKb(); // the writing's peak too where not reset
    const qint64 afterOneKb = BenchProbe::residentMemoryKb();
    for (int i = 0; i < 10; ++i) {
        if (!again())
            return 1;
        previewOnce(path);
    }
    const qint64 afterElevenKb = BenchProbe::residentMemoryKb();
    QFile::remove(written);

    std::printf(
        "peak memory writing %.0f MB, previewing %.0f MB%s; resident after one preview %.0f MB, after "
        "ten more %.0f MB\n\n",
        mb(writingPeakKb), mb(previewPeakKb), peakReset ? "" : " (peak not reset: both together)",
        mb(afterOneKb), mb(afterElevenKb));
    BenchTiming::printHeader();
    BenchTiming::printLimitLine(
        QStringLiteral("preview first page, ISSUEDDATEWISE all years (%1 lines)").arg(lines), firstPageMs,
        1000);
    BenchTiming::printLimitLine(QStringLiteral("preview peak memory above writing peak"),
                                std::max(0.0, mb(previewPeakKb - writingPeakKb)), 100, "MB");
    BenchTiming::printLimitLine(QStringLiteral("memory after ten previews above after one"),
                                std::max(0.0, mb(afterElevenKb - afterOneKb)), 10, "MB");
    return 0;
}
