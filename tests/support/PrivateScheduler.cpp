/*
 * Runs a CUPS scheduler as a child process inside a temporary folder and lets a test add queues
 * and pick up the files their jobs leave. The constructor points the process's environment at that
 * folder, start() writes the configuration, launches cupsd and polls until it answers, and the
 * destructor stops the child before it restores the environment. Jobs end in a small shell backend
 * that puts them into the queue's output folder, where jobFiles() and waitForJobFile() look.
 * start() must succeed before admin() or addQueue() is called, since both run client commands
 * against the live scheduler. Methods that can fail return the reason as text, and std::nullopt
 * means success.
 */
#include "PrivateScheduler.h"

#include "FileBytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Where the system keeps the scheduler's filters and helpers (Debian's ServerBin).
const QString SystemServerBin = QStringLiteral("/usr/lib/cups");

// A job is written as "job-7.part" and renamed within the same folder once it is whole, so a file
// matching "job-*.pdf" or "job-*.raw" is complete. "${6:--}" is the sixth argument, the job's
// file, or "-" for standard input when the scheduler passes none. A failing gs or cat exits with 1
// before the rename, so such a job leaves nothing that waitForJobFile() would find.
const QByteArray Backend = QByteArrayLiteral(
    "#!/bin/sh\n"
    "# The test scheduler's backend: each job into the folder named by the device, a PDF as job-<n>.pdf\n"
    "# (PostScript made into PDF with Ghostscript, as the cups-pdf backend does), anything else as\n"
    "# job-<n>.raw. Without arguments it tells the scheduler which devices it serves.\n"
    "if [ $# -eq 0 ]; then\n"
    "    echo 'file pdffile \"Unknown\" \"Job files of a test scheduler\"'\n"
    "    exit 0\n"
    "fi\n"
    "folder=\"${DEVICE_URI#pdffile:}\"\n"
    "part=\"$folder/job-$1.part\"\n"
    "case \"$FINAL_CONTENT_TYPE\" in\n"
    "*postscript*)\n"
    "    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=\"$part\" \"${6:--}\" || exit 1\n"
    "    name=\"job-$1.pdf\" ;;\n"
    "*pdf*)\n"
    "    cat \"${6:--}\" > \"$part\" || exit 1\n"
    "    name=\"job-$1.pdf\" ;;\n"
    "*)\n"
    "    cat \"${6:--}\" > \"$part\" || exit 1\n"
    "    name=\"job-$1.raw\" ;;\n"
    "esac\n"
    "mv \"$part\" \"$folder/$name\"\n");

QString groupName()
{
    // getgrgid() returns null for a group id without an entry, as can happen in a container. Its
    // result lies in static storage, so the name is copied at once.
    const group* g = getgrgid(getgid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QStringLiteral("root");
}

// Runs a client command of the scheduler; its words when it fails.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 cannot be started").arg(program);
    // The second wait, after kill(), reaps the child, so the QProcess is not destroyed while its
    // program still runs.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 does not answer").arg(program);
    }
    // The exit code means something only after a normal exit, so a crash is tested for first. Both
    // output channels go into the message, errors first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2: %3")
            .arg(program, arguments.join(u' '),
                 QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput())
                     .trimmed());
    return std::nullopt;
}

} // namespace

PrivateScheduler::PrivateScheduler()
{
    // The filters run as the scheduler's user ("lp" under root) and must reach the folder.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    // Notes the old value before changing it. std::nullopt stands for a variable that was not set,
    // which the destructor must unset again rather than set to an empty text.
    const auto setEnvironment = [this](const QByteArray& name, const std::optional<QByteArray>& value) {
        m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name.constData())
                                             ? std::optional<QByteArray>(qgetenv(name.constData()))
                                             : std::nullopt});
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    };
    // Child processes copy the environment when they start, so these must be in place before cupsd
    // or a client command is launched. CUPS takes a CUPS_SERVER that begins with a slash as the
    // path of a local socket.
    setEnvironment("CUPS_SERVER", path(QStringLiteral("cups.sock")).toLocal8Bit());
    setEnvironment("CUPS_SERVERROOT", path(QStringLiteral("root")).toLocal8Bit());
    setEnvironment("HOME", path(QStringLiteral("home")).toLocal8Bit());
    // Either of these would name a default queue for the client commands, one that this scheduler
    // does not have.
    setEnvironment("LPDEST", std::nullopt);
    setEnvironment("PRINTER", std::nullopt);
}

PrivateScheduler::~PrivateScheduler()
{
    // The scheduler has to be gone before the members are destroyed, because m_dir then removes
    // the folder it writes to. It gets ten seconds to end by itself before it is killed.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished();
        }
    }
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void PrivateScheduler::writeConfiguration() const
{
    // mkpath() makes missing parents too, so "bin/backend" also creates the "bin" folder that the
    // links below need.
    for (const char* folder : {"root", "spool", "cache", "state", "log", "home", "out", "bin/backend"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    QDir().mkpath(path(QStringLiteral("tmp")));
    ::chmod(QFile::encodeName(path(QStringLiteral("tmp"))).constData(), 01777); // the filters' files
    // "bin" is a real folder with links in it, rather than one link to the system's, so that its
    // "backend" folder can hold the test's backend alone.
    for (const char* part : {"filter", "daemon", "monitor", "notifier"})
        QFile::link(SystemServerBin + u'/' + QLatin1String(part),
                    path(QStringLiteral("bin/")) + QLatin1String(part));
    const QString backend = FileBytes::write(path(QStringLiteral("bin/backend/pdffile")), Backend);
    // Owner only: the scheduler runs such a backend as its own user (root under root), as cups-pdf's.
    QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // All nine values go into one arg() call, which replaces the markers in a single pass: a "%1"
    // inside a path would stay as it is, where chained calls would replace it again. "%7" appears
    // three times and receives the log folder each time.
    FileBytes::write(path(QStringLiteral("cups-files.conf")),
                     QStringLiteral("ServerRoot %1\n"
                                    "RequestRoot %2\n"
                                    "TempDir %3\n"
                                    "CacheDir %4\n"
                                    "StateDir %5\n"
                                    "ServerBin %6\n"
                                    "AccessLog %7/access_log\n"
                                    "ErrorLog %7/error_log\n"
                                    "PageLog %7/page_log\n"
                                    "Printcap %8\n"
                                    "SystemGroup %9\n")
                         .arg(path(QStringLiteral("root")), path(QStringLiteral("spool")),
                              path(QStringLiteral("tmp")), path(QStringLiteral("cache")),
                              path(QStringLiteral("state")), path(QStringLiteral("bin")),
                              path(QStringLiteral("log")), path(QStringLiteral("printcap")), groupName())
                         .toLocal8Bit());
    // One local socket, no network, no browsing; everything allowed to the clients of the socket.
    FileBytes::write(path(QStringLiteral("cupsd.conf")), QStringLiteral("Listen %1\n"
                                                                        "LogLevel debug\n"
                                                                        "Browsing No\n"
                                                                        "WebInterface No\n"
                                                                        "<Location />\n"
                                                                        "  Order allow,deny\n"
                                                                        "  Allow all\n"
                                                                        "</Location>\n"
                                                                        "<Policy default>\n"
                                                                        "  <Limit All>\n"
                                                                        "    Order deny,allow\n"
                                                                        "  </Limit>\n"
                                                                        "</Policy>\n")
                                                             .arg(path(QStringLiteral("cups.sock")))
                                                             .toLocal8Bit());
}

std::optional<QString> PrivateScheduler::start()
{
    // What the scheduler needs is checked before anything is written or launched, so a computer
    // without it gets a precise reason for skipping the test.
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // Given a list of folders, findExecutable() searches these instead of PATH, which often lacks
    // the sbin folders for an ordinary user.
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty())
        return QStringLiteral("cupsd is not installed (Debian package cups)");
    // cupsd itself starts without its filters, so a missing one would otherwise show up only when
    // a job needs it.
    if (!QFileInfo(SystemServerBin + QStringLiteral("/filter/texttopdf")).isExecutable())
        return QStringLiteral("the scheduler's text filter %1/filter/texttopdf is missing")
            .arg(SystemServerBin);
    writeConfiguration();

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With "-f" the scheduler stays in the foreground and m_cupsd is the scheduler itself. Without
    // it cupsd would detach, and terminate() in the destructor would no longer reach it.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                          QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10000))
        return QStringLiteral("cupsd cannot be started: %1").arg(m_cupsd.errorString());

    // The deadline is looked at between rounds, so a slow lpstat, which run() allows 30 seconds,
    // can stretch the wait beyond these 20.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd stopped: %1\n%2")
                .arg(QString::fromLocal8Bit(m_cupsd.readAll()).trimmed(), logTail());
        // The socket's file may appear before the scheduler answers on it, so lpstat has to get
        // through as well. run() gives std::nullopt on success, hence the negation.
        if (QFileInfo::exists(path(QStringLiteral("cups.sock"))) &&
            !run(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
            return std::nullopt;
        QThread::msleep(100);
    }
    return QStringLiteral("cupsd did not answer on its socket\n%1").arg(logTail());
}

std::optional<QString> PrivateScheduler::admin(const QStringList& arguments)
{
    return run(QStringLiteral("lpadmin"), arguments);
}

std::optional<QString> PrivateScheduler::addQueue(const QString& name, const QString& ppd,
                                                  const QStringList& options)
{
    // The backend does not create its folder, so it must exist before the first job arrives.
    QDir().mkpath(outputFolder(name));
    // The place of "-E" matters: after "-p" it enables the queue and lets it accept jobs, before
    // it lpadmin would read it as a request for encryption.
    QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("pdffile:") + outputFolder(name)};
    if (!ppd.isEmpty())
        arguments << QStringLiteral("-P") << ppd;
    // Each option gets an "-o" of its own: "PageSize=Letter" becomes the two arguments "-o" and
    // "PageSize=Letter".
    for (const QString& option : options)
        arguments << QStringLiteral("-o") << option;
    return admin(arguments);
}

QString PrivateScheduler::outputFolder(const QString& queue) const
{
    return path(QStringLiteral("out/") + queue);
}

int PrivateScheduler::jobFiles(const QString& queue) const
{
    // The two patterns leave out the ".part" file of a job still being written. Take this count
    // before printing and hand it to waitForJobFile() as `jobsBefore`.
    return int(QDir(outputFolder(queue))
                   .entryList({QStringLiteral("job-*.pdf"), QStringLiteral("job-*.raw")}, QDir::Files)
                   .size());
}

QString PrivateScheduler::waitForJobFile(const QString& queue, int jobsBefore, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QFileInfoList files =
            QDir(outputFolder(queue))
                .entryInfoList({QStringLiteral("job-*.pdf"), QStringLiteral("job-*.raw")}, QDir::Files);
        if (files.size() > jobsBefore) {
            // Compares numbers, not names, since "job-10" sorts before "job-9" as text. For
            // "job-12.pdf" the base name is "job-12", and what follows its first four characters
            // gives 12. If several jobs have arrived, the highest number wins.
            const auto jobNumber = [](const QFileInfo& file) {
                return file.completeBaseName().mid(4).toInt();
            };
            return std::max_element(
                       files.begin(), files.end(),
                       [&](const QFileInfo& a, const QFileInfo& b) { return jobNumber(a) < jobNumber(b); })
                ->filePath();
        }
        // The wait blocks the caller's event loop, so pending events are handled here; a program
        // under test that prints from the same thread could not go on otherwise.
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    return QString();
}

QString PrivateScheduler::logTail(int lines) const
{
    const QStringList all = QString::fromLocal8Bit(FileBytes::read(path(QStringLiteral("log/error_log"))))
                                .split(u'\n', Qt::SkipEmptyParts);
    // The start is held at 0 for a short log: 12 lines with `lines` 40 would give -28, and all 12
    // are returned. Of 100 lines, those from index 60 on are.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(u'\n');
}
