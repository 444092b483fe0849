#pragma once

#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

// A CUPS scheduler of the test's own: its configuration, spool, logs and local socket in a temporary
// folder, started in the foreground as a child of the test and stopped with it; no system service is
// needed or touched. Its filters are the system's; its one backend is the test's: a queue whose device
// is "pdffile:<folder>" writes each job into that folder, a PDF as "job-<n>.pdf" (PostScript from the
// printer description's filters is turned into PDF with Ghostscript, as the cups-pdf backend does) and
// anything else, such as a raw job, as "job-<n>.raw".
//
// While it runs, the process's CUPS_SERVER names its socket and CUPS_SERVERROOT its configuration folder
// (where the client reads a queue's printer description, as on the scheduler's own computer), so "lp",
// "lpoptions" and "lpadmin" started by the test or by the program use it; HOME is a folder of its own,
// so that no option file of the person running the test takes part. Everything is put back on
// destruction.
class PrivateScheduler
{
public:
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // Starts the scheduler; the reason when it cannot start (no cupsd, a refused configuration ...).
    std::optional<QString> start();

    // "lpadmin" with the arguments; the command's own words when it fails.
    std::optional<QString> admin(const QStringList& arguments);
    // Adds an enabled queue printing into its own output folder, with the printer description (empty:
    // a raw queue) and queue options ("PageSize=Letter").
    std::optional<QString> addQueue(const QString& name, const QString& ppd, const QStringList& options = {});
    QString outputFolder(const QString& queue) const;

    // Waits until the queue's next job file (one more than `jobsBefore` files) is complete; its path, or
    // empty after the time-out.
    QString waitForJobFile(const QString& queue, int jobsBefore, int timeoutMs = 60000) const;
    int jobFiles(const QString& queue) const;

    // The end of the scheduler's error log, for a failure's message.
    QString logTail(int lines = 40) const;

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeConfiguration() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

// The main of a test that prints through a scheduler of its own: the scheduler is started (or the test is
// skipped with exit code 77, the reason printed) and `scheduler` points at it while the test's functions
// run.
template <class Test> int runWithPrivateScheduler(int argc, char* argv[], PrivateScheduler*& scheduler)
{
    QApplication app(argc, argv);
    PrivateScheduler privateScheduler;
    if (const std::optional<QString> reason = privateScheduler.start()) {
        std::printf("SKIP: the scheduler cannot start: %s\n", qPrintable(*reason));
        return 77;
    }
    scheduler = &privateScheduler;
    Test test;
    return QTest::qExec(&test, argc, argv);
}
