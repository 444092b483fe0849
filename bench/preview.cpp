// Times the preview of the longest report: the issued list over every year (millions of lines) written
// to its file, then shown in the preview window as the report windows show it. Prints the time from
// opening the preview to its first page on screen (and from there to its last page), the peak memory of
// the process while the preview is open above its peak while the report was written, and the memory it
// holds after ten more previews above what it held after the first one closed.
// Run by hand: bench_preview [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "EveryIssue.h"
#include "FreedMemory.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "issued/IssuedListReport.h"
#include "printing/PREVIEWFRM.h"
#include "printing/ShowPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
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

// The times of one preview: from the opening to its first page painted, and from there to its last page
// painted after Ctrl+End (which needs every line indexed).
struct PreviewTimes {
    double firstPageMs = -1;
    double lastPageMs = -1;
};

// Shows the file in the preview, as a report window does; once the first page has been painted, goes to
// the last page with Ctrl+End and closes the preview.
PreviewTimes previewOnce(const QString& file)
{
    QElapsedTimer timer;
    PreviewTimes times;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<PREVIEWFRM*>(QApplication::activeModalWidget());
        if (!preview || preview->RTB->document()->isEmpty())
            return;
        poll.stop();
        preview->RTB->viewport()->repaint();
        times.firstPageMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(preview->RTB, &end);
        preview->RTB->viewport()->repaint();
        times.lastPageMs = double(timer.nsecsElapsed()) / 1e6;
        preview->reject();
    });
    poll.start();
    timer.start();
    ShowPreview(file);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ReportBenchShop shop(app.arguments().mid(1), {});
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
    const PreviewTimes first = previewOnce(path);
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
        "last page (Ctrl+End) %.0f ms after the first; peak memory writing %.0f MB, previewing %.0f MB%s; "
        "resident after one preview %.0f MB, after ten more %.0f MB\n\n",
        first.lastPageMs, mb(writingPeakKb), mb(previewPeakKb),
        peakReset ? "" : " (peak not reset: both together)", mb(afterOneKb), mb(afterElevenKb));
    BenchTiming::printHeader();
    BenchTiming::printLimitLine(
        QStringLiteral("preview first page, ISSUEDDATEWISE all years (%1 lines)").arg(lines),
        first.firstPageMs, 1000);
    BenchTiming::printLimitLine(QStringLiteral("preview peak memory above writing peak"),
                                std::max(0.0, mb(previewPeakKb - writingPeakKb)), 100, "MB");
    BenchTiming::printLimitLine(QStringLiteral("memory after ten previews above after one"),
                                std::max(0.0, mb(afterElevenKb - afterOneKb)), 10, "MB");
    return 0;
}
