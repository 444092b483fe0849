/*
 * Holds the decisions of a start: it compares version texts, maps errors to actions and opens the
 * shop's database. openConnection checks the driver, then sends the embedded file through
 * openEmbeddedDatabase, which adds the folder and disk checks, and the server straight to
 * openShopDatabase. Both ways look for the CONTROL table, so that another program's database is
 * refused. Failures travel as DbError, whose cause or number actionFor turns into the next step.
 */
#include "StartupChecks.h"

#include "DiskRoom.h"
#include "ProgramFolder.h"
#include "RawSession.h"
#include "startup/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace StartupChecks
{

namespace
{

// The numbers of a version text; empty when the text is no version.
QList<qulonglong> versionParts(const QString& text)
{
    // At most nine digits a part, so toULongLong cannot overflow; a single part of ten digits
    // makes the whole text no version.
    static const QRegularExpression version(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    if (!version.match(text).hasMatch())
        return {};
    QList<qulonglong> parts;
    for (const QString& part : text.split(QLatin1Char('.')))
        parts << part.toULongLong();
    return parts;
}

} // namespace

bool isVersionText(const QString& text)
{
    return !versionParts(text).isEmpty();
}

VersionVerdict compareVersions(const QString& databaseVersion, const QString& programVersion)
{
    const QList<qulonglong> database = versionParts(databaseVersion);
    const QList<qulonglong> program = versionParts(programVersion);
    // An unreadable database text counts as the same version only when the program's text cannot
    // be read either.
    if (database.isEmpty())
        return program.isEmpty() ? VersionVerdict::Same : VersionVerdict::Older;
    // Runs to the end of the longer list, with value(i, 0) filling in the missing parts. For "1.2"
    // against "1.2.1" the first two parts are equal, then 0 < 1 gives Older.
    for (qsizetype i = 0; i < std::max(database.size(), program.size()); ++i) {
        const qulonglong d = database.value(i, 0);
        const qulonglong p = program.value(i, 0);
        if (d != p)
            return d < p ? VersionVerdict::Older : VersionVerdict::Newer;
    }
    return VersionVerdict::Same;
}

ErrorAction actionFor(long errorNumber)
{
    switch (errorNumber) {
    case DbErrorNumber::GeneralFailure:
        return ErrorAction::ChangeConnection;
    case DbErrorNumber::StatementError:
        return ErrorAction::RepairAndRetry;
    case NoDriverError:
        return ErrorAction::ShowAndChangeConnection;
    default:
        return ErrorAction::ShowAndEnd;
    }
}

ErrorAction actionFor(const DbError& error)
{
    // The cause is asked before the number, so an unverified server leads to the connection dialog
    // whatever number its error carries.
    return error.cause() == DbError::Cause::ServerUnverified ? ErrorAction::ShowAndChangeConnection
                                                             : actionFor(error.number());
}

QString dateText(const QDate& date)
{
    // Day and month are padded to two digits, so the same day always gives the same text.
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

void refuseForeignDatabase(const ConnectionSettings& settings)
{
    RawSession session(settings);
    const std::unique_ptr<Dialect> dialect = Dialect::create(settings.backend);
    // Passes when CONTROL exists or when there are no tables at all; the second query runs only if
    // the first finds nothing.
    if (!session.exec(dialect->tableExists(), {QStringLiteral("CONTROL")}).isNull() ||
        session.exec(dialect->userTables()).isNull())
        return;
    // CONTROL was not found, so this query is run for its error: the database's own words are kept
    // and only the number is replaced.
    try {
        session.exec(QLatin1String(VersionQuery));
    } catch (const DbError& error) {
        throw DbError(MissingObjectError, error.text());
    }
}

namespace
{

// On the server the look goes with the connection's own set-up, in one exchange: no session of its own.
std::unique_ptr<Connection> openShopDatabase(const ConnectionSettings& settings)
{
    // Other backends are looked at in a separate session, which must finish before
    // Connection::open prepares the database.
    if (settings.backend != Backend::Postgres) {
        refuseForeignDatabase(settings);
        return Connection::open(settings);
    }
    const std::unique_ptr<Dialect> dialect = Dialect::create(settings.backend);
    // The order matters, as the results are read by index below: 0 the CONTROL table, 1 the user
    // tables, 2 the version query.
    QList<Connection::FirstLook> look{{dialect->tableExists(), {QStringLiteral("CONTROL")}, {}, {}},
                                      {dialect->userTables(), {}, {}, {}},
                                      {QLatin1String(VersionQuery), {}, {}, {}}};
    std::unique_ptr<Connection> connection = Connection::open(settings, look);
    // Only the first two looks must succeed. The version query may fail in an empty new database,
    // which has no CONTROL yet, so its failure is judged later.
    for (qsizetype i = 0; i < 2; ++i) {
        if (look.at(i).failure)
            throw *look.at(i).failure;
    }
    // The same test as in refuseForeignDatabase: CONTROL is there, or no table is.
    if (!look.at(0).rows.isEmpty() || look.at(1).rows.isEmpty())
        return connection;
    // Tables but no CONTROL: the throw also releases the connection just opened, as the unique_ptr
    // goes out of scope.
    if (const std::optional<DbError>& failure = look.at(2).failure)
        throw DbError(MissingObjectError, failure->text());
    return connection;
}

// Whether this program, as it runs, may create files in the program folder.
bool programFolderWritable()
{
    // AT_EACCESS checks with the effective user and group, which are the ones that count when
    // files are created; without it the real ones would be used.
    return ::faccessat(AT_FDCWD, QFile::encodeName(ProgramFolder::path()).constData(), W_OK, AT_EACCESS) == 0;
}

// Whether the disk holding the program folder has no room for what opening the embedded database writes
// beside it: its shared memory (32 KB) and the start of its log.
bool programFolderDiskFull()
{
    // 64 KB: the 32 KB of shared memory and as much again for the start of the log.
    constexpr qint64 RoomToOpen = 64 * 1024;
    return !DiskRoom::takes(ProgramFolder::path(), RoomToOpen);
}

// A database that cannot be written, or made, because its folder cannot is told as the folder's fault; one
// that cannot be opened, or made, because the disk holding it has no room, as the disk's.
std::unique_ptr<Connection> openEmbeddedDatabase(const ConnectionSettings& settings)
{
    // Without a file, opening would have to create one, so the folder is checked first. An
    // existing file is tried at once, and the folder and disk are looked at only if that fails.
    if (!QFile::exists(settings.sqliteFile)) {
        if (const std::optional<DbError> refusal = programFolderRefusal())
            throw *refusal;
    }
    try {
        return openShopDatabase(settings);
    } catch (const DbError& error) {
        // The folder is blamed only when it really is not writable; a read-only error with another
        // reason goes on to the checks below.
        if (error.number() == DbErrorNumber::ReadOnly && !programFolderWritable())
            throw readOnlyProgramFolderError(ProgramFolder::path());
        // Asked whatever the error number is, so that a full disk is named even when the failure
        // was reported as something else.
        if (programFolderDiskFull())
            throw fullProgramFolderDiskError(ProgramFolder::path());
        throw;
    }
}

} // namespace

bool driverAvailable(const QString& dbType)
{
    using namespace SettingsFileFormat;
    if (dbType == QLatin1String(Oracle))
        return false;
    if (dbType == QLatin1String(Access))
        return Connection::driverAvailable(Backend::Sqlite);
    if (dbType == QLatin1String(SqlServer))
        return Connection::driverAvailable(Backend::Postgres);
    // An unknown type passes here, so openConnection gives null for it instead of throwing
    // NoDriverError.
    return true;
}

std::unique_ptr<Connection> openConnection(const QString& dbType, const StoredSettings& settings,
                                           const QString& serverDatabase)
{
    using namespace SettingsFileFormat;
    // Ends "ORACLE" here, so that type never reaches the null return at the end.
    if (!driverAvailable(dbType))
        throw DbError(NoDriverError,
                      QStringLiteral("Provider cannot be found: no database driver is available "
                                     "for the database type %1.")
                          .arg(dbType));
    if (dbType == QLatin1String(Access))
        return openEmbeddedDatabase(ConnectionSettings::embedded(
            ProgramFolder::file(QLatin1String(ProgramFolder::DatabaseFileName))));
    if (dbType == QLatin1String(SqlServer)) {
        ConnectionSettings server = ConnectionSettings::server(settings.serverName, settings.password);
        server.databaseName = serverDatabase;
        server.serverAuthority = settings.serverAuthority;
        return openShopDatabase(server);
    }
    // Callers must test for null before using the connection.
    return nullptr;
}

std::optional<DbError> programFolderRefusal()
{
    // Permission is checked before room, so a read-only folder on a full disk is told as
    // read-only.
    if (!programFolderWritable())
        return readOnlyProgramFolderError(ProgramFolder::path());
    if (programFolderDiskFull())
        return fullProgramFolderDiskError(ProgramFolder::path());
    return std::nullopt;
}

DbError fullProgramFolderDiskError(const QString& folder)
{
    return DbError(DbErrorNumber::DiskFull,
                   QStringLiteral("The disk holding the shop's folder %1 is full. The program cannot start; "
                                  "free some space and start it again.")
                       .arg(QDir::toNativeSeparators(folder)));
}

DbError closedConnectionError()
{
    return DbError(ClosedConnectionError,
                   QStringLiteral("Operation is not allowed when the object is closed."));
}

DbError readOnlyProgramFolderError(const QString& folder)
{
    return DbError(DbErrorNumber::ReadOnly,
                   QStringLiteral("The program folder must be writable: %1 cannot be written (it is "
                                  "read-only). Make it writable and start the program again.")
                       .arg(QDir::toNativeSeparators(folder)));
}

} // namespace StartupChecks
