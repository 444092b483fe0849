#include "ShopMove.h"

#include "Clock.h"
#include "DriverHandles.h"
#include "ExclusiveSqliteFile.h"
#include "FileSync.h"
#include "PartFile.h"
#include "PostgresShopRows.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopTables.h"
#include "SqliteShopRows.h"
#include "SqliteStatement.h"
#include "StatementWatch.h"
#include "TableChecksum.h"
#include "startup/SchemaBuilder.h"
#include "startup/SettingsFile.h"
#include "startup/StartupChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace ShopMove
{

namespace
{

// The two ways a shop moves, and how each tells that nothing of it was written.
enum class Way { ToServer, ToFile };

QString nothingDone(Way way)
{
    return way == Way::ToServer ? QStringLiteral("Nothing was moved.") : QStringLiteral("Nothing was saved.");
}

[[noreturn]] void refuse(const QString& text)
{
    throw Refusal(text);
}

// The database's words as a sentence of a refusal: ending in a full stop.
QString sentence(const QString& words)
{
    const QString text = words.trimmed();
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString versionWords(const QString& version)
{
    return StartupChecks::isVersionText(version) ? QStringLiteral("version ") + version
                                                 : QStringLiteral("no version");
}

// A shop of another version than this program's cannot be moved: its tables are not the ones the builder
// makes here. `database` names it ("The shop's database /home/anita/KZ4.db").
void refuseOtherVersion(const QString& database, const QString& version, Way way)
{
    switch (StartupChecks::compareVersions(version, programVersionText())) {
    case StartupChecks::VersionVerdict::Same:
        return;
    case StartupChecks::VersionVerdict::Older:
        refuse(
            QStringLiteral("%1 is of %2 and this program of version %3: upgrade it first, by starting this "
                           "program on it. %4")
                .arg(database, versionWords(version), programVersionText(), nothingDone(way)));
    case StartupChecks::VersionVerdict::Newer:
        refuse(
            QStringLiteral("%1 is of %2, newer than this program (version %3): move it with the program of "
                           "its version. %4")
                .arg(database, versionWords(version), programVersionText(), nothingDone(way)));
    }
}

// ---- the course of a move: its steps, its rows, its progress and its stop

class Course : public StatementWatch
{
public:
    explicit Course(const Progress& progress) : m_progress(progress) {}

    void step(const QString& words)
    {
        m_step = words;
        if (!tell())
            throw DbError::cancelled();
    }
    const QString& currentStep() const { return m_step; }
    void setTotal(qint64 rows) { m_total = rows; }
    // A row copied or read back; told every so many rows.
    void row()
    {
        constexpr qint64 RowsBetweenTellings = 2048;
        if (++m_done % RowsBetweenTellings == 0 && !tell())
            throw DbError::cancelled();
    }
    // Asked while a statement of the builder runs (the connection's watch).
    bool keepGoing(qint64) override { return tell(); }

private:
    bool tell() { return !m_progress || m_progress(m_step, m_done, m_total); }

    const Progress& m_progress;
    QString m_step;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

// The connection's watch for the lifetime of the object.
class Watched
{
public:
    Watched(Connection& connection, StatementWatch& watch) : m_connection(connection)
    {
        m_connection.setWatch(&watch);
    }
    ~Watched() { m_connection.setWatch(nullptr); }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

private:
    Connection& m_connection;
};

// ---- one database as a move reads its tables and writes into them

using RowVisitor = std::function<void(const MovedRow&)>;

struct Rows {
    std::function<qint64(const ShopTable&)> count;
    std::function<void(const ShopTable&, const RowVisitor&)> read;
    std::function<std::unique_ptr<MovedRowSink>(const ShopTable&)> writer;
};

Rows embeddedRows(sqlite3* handle)
{
    return {
        [handle](const ShopTable& table) { return SqliteShopRows::count(handle, table); },
        [handle](const ShopTable& table, const RowVisitor& row) { SqliteShopRows::read(handle, table, row); },
        [handle](const ShopTable& table) -> std::unique_ptr<MovedRowSink> {
            return std::make_unique<SqliteRowWriter>(handle, table);
        }};
}

Rows serverRows(Connection& connection)
{
    return {
        [&connection](const ShopTable& table) {
            return connection
                .scalar(
                    QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.quotedTable(connection.dialect())))
                .toLongLong();
        },
        [&connection](const ShopTable& table, const RowVisitor& row) {
            PostgresShopRows::read(DriverHandles::postgres(connection.driverSession()), table, row);
        },
        [&connection](const ShopTable& table) -> std::unique_ptr<MovedRowSink> {
            return std::make_unique<PostgresRowWriter>(DriverHandles::postgres(connection.driverSession()),
                                                       table);
        }};
}

QStringList columnNames(const ShopTable& table)
{
    QStringList names;
    for (const ColumnDef& column : table.columns)
        names << column.name;
    return names;
}

// Each table of the source beside the same table of the target, its columns in the source's order with the
// target's definitions. A table or column the builder does not make (or one of a type the schema does not
// know) is refused: it would not arrive.
QList<std::pair<ShopTable, ShopTable>> matched(const QList<ShopTable>& source, const QList<ShopTable>& target,
                                               const QString& from, Way way)
{
    QList<std::pair<ShopTable, ShopTable>> pairs;
    for (const ShopTable& table : source) {
        const ShopTable* made = ShopTables::find(target, table.name);
        if (!made)
            refuse(QStringLiteral("The table %1 of %2 is none of this program's tables. %3")
                       .arg(table.name, from, nothingDone(way)));
        ShopTable into{made->name, {}};
        for (const ColumnDef& column : table.columns) {
            const ColumnDef same = column.name.isEmpty() ? ColumnDef() : made->column(column.name);
            if (same.name.isEmpty())
                refuse(QStringLiteral("A column of the table %1 of %2 is none of this program's columns. %3")
                           .arg(table.name, from, nothingDone(way)));
            into.columns << same;
        }
        pairs << std::make_pair(table, into);
    }
    return pairs;
}

// The source's tables into the target, in the target's open transaction: the builder's tables made, every
// row copied (each table's checksum taken as its rows pass), the builder's views and indexes made, then each
// table read back from the target and held to its checksum. `from` and `to` name the two databases.
void copyShop(const QList<ShopTable>& tables, const Rows& source, Connection& target, const Rows& into,
              Course& course, Way way, const QString& from, const QString& to)
{
    const BuildSteps told([&course](const QString& words) { course.step(words); });
    buildTables(target); // empty tables: each statement is short
    const QList<std::pair<ShopTable, ShopTable>> pairs = matched(tables, ShopTables::read(target), from, way);
    qint64 total = 0;
    for (const auto& [table, made] : pairs)
        total += 2 * source.count(table);
    course.setTotal(total);

    QList<TableChecksum> copied;
    for (const auto& [table, made] : pairs) {
        course.step(QStringLiteral("copying the table %1").arg(table.name));
        TableChecksum sum(int(table.columns.size()));
        const std::unique_ptr<MovedRowSink> writer = into.writer(made);
        source.read(table, [&](const MovedRow& row) {
            sum.add(row);
            writer->add(row);
            course.row();
        });
        writer->finish();
        copied << sum;
    }
    {
        const Watched watched(target, course);
        buildSchema(target);
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const ShopTable& made = pairs[i].second;
        course.step(QStringLiteral("checking the table %1").arg(made.name));
        TableChecksum arrived(int(made.columns.size()));
        into.read(made, [&](const MovedRow& row) {
            arrived.add(row);
            course.row();
        });
        const QString difference = copied[i].difference(arrived, columnNames(made));
        if (!difference.isEmpty())
            refuse(QStringLiteral("The table %1 in %2 does not hold what it holds in %3: %4. %5")
                       .arg(made.name, to, from, difference, nothingDone(way)));
    }
}

// A failure of the database on the way, told in words with the step it stopped at.
[[noreturn]] void refuseFailure(const DbError& error, const Course& course, Way way, const QString& server,
                                const QString& untouched)
{
    if (error.number() == DbErrorNumber::Cancelled)
        refuse(way == Way::ToServer ? QStringLiteral("The move was cancelled. %1").arg(nothingDone(way))
                                    : QStringLiteral("The saving was cancelled. %1").arg(nothingDone(way)));
    if (error.cause() == DbError::Cause::CommitNotKnown)
        refuse(QStringLiteral(
                   "The connection to the server %1 was lost as the move was being committed, and the "
                   "server cannot be asked yet whether the shop arrived. %2 Once the server answers, "
                   "look whether its shop holds rows before moving again.")
                   .arg(server, untouched));
    if (error.cause() != DbError::Cause::Statement)
        refuse(QStringLiteral("The connection to the server %1 was lost while %2. %3 %4")
                   .arg(server, course.currentStep(), nothingDone(way), untouched)
                   .trimmed());
    refuse(QStringLiteral("%1 stopped while %2: %3 %4 %5")
               .arg(way == Way::ToServer ? QStringLiteral("The move") : QStringLiteral("The saving"),
                    course.currentStep(), sentence(error.text()), nothingDone(way), untouched)
               .trimmed());
}

std::unique_ptr<Connection> openServer(const Server& server, Way way)
{
    try {
        return Connection::open(server.settings());
    } catch (const DbError& error) {
        if (error.number() == DbErrorNumber::AuthenticationFailed)
            refuse(QStringLiteral("The server %1 refused the login \"SA\" with the password given. %2")
                       .arg(server.name, nothingDone(way)));
        refuse(QStringLiteral("The server %1 cannot be reached: %2 %3")
                   .arg(server.name, sentence(error.text()), nothingDone(way)));
    }
}

// A shop moves only into a database whose tables hold no row (a new one has none at all).
void refuseUnlessEmpty(Connection& server, const Server& named)
{
    for (const ShopTable& table : ShopTables::read(server)) {
        const Recordset rows =
            server.query(QStringLiteral("SELECT 1 FROM %1").arg(table.quotedTable(server.dialect())) +
                         server.dialect().limit(1));
        if (!rows.isEmpty())
            refuse(QStringLiteral(
                       "The shop's database on the server %1 is not empty: its table %2 holds rows. A "
                       "shop moves only into an empty database. %3")
                       .arg(named.name, table.name, nothingDone(Way::ToServer)));
    }
}

// ---- the file a shop leaves: its new name

const QStringList SideFileSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};

// The side files a database file made for the move leaves where the move fails (a journal of a transaction
// cut short, a log), removed with the object unless the file was kept.
class SideFilesOf
{
public:
    explicit SideFilesOf(QString file) : m_file(std::move(file)) {}
    ~SideFilesOf()
    {
        if (m_kept)
            return;
        for (const QString& suffix : SideFileSuffixes)
            QFile::remove(m_file + suffix);
    }
    SideFilesOf(const SideFilesOf&) = delete;
    SideFilesOf& operator=(const SideFilesOf&) = delete;
    void keep() { m_kept = true; }

private:
    QString m_file;
    bool m_kept = false;
};

QString settingsFileBeside(const QString& file)
{
    return QFileInfo(file).dir().filePath(QLatin1String(ProgramFolder::SettingsFileName));
}

// Where the settings file names no certificate authority and the server was verified with one, a copy of
// the authority's file beside it, readable by its owner only, which it then names: the counter goes on
// verifying the server it moved to. False when the copy or the line could not be written.
bool nameAuthority(const QString& settingsFile, const QString& authority)
{
    using namespace SettingsFileFormat;
    if (authority.isEmpty() || !readSettings(settingsFile).serverAuthority.isEmpty())
        return true;
    const QString copy = QFileInfo(settingsFile).dir().filePath(QLatin1String(ServerAuthorityCopy));
    if (QFileInfo(copy).canonicalFilePath() != QFileInfo(authority).canonicalFilePath()) {
        QFile from(authority);
        if (!from.open(QIODevice::ReadOnly))
            return false;
        QSaveFile to(copy);
        if (!to.open(QIODevice::WriteOnly) || !to.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
            to.write(from.readAll()) < 0 || !to.commit())
            return false;
    }
    return ProfileFile(settingsFile)
        .write(QLatin1String(Section), QLatin1String(ServerAuthorityKey), QLatin1String(ServerAuthorityCopy));
}

} // namespace

QString keptFileName(const QString& file)
{
    const QFileInfo info(file);
    const QString day = Clock::today().toString(QStringLiteral("ddMMyyyy"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name =
            QStringLiteral("%1-moved-%2%3%4")
                .arg(info.completeBaseName(), day, n == 1 ? QString() : QStringLiteral("-%1").arg(n), suffix);
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

Moved toServer(const QString& file, const Server& server, const Progress& progress)
{
    const Way way = Way::ToServer;
    const QString database = QStringLiteral("The shop's database %1").arg(file);
    const QFileInfo info(file);
    if (!info.isFile())
        refuse(QStringLiteral("There is no shop's database %1. %2").arg(file, nothingDone(way)));
    // The file is held by a lock of its own, then renamed beside the settings file it points elsewhere.
    if (!info.isReadable() || !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        refuse(QStringLiteral("%1 and its folder cannot be written by this user: move it as their owner. %2")
                   .arg(database, nothingDone(way)));
    Course course(progress);
    course.step(QStringLiteral("checking the shop's database %1").arg(file));
    std::optional<ExclusiveSqliteFile> source;
    QList<ShopTable> tables;
    try {
        source.emplace(file);
        const QString damage = source->damage();
        if (!damage.isEmpty())
            refuse(QStringLiteral("%1 is damaged: %2 %3").arg(database, sentence(damage), nothingDone(way)));
        QString version;
        try {
            SqliteStatement control(source->handle(), QLatin1String(StartupChecks::VersionQuery), {});
            version = control.step() ? control.text(0) : QString();
        } catch (const DbError&) {
            refuse(
                QStringLiteral("%1 is no shop's database of this program. %2").arg(file, nothingDone(way)));
        }
        refuseOtherVersion(database, version, way);
        tables = ShopTables::read(source->handle());
    } catch (const DbError& error) {
        if (error.number() == DbErrorNumber::LockTimeout)
            refuse(QStringLiteral("Another counter has %1 open. Close the program on every other counter and "
                                  "try again. %2")
                       .arg(file, nothingDone(way)));
        refuse(
            QStringLiteral("%1 is damaged: %2 %3").arg(database, sentence(error.text()), nothingDone(way)));
    }

    const QString untouched = QStringLiteral("%1 is as it was.").arg(database);
    const std::unique_ptr<Connection> target = openServer(server, way);
    try {
        Transaction transaction(*target);
        refuseUnlessEmpty(*target, server);
        copyShop(tables, embeddedRows(source->handle()), *target, serverRows(*target), course, way, file,
                 QStringLiteral("the server %1").arg(server.name));
        // A commit whose answer the line lost is looked up on a new session (Transaction::commit).
        course.step(QStringLiteral("committing the move"));
        transaction.commit();
    } catch (const DbError& error) {
        refuseFailure(error, course, way, server.name, untouched);
    }

    // The shop is on the server: the counter's settings name it, and the file, still held, takes its new
    // name before any counter could open it under the old one.
    Moved moved{keptFileName(file), settingsFileBeside(file)};
    if (!writeSettings(moved.settingsFile,
                       {QLatin1String(SettingsFileFormat::SqlServer), server.name, server.password, {}}) ||
        !nameAuthority(moved.settingsFile, server.authority))
        throw Refusal(
            QStringLiteral("The shop is on the server %1 now, but the settings file %2 could not be "
                           "written: the counters go on with %3. Give the settings file the lines "
                           "DBASEPATH=SQLSRVR, SERVERNAME=%1 and the password of \"SA\" in its "
                           "section [APATH], and rename %3.")
                .arg(server.name, moved.settingsFile, file));
    const bool renamed = source->renameTo(moved.keptFile);
    const QString renameError = QString::fromLocal8Bit(std::strerror(errno));
    source.reset();
    if (!renamed)
        throw Refusal(
            QStringLiteral("The shop is on the server %1 now, and the settings file %2 names it, but %3 "
                           "could not be renamed %4 (%5): rename it.")
                .arg(server.name, moved.settingsFile, file, moved.keptFile, renameError));
    return moved;
}

void toFile(const Server& server, const QString& file, const Progress& progress)
{
    const Way way = Way::ToFile;
    if (QFileInfo::exists(file))
        refuse(QStringLiteral("The file %1 is there already: choose a new file. %2")
                   .arg(file, nothingDone(way)));
    Course course(progress);
    const QString onServer = QStringLiteral("the server %1").arg(server.name);
    const std::unique_ptr<Connection> source = openServer(server, way);
    course.step(QStringLiteral("reading the shop's tables on %1").arg(onServer));
    PartFile part(file, 0600);
    if (!part.exists() || !part.close())
        refuse(QStringLiteral("The file %1 cannot be written: %2. %3")
                   .arg(file, QString::fromLocal8Bit(std::strerror(errno)), nothingDone(way)));
    SideFilesOf sideFiles(part.path());
    try {
        // Every table as it stands at one moment, however the counters work on meanwhile.
        const PostgresSnapshot reading(DriverHandles::postgres(source->driverSession()));
        QString version;
        try {
            version = source->scalar(QLatin1String(StartupChecks::VersionQuery)).toString();
        } catch (const DbError& error) {
            if (error.cause() != DbError::Cause::Statement)
                throw;
            refuse(QStringLiteral("The server %1 holds no shop of this program. %2")
                       .arg(server.name, nothingDone(way)));
        }
        refuseOtherVersion(QStringLiteral("The shop's database on the server %1").arg(server.name), version,
                           way);
        const QList<ShopTable> tables = ShopTables::read(*source);
        {
            const std::unique_ptr<Connection> target =
                Connection::open(ConnectionSettings::embedded(part.path()));
            sqlite3* handle = DriverHandles::sqlite(target->driverSession());
            SqliteShopRows::prepareNewFile(handle);
            Transaction writing(*target);
            copyShop(tables, serverRows(*source), *target, embeddedRows(handle), course, way, onServer, file);
            course.step(QStringLiteral("committing the file %1").arg(file));
            writing.commit();
            SqliteShopRows::finishNewFile(handle);
        }
    } catch (const DbError& error) {
        refuseFailure(error, course, way, server.name, QString());
    }
    QFile written(part.path());
    if (!written.open(QIODevice::ReadWrite) || !FileSync::file(written.handle()))
        refuse(QStringLiteral("The file %1 cannot be written: %2. %3")
                   .arg(file, written.errorString(), nothingDone(way)));
    written.close();
    if (QFileInfo::exists(file) || !part.renameOver(file) || !FileSync::folderOf(file))
        refuse(QStringLiteral("The file %1 cannot be written: %2. %3")
                   .arg(file, QString::fromLocal8Bit(std::strerror(errno)), nothingDone(way)));
    sideFiles.keep();
}

} // namespace ShopMove
