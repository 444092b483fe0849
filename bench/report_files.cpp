// Writes each of the reports of two million lines (walk-in history, pending list, member ledger, every
// member over ten years) once on the benchmark's shop and prints its time, its size and an MD5 of the
// file written: the proof that a change to the writers leaves every byte as it was, and a short run to
// profile a report by (the benchmarks time each report beside its statements, three runs of each).
//
// Run by hand: bench_report_files [shop generator options, see bench/ShopGenerator.h] [--only TEXT]
// [--bare] [--keep FOLDER] (--only: only the reports whose name holds TEXT; --bare: also the report's
// own statements read to their end, as the benchmarks read them bare; --keep: the files are kept there)
#include "BenchProbe.h"
#include "Clock.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "ledger/MemberLedgerReport.h"
#include "pending/PendingListReport.h"
#include "printing/PrintReportHeader.h"
#include "walkin/WalkInHistoryReport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>

namespace
{

struct Statement {
    QString sql;
    QVariantList values;
};

struct KeptReport {
    QString name;
    QString fileName;
    QList<Statement> statements; // what the report reads, besides the page header's read of the shop
    std::function<void(const QString& path)> write;
};

QByteArray md5Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "-";
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result().toHex();
}

double msOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ReportBenchShop shop(app.arguments().mid(1),
                               {QStringLiteral("[--only TEXT] [--bare] [--keep FOLDER]"),
                                {QStringLiteral("--only TEXT  only the reports whose name holds TEXT"),
                                 QStringLiteral("--bare  also the report's own statements read to their end"),
                                 QStringLiteral("--keep FOLDER  the files written are kept there")}},
                               &rest);
    const qsizetype only = rest.indexOf(QStringLiteral("--only"));
    const QString wanted = only >= 0 ? rest.value(only + 1) : QString();
    const bool bare = rest.contains(QStringLiteral("--bare"));
    const qsizetype keep = rest.indexOf(QStringLiteral("--keep"));
    const QString keptIn = keep >= 0 ? rest.value(keep + 1) : QString();
    if (!keptIn.isEmpty())
        QDir().mkpath(keptIn);
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");
    const QDate first = db.scalar(QStringLiteral("SELECT MIN(FDOI) FROM CIRCULATE")).toDateTime().date();
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date();
    const QDate lastReceipt =
        db.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
    const WalkInHistoryReport walkIn(db, {from, to});
    const PendingListReport pending(db, {reportDates(first, last), from, to, QStringLiteral("All"), false});
    const MemberLedgerReport ledger(db, {reportDates(lastReceipt.addYears(-11), lastReceipt), from, to});
    const QVariantList ledgerValues = ledger.params() << db.scalar(QStringLiteral(
                                          "SELECT MIN(FRECDATE) FROM RECDETL WHERE FENTMODE = 'A'"));
    const QList<KeptReport> reports{
        {QStringLiteral("walk-in history, every member"),
         QStringLiteral("walkin.prn"),
         {{walkIn.statement(), walkIn.params()}},
         [&](const QString& path) { walkIn.write(path); }},
        {QStringLiteral("pending list, every member, all dates"),
         QStringLiteral("pending.prn"),
         {{pending.statement(), pending.params()}},
         [&](const QString& path) { pending.write(path); }},
        {QStringLiteral("member ledger, all, 10 years"),
         QStringLiteral("ledger.prn"),
         {{ledger.rowStatement(), ledgerValues}},
         [&](const QString& path) { ledger.write(path); }},
    };

    std::printf("%-40s %10s %10s %7s %12s %s\n", "", "ms", "bare ms", "ratio", "bytes", "md5");
    for (const KeptReport& report : reports) {
        if (!report.name.contains(wanted))
            continue;
        const QString path =
            keptIn.isEmpty() ? shop.file(report.fileName) : QDir(keptIn).filePath(report.fileName);
        double bareMs = 0;
        if (bare) {
            bareMs = msOf([&] {
                for (const Statement& s : report.statements)
                    BenchProbe::readAll(db, s.sql, s.values);
                BenchProbe::readAll(db, shopStatement(), {});
            });
        }
        const double ms = msOf([&] { report.write(path); });
        std::printf("%-40s %10.2f %10.2f %6.2fx %12lld %s\n", qPrintable(report.name), ms, bareMs,
                    bareMs > 0 ? ms / bareMs : 0.0, qint64(QFile(path).size()), md5Of(path).constData());
        std::fflush(stdout);
        if (keptIn.isEmpty())
            QFile::remove(path);
    }
    return 0;
}
