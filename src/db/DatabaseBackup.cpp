#include "DatabaseBackup.h"

#include "CatalogueSchema.h"
#include "FileSync.h"
#include "PartFile.h"
#include "PostgresDialect.h"
#include "RawSession.h"
#include "ServerTls.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QElapsedTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <sys/prctl.h>
#include <unistd.h>

namespace DatabaseBackup
{

namespace
{

// The server tools may take this long; a backup or restore that takes longer fails.
constexpr int ToolTimeoutMs = 300 * 1000;
// How often a backup in progress is told.
constexpr std::chrono::milliseconds ProgressEvery(100);

[[noreturn]] void fail(const QString& text)
{
    throw DbError(DbErrorNumber::GeneralFailure, text);
}

void syncFolderOf(const QString& file)
{
    if (!FileSync::folderOf(file))
        fail(QStringLiteral("Cannot write the folder of %1 to disk.").arg(file));
}

// A file that takes the place of another only when it is complete: written under a part file's name
// beside the target (readable by its owner only, as the backups stay) and removed again unless moved over
// the target. The database and the server's tools write into it by its name.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString& target) : m_part(target, 0600)
    {
        if (!m_part.exists())
            fail(QStringLiteral("Cannot create a file beside %1: %2")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        m_part.close();
    }

    const QString& path() const { return m_part.path(); }

    // Puts the bytes on disk and renames the file over the target in one step, the new name on disk too.
    void moveOver(const QString& target)
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadWrite) || !FileSync::file(file.handle()))
            fail(QStringLiteral("Cannot write %1 to disk: %2").arg(path(), file.errorString()));
        file.close();
        if (!m_part.renameOver(target))
            fail(QStringLiteral("Cannot rename %1 to %2.").arg(path(), target));
        syncFolderOf(target);
    }

private:
    PartFile m_part;
};

// A copy that found no room is told as the copy's disk's, not the database's.
DbError onBackupDisk(const DbError& error, const QString& file)
{
    return error.number() == DbErrorNumber::DiskFull ? DbError(DbErrorNumber::DiskFull, diskFullText(file))
                                                     : error;
}

qint64 bytesIn(const QString& path)
{
    return QFileInfo(path).size();
}

// ---- the embedded file

// VACUUM INTO writes a consistent copy into a file that does not exist or is empty.
const QString VacuumInto = QStringLiteral("VACUUM INTO ?");

void backupSqlite(Connection& connection, const QString& file)
{
    ReplacingFile part(file);
    try {
        connection.execute(VacuumInto, {part.path()});
    } catch (const DbError& error) {
        throw onBackupDisk(error, file);
    }
    part.moveOver(file);
}

// The copy holds the pages in use.
qint64 bytesInUse(RawSession& session)
{
    return session.exec(QStringLiteral("PRAGMA page_size")).toLongLong() *
           (session.exec(QStringLiteral("PRAGMA page_count")).toLongLong() -
            session.exec(QStringLiteral("PRAGMA freelist_count")).toLongLong());
}

void backupSqlite(const ConnectionSettings& settings, const QString& file, const Progress& progress)
{
    ReplacingFile part(file);
    std::atomic<qint64> expected = 0;
    // The session lives and ends on the thread that copies, while this one tells the progress.
    std::future<void> copying = std::async(std::launch::async, [&settings, &part, &expected] {
        RawSession session(settings);
        expected = bytesInUse(session);
        session.exec(VacuumInto, {part.path()});
    });
    // Told as the copy starts, as it goes on and once it is whole.
    do {
        if (progress)
            progress(bytesIn(part.path()), expected);
    } while (copying.wait_for(ProgressEvery) != std::future_status::ready);
    try {
        copying.get();
    } catch (const DbError& error) {
        throw onBackupDisk(error, file);
    }
    if (progress)
        progress(bytesIn(part.path()), expected);
    part.moveOver(file);
}

void copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
        if (target.write(chunk) != chunk.size())
            fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
    }
    if (!target.flush())
        fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
}

// A restored copy must hold this program's data: its control row and at least one user. Anything else
// (another program's database, an empty one) would leave the shop without a way to sign in.
void checkProgramTables(RawSession& session, const QString& shownName)
{
    const QString refusal = QStringLiteral("%1 is not a backup of this program's database.").arg(shownName);
    try {
        if (session.exec(QStringLiteral("SELECT COUNT(*) FROM CONTROL")).toLongLong() < 1 ||
            session.exec(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toLongLong() < 1)
            fail(refusal);
    } catch (const DbError&) {
        fail(refusal);
    }
}

// The copy must be a whole, readable database of this program before it takes the database's place.
void checkSqliteFile(const QString& file, const QString& shownName)
{
    RawSession session(ConnectionSettings::embedded(file));
    try {
        if (session.exec(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            fail(QStringLiteral("%1 is not a valid backup of the database.").arg(shownName));
    } catch (const DbError&) {
        fail(QStringLiteral("%1 is not a valid backup of the database.").arg(shownName));
    }
    checkProgramTables(session, shownName);
}

// Takes the database's exclusive lock for a moment: this fails while any other connection holds it.
void ensureNotInUse(const QString& file)
{
    if (!QFileInfo::exists(file))
        return;
    RawSession session(ConnectionSettings::embedded(file), QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    try {
        session.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        session.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        session.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        session.exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        fail(QStringLiteral("The database is in use. Close every other connection to it and try again."));
    }
}

void restoreSqlite(const ConnectionSettings& settings, const QString& file)
{
    const QString database = settings.sqliteFile;
    if (!QFileInfo(file).isFile())
        fail(QStringLiteral("The backup file %1 does not exist.").arg(file));
    ReplacingFile part(database);
    copyFile(file, part.path());
    checkSqliteFile(part.path(), file);
    ensureNotInUse(database);
    // The companions belong to the database being replaced; left behind they would be applied to the
    // restored file. Their removal is on disk before the restored file takes the name, so that no power
    // cut can leave the old log beside it.
    for (const QString& companion :
         QStringList{database + QStringLiteral("-wal"), database + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            fail(QStringLiteral("Cannot remove %1.").arg(companion));
    }
    syncFolderOf(database);
    part.moveOver(database);
}

// ---- the server

QStringList serverArguments(const ConnectionSettings& settings)
{
    return {QStringLiteral("--host=") + settings.host,
            QStringLiteral("--port=") + QString::number(settings.port),
            QStringLiteral("--username=") + settings.user, QStringLiteral("--no-password")};
}

// Runs one of the server's client tools, without a shell; the password reaches it in its environment. The
// tool ends with the program, also where the program is killed. While it runs, `running` is told every
// tenth of a second or so.
void runTool(const QString& program, const QStringList& arguments, const ConnectionSettings& settings,
             const std::function<void()>& running = {})
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        fail(QStringLiteral("The program %1 is not installed.").arg(program));
    ServerTls::checkAuthority(settings);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), settings.password);
    ServerTls::addToEnvironment(environment, settings);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    const pid_t self = ::getpid();
    process.setChildProcessModifier([self] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != self) // the program ended before the tool could ask to end with it
            ::_exit(1);
    });
    process.start(executable, arguments);
    if (!process.waitForStarted())
        fail(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
    QElapsedTimer clock;
    clock.start();
    if (running)
        running();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(int(ProgressEvery.count()))) {
        if (clock.elapsed() < ToolTimeoutMs) {
            if (running)
                running();
            continue;
        }
        process.kill();
        process.waitForFinished();
        fail(QStringLiteral("%1 did not finish within %2 seconds.").arg(program).arg(ToolTimeoutMs / 1000));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        const QString text =
            QStringLiteral("%1 failed: %2").arg(program, detail.isEmpty() ? process.errorString() : detail);
        // The tool's own words, for whoever looks into the failure, whatever the operator is told.
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (!settings.serverAuthority.isEmpty() && DbError::toldOfVerification(detail))
            throw DbError::serverUnverified(ServerTls::serverName(settings), settings.serverAuthority, detail,
                                            settings.naming);
        fail(text);
    }
}

// The archive is read through once, so a truncated or foreign file is refused.
void checkArchive(const QString& file, const ConnectionSettings& settings)
{
    runTool(QStringLiteral("pg_restore"),
            {QStringLiteral("--list"), QStringLiteral("--file=/dev/null"), file}, settings);
}

// The words of a tool that found no room on its disk (in the language of the program and its tools, or
// in English).
bool toldOfFullDisk(const QString& text)
{
    return text.contains(QLatin1String("No space left on device")) ||
           text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

void backupPostgres(const ConnectionSettings& settings, const QString& file, const Progress& progress)
{
    ReplacingFile part(file);
    try {
        runTool(QStringLiteral("pg_dump"),
                serverArguments(settings)
                    << QStringLiteral("--format=custom") << (QStringLiteral("--file=") + part.path())
                    << (QStringLiteral("--dbname=") + settings.databaseName),
                settings, [&] {
                    if (progress)
                        progress(bytesIn(part.path()), 0);
                });
    } catch (const DbError& error) {
        if (error.cause() == DbError::Cause::ServerUnverified)
            throw;
        if (toldOfFullDisk(error.text()))
            throw DbError(DbErrorNumber::DiskFull, diskFullText(file));
        // A tool that could not reach the server is told in words; any other failure in the tool's.
        try {
            RawSession reached(settings);
        } catch (const DbError& e) {
            // A server that takes no session at all, as the program's own connection judges it.
            if (e.number() != DbErrorNumber::AuthenticationFailed)
                throw DbError(DbErrorNumber::GeneralFailure, ServerUnreachableText,
                              DbError::Cause::ServerUnreachable);
        }
        throw;
    }
    checkArchive(part.path(), settings);
    part.moveOver(file);
}

QString quotedName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The server's settings with another database of the same server.
ConnectionSettings onDatabase(ConnectionSettings settings, const QString& database)
{
    settings.databaseName = database;
    return settings;
}

// The restored database, read through its own session before it takes the old one's place. A backup is
// restored without the rights it held: the catalogue's login is given its own again.
void checkRestoredDatabase(const ConnectionSettings& settings, const QString& database, const QString& file)
{
    RawSession session(onDatabase(settings, database));
    checkProgramTables(session, file);
    session.exec(CatalogueSchema::grantReading(PostgresDialect()));
}

// The backup is restored into a new database and checked; then the old database is renamed aside, the
// restored one renamed into its place, and only then the old one dropped. A failure before the first
// rename leaves the old database untouched; a failure between the renames leaves both, named in the error.
void restorePostgres(const ConnectionSettings& settings, const QString& file)
{
    if (!QFileInfo(file).isFile())
        fail(QStringLiteral("The backup file %1 does not exist.").arg(file));
    checkArchive(file, settings);

    const QString target = settings.databaseName;
    const QString scratch = target + QStringLiteral("_restore");
    const QString aside = target + QStringLiteral("_old_") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    RawSession server(onDatabase(settings, QStringLiteral("postgres")));
    server.exec(QStringLiteral("SET client_min_messages TO WARNING"));

    const auto dropQuietly = [&](const QString& database) {
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(database));
        } catch (const DbError&) {
            // Left behind; a scratch database is dropped again by the next restore.
        }
    };
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(scratch));
    server.exec(QStringLiteral("CREATE DATABASE ") + quotedName(scratch));
    try {
        runTool(QStringLiteral("pg_restore"),
                serverArguments(settings)
                    << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges")
                    << QStringLiteral("--exit-on-error") << QStringLiteral("--single-transaction")
                    << (QStringLiteral("--dbname=") + scratch) << file,
                settings);
        checkRestoredDatabase(settings, scratch, file);
        // Refused while any connection holds the database.
        server.exec(
            QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(target), quotedName(aside)));
    } catch (const DbError&) {
        dropQuietly(scratch);
        throw;
    }
    try {
        server.exec(
            QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(scratch), quotedName(target)));
    } catch (const DbError& e) {
        fail(QStringLiteral("The restored database could not take the place of %1: %2 The earlier database "
                            "is now named %3 and the restored one %4.")
                 .arg(target, e.text(), aside, scratch));
    }
    dropQuietly(aside);
}

} // namespace

QString diskFullText(const QString& file)
{
    return QStringLiteral("The disk holding the backup folder %1 is full. No backup was made; free some "
                          "space and try again.")
        .arg(QFileInfo(file).absolutePath());
}

void backup(Connection& connection, const QString& file)
{
    if (connection.backend() == Backend::Sqlite)
        backupSqlite(connection, file);
    else
        backupPostgres(connection.settings(), file, {});
}

void backup(const ConnectionSettings& settings, const QString& file, const Progress& progress)
{
    if (settings.backend == Backend::Sqlite)
        backupSqlite(settings, file, progress);
    else
        backupPostgres(settings, file, progress);
}

void restore(const ConnectionSettings& settings, const QString& file)
{
    if (settings.backend == Backend::Sqlite)
        restoreSqlite(settings, file);
    else
        restorePostgres(settings, file);
}

void reindexTable(Connection& connection, const QString& table)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch() ||
        connection.query(connection.dialect().tableExists(), {table}).isEmpty())
        throw DbError(DbErrorNumber::StatementError,
                      QStringLiteral("There is no table named %1.").arg(table));
    connection.execute(connection.dialect().reindexTable(table));
}

} // namespace DatabaseBackup
