// Times the collection reports on a ten-year shop in the embedded database: 50,000 members, 100,000
// discs, 2,000,000 issue rows and 2,000,000 ledger lines, filled in SQL. Each report is written whole to a
// file and compared with the bare SELECT of the same rows and joins, read to its end with nothing written;
// the peak memory of each report is that of a process of its own that writes only that report.
// Run by hand: bench_collection_reports [issues] [folder to keep the database in]
#include "Clock.h"
#include "Connection.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "daily/DailyCollectionReport.h"
#include "homedelivery/HomeDeliveryReport.h"
#include "mediawise/MediawiseProfitReport.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace
{

void fill(Connection& db, int members, int discs, int issues)
{
    const QStringList categories{"D", "V", "B", "C", "E"};
    for (const QString& c : categories)
        db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES (?, ?)"),
                   {c, QStringLiteral("CATEGORY ") + c});
    for (int i = 1; i <= 10; ++i)
        db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES (?, ?)"),
                   {QStringLiteral("L%1").arg(i), QStringLiteral("LANGUAGE %1").arg(i)});
    db.execute(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('D', 'COUNTER')"));
    for (int i = 1; i <= 20; ++i)
        db.execute(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES (?, ?)"),
                   {QStringLiteral("E%1").arg(i), QStringLiteral("EMPLOYEE %1").arg(i)});
    db.execute(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                              "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) "
                              "SELECT printf('%05d', I), 'MEMBER ' || I || ' OF THE SHOP' FROM N"),
               {members});
    db.execute(
        QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                       "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FACTOR) "
                       "SELECT printf('M%07d', I), 'TITLE NUMBER ' || I, "
                       "substr('DVBCE', 1 + I % 5, 1), 'L' || (1 + I % 10), 'ACTOR ' || (I % 3001) FROM N"),
        {discs});
    // One issue row a document, spread evenly over ten years; three in ten delivered by one of twenty
    // employees, the rest taken at the counter.
    db.execute(QStringLiteral(
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                   "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                   "FEMPCODE, FFINE) "
                   "SELECT printf('%08d', I), printf('%05d', 1 + (I * 31) % ?), "
                   "substr('DVBCE', 1 + ((I * 7919) % ? + 1) % 5, 1), printf('M%07d', (I * 7919) % ? + 1), "
                   "datetime('2014-01-01', (I * 3650 / ?) || ' days'), "
                   "datetime('2014-01-01', (I * 3650 / ? + 3) || ' days'), "
                   "CASE WHEN I % 10 < 3 THEN 'E' || (1 + I % 20) ELSE 'D' END, 20 FROM N"),
               {issues, members, discs, discs, issues, issues});
    // The ledger: the return line of each issue ("D", on its return date, receipt number by the row),
    // one in twenty replaced by an advance.
    db.execute(QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FENTMODE, "
        "FAMOUNT, "
        "FPAYABLE, FPAID, FDISCOUNT, FUSERNAME) "
        "SELECT printf('%08d', rowid), FDOR, "
        "CASE WHEN rowid % 20 = 0 THEN 'XXXX' ELSE FDOCNO END, FCUSTCODE, "
        "CASE WHEN rowid % 20 = 0 THEN 'X' ELSE FMEDIATYPE END, "
        "CASE WHEN rowid % 20 = 0 THEN 'X' ELSE FMEDIACODE END, "
        "CASE WHEN rowid % 20 = 0 THEN 'A' ELSE 'D' END, 20, 20, "
        "CASE WHEN rowid % 7 = 0 THEN 15.5 ELSE 20 END, CASE WHEN rowid % 9 = 0 THEN 1 ELSE 0 END, 'ADMIN' "
        "FROM CIRCULATE"));
}

qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct Timing {
    double ms = 0;
    qint64 rows = 0;
};

Timing measure(const std::function<qint64()>& run)
{
    QElapsedTimer timer;
    timer.start();
    Timing t;
    t.rows = run();
    t.ms = double(timer.nsecsElapsed()) / 1e6;
    return t;
}

// The report's own statement read to its end, every value fetched, nothing written.
qint64 bareSelect(Connection& db, const QString& sql, const QVariantList& params)
{
    qint64 count = 0;
    RowStream rows = db.stream(sql, params);
    const int columns = int(rows.fieldNames().size());
    while (rows.next()) {
        for (int i = 0; i < columns; ++i)
            rows.value(i);
        ++count;
    }
    return count;
}

qint64 fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!file.atEnd())
        lines += file.read(1 << 16).count('\n');
    return lines;
}

ReportDates dates(const QDate& from, const QDate& to)
{
    return {from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")), from, to};
}

// A report of the benchmark: written whole to the file (answering its lines), or only its bare select read
// (answering its rows).
using Run = std::function<qint64(Connection& db, const QString& path, bool bare)>;

template <class Report> Run runOf(std::function<Report(Connection&)> make)
{
    return [make](Connection& db, const QString& path, bool bare) -> qint64 {
        const Report report = make(db);
        if (bare)
            return bareSelect(db, report.statement(), report.params());
        report.write(path);
        return fileLines(path);
    };
}

struct Case {
    const char* name;
    Run run;
};

QList<Case> cases()
{
    const QDate day(2020, 6, 15);
    const QDate yearFrom(2020, 1, 1);
    const QDate yearTo(2020, 12, 31);
    const QString all = QStringLiteral("All");
    return {
        {"daily collection, one day", runOf<DailyCollectionReport>([=](Connection& db) {
             return DailyCollectionReport(db, {dates(day, day), all});
         })},
        {"daily collection, one year", runOf<DailyCollectionReport>([=](Connection& db) {
             return DailyCollectionReport(db, {dates(yearFrom, yearTo), all});
         })},
        {"home delivery, one employee, month", runOf<HomeDeliveryReport>([=](Connection& db) {
             return HomeDeliveryReport(db, {dates(QDate(2020, 6, 1), QDate(2020, 6, 30)), all,
                                            QStringLiteral("E3"), QStringLiteral("EMPLOYEE 3")});
         })},
        {"amounts per media, summary, year", runOf<MediawiseProfitReport>([=](Connection& db) {
             return MediawiseProfitReport(db, {dates(yearFrom, yearTo), all, QStringLiteral("0000000"),
                                               QStringLiteral("ZZZZZZZ"), true});
         })},
    };
}

// The peak memory of a process of its own that opens the database and writes one report, in kB.
qint64 peakOfOwnProcess(const QString& folder, int index)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--peak"), QString::number(index), folder});
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed().toLongLong();
}

void openDatabase(const QString& folder)
{
    ProgramFolder::set(folder);
    ownDbConnection(Connection::open(ConnectionSettings::embedded(folder + QStringLiteral("/KZ4.db"))));
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak") {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        openDatabase(folder);
        const QString path = folder + QStringLiteral("/REP999.Prn");
        cases().at(atoi(argv[2])).run(*DbConnection, path, false);
        QFile::remove(path);
        std::printf("%lld\n", peakKb());
        return 0;
    }
    const int issues = argc > 1 ? atoi(argv[1]) : 2000000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    openDatabase(folder);
    Connection& db = *DbConnection;
    QElapsedTimer build;
    build.start();
    const bool filled =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'RECDETL'")).toInt() > 0;
    buildSchema(db);
    insertDefaultControlRow(db);
    if (!filled) {
        Transaction t(db);
        fill(db, 50000, 100000, issues);
        t.commit();
        db.execute(QStringLiteral("ANALYZE"));
    }
    std::printf("database: %lld members, %lld discs, %lld issue rows, %lld ledger lines, ready in %.1f s\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toLongLong(),
                double(build.elapsed()) / 1000);

    const QString path = folder + QStringLiteral("/REP001.Prn");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) {
        const Case& c = all.at(i);
        const Timing bare = measure([&] { return c.run(db, path, true); });
        const Timing written = measure([&] { return c.run(db, path, false); });
        QFile::remove(path);
        const double ratio = bare.ms > 0 ? written.ms / bare.ms : 0;
        std::printf("%-34s %7lld rows %8.1f ms | report %7lld lines %8.1f ms %5.2fx %-4s | peak %7lld kB\n",
                    c.name, bare.rows, bare.ms, written.rows, written.ms, ratio, ratio <= 2 ? "ok" : "SLOW",
                    peakOfOwnProcess(folder, i));
    }
    return 0;
}
