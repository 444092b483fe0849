// Times drawing each running number over the benchmark shop (by default ten years: 50,000 members, a
// million issue documents, the receipts of 2 million ledger rows, 100,000 discs): the draw that passes
// over numbers in use beside the bare statements doing the same work (the counter read under its lock,
// the next number looked up, the counter written back), with the counter where the shop holds it. Then
// the same draw with the counter set behind its rows, as after an older control row was restored or rows
// were brought in from another list: 1,000 numbers behind, and back at 0 (every number the shop ever
// handed out in use), each held to a limit (the median of five draws). Every draw runs in a transaction
// that is rolled back, so the shop ends as it began.
//
// Run by hand: bench_running_numbers [shop options, see ShopGenerator.h] [runs]
#include "BenchTiming.h"
#include "Connection.h"
#include "IssueDocument.h"
#include "MemberCode.h"
#include "ReceiptLedger.h"
#include "RunningNumber.h"
#include "ShopGenerator.h"
#include "media/MediaCodeDraw.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

struct RunningNumber {
    QString name;
    CounterRef counter;
    NumbersInUse numbers;
};

// The prefix pair with the highest counter, as "category prefix" and "language prefix".
QPair<QString, QString> busiestPair(Connection& db)
{
    const Recordset rs =
        db.query(QStringLiteral("SELECT FCATPREFIX, FPREFIX FROM MASPREFIX ORDER BY FLASTNO DESC") +
                 db.dialect().limit(1));
    return {rs.text(QStringLiteral("FCATPREFIX")), rs.text(QStringLiteral("FPREFIX"))};
}

QList<RunningNumber> runningNumbers(Connection& db)
{
    const auto [category, language] = busiestPair(db);
    const QString pair = category + language;
    return {
        {QStringLiteral("member code"),
         {QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}},
         {QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"), MemberCode::format}},
        {QStringLiteral("issue document"),
         {QStringLiteral("CONTROL"), QStringLiteral("FDOCNO"), {}, {}},
         {QStringLiteral("CIRCULATE"), QStringLiteral("FDOCNO"), IssueDocuments::formatNumber}},
        {QStringLiteral("receipt"),
         {QStringLiteral("CONTROL"), QStringLiteral("FRECNO"), {}, {}},
         {QStringLiteral("RECDETL"), QStringLiteral("FRECNO"), receiptNumberText}},
        {QStringLiteral("media code ") + pair,
         {QStringLiteral("MASPREFIX"),
          QStringLiteral("FLASTNO"),
          QStringLiteral("FCATPREFIX = ? AND FPREFIX = ?"),
          {category, language}},
         {QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"),
          [pair](qint64 number) { return formatMediaCode(pair, number); }}},
    };
}

// The median time of a draw with the counter first set to `counter` (in the same transaction, rolled
// back); `drawn` is the number drawn.
double drawMs(Connection& db, const RunningNumber& n, qint64 counter, qint64* drawn)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        Transaction t(db);
        writeCounter(t, n.counter, counter);
        QElapsedTimer timer;
        timer.start();
        *drawn = drawFreeNumber(t, n.counter, n.numbers);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QStringLiteral("[runs]"), {QStringLiteral("runs  the draws of each line (200)")}}, &rest);
    const int runs = rest.isEmpty() ? 200 : std::max(1, rest.constFirst().toInt());
    try {
        const auto shop = ShopGenerator::openShop(options);
        Connection& db = *shop;
        std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
        BenchTiming::printHeader();
        for (const RunningNumber& n : runningNumbers(db)) {
            const double ms = BenchTiming::medianMs(runs, [&] {
                Transaction t(db);
                drawFreeNumber(t, n.counter, n.numbers);
            });
            const double bareMs = BenchTiming::medianMs(runs, [&] {
                Transaction t(db);
                const qint64 next = lockCounter(t, n.counter) + 1;
                db.query(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(n.numbers.column, n.numbers.table),
                    {n.numbers.storedForm(next)});
                writeCounter(t, n.counter, next);
            });
            BenchTiming::printLine(n.name + QStringLiteral(": draw"), ms, bareMs);

            qint64 last = 0;
            {
                Transaction t(db);
                last = lockCounter(t, n.counter);
            }
            qint64 drawn = 0;
            const double behindMs = drawMs(db, n, std::max<qint64>(0, last - 1000), &drawn);
            BenchTiming::printLimitLine(n.name + QStringLiteral(": 1000 behind, drew %1").arg(drawn),
                                        behindMs, 100);
            const double atZeroMs = drawMs(db, n, 0, &drawn);
            BenchTiming::printLimitLine(n.name + QStringLiteral(": from 0, drew %1").arg(drawn), atZeroMs,
                                        2000);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
