#include "StartupSequence.h"

#include "Clock.h"
#include "ConnectionAhead.h"
#include "Delay.h"
#include "DialogOwner.h"
#include "Exchange.h"
#include "FolderLock.h"
#include "Messages.h"
#include "PartFile.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "UserAccounts.h"
#include "WorkArea.h"
#include "startup/FrmFlash.h"
#include "startup/SchemaBuilder.h"
#include "startup/SchemaUpgrade.h"
#include "startup/SettingsFile.h"
#include "startup/StartupChecks.h"
#include "startup/StartupHooks.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>

#include <cstdio>

#include <functional>
#include <future>
#include <memory>
#include <optional>

using namespace StartupChecks;

namespace
{

// A repaired control table is queried again; a statement that still fails after this many repairs is
// reported as it is.
constexpr int MaxRepairs = 2;

void showStartupError(const DbError& error)
{
    Messages::show(error.numberAndText());
}

Connection& openedConnection()
{
    if (!DbConnection)
        throw closedConnectionError();
    return *DbConnection;
}

// Runs one step of the start-up under its error handler. False when the program is ending.
bool guarded(const std::function<void()>& step)
{
    for (int repairs = 0;; ++repairs) {
        try {
            step();
            return true;
        } catch (const DbError& error) {
            switch (actionFor(error)) {
            case ErrorAction::RepairAndRetry:
                if (DbConnection && repairs < MaxRepairs) {
                    try {
                        addVersionColumn(*DbConnection);
                    } catch (const DbError& repairError) {
                        showStartupError(repairError);
                        ProgramEnd::request(ProgramEnd::Failed);
                        return false;
                    }
                    continue;
                }
                break;
            case ErrorAction::ChangeConnection:
                Messages::show(QStringLiteral("Change the Connection String"), QString(),
                               Messages::Icon::Information);
                StartupHooks::openConnectionDialog();
                return false;
            case ErrorAction::ShowAndChangeConnection:
                showStartupError(error);
                StartupHooks::openConnectionDialog();
                return false;
            case ErrorAction::ShowAndEnd:
                break;
            }
            showStartupError(error);
            ProgramEnd::request(ProgramEnd::Failed);
            return false;
        }
    }
}

// The settings file's database type; false when the program is ending.
bool readSettingsFile()
{
    SettingsFile = settingsFilePath();
    if (!ProfileFile(SettingsFile).exists()) {
        // The connection dialog writes the settings file: a folder that cannot take it (one that holds
        // the shop's database, made read-only, or on a full disk) is named instead.
        if (const std::optional<DbError> refusal = programFolderRefusal()) {
            showStartupError(*refusal);
            ProgramEnd::request(ProgramEnd::Failed);
            return false;
        }
        StartupHooks::openConnectionDialog();
        return false;
    }
    const StoredSettings stored = readSettings(SettingsFile);
    DbTypeRaw = stored.dbType;
    ServerName = stored.serverName;
    ServerPassword = stored.password;
    ServerAuthority = stored.serverAuthority;
    if (DbTypeRaw.trimmed().isEmpty()) {
        if (Messages::ask(QStringLiteral("Database type not specified. Define database type?"),
                          QStringLiteral("Trading")))
            StartupHooks::openConnectionDialog();
        else
            ProgramEnd::request(ProgramEnd::Failed);
        return false;
    }
    return true;
}

// The version text the database was last built for; empty for a new control row or a null version.
bool readDatabaseVersion(QString& version)
{
    if (!guarded([] { createControlTableIfMissing(openedConnection()); }))
        return false;
    Recordset versions;
    if (!guarded([&versions] { versions = openedConnection().query(QLatin1String(VersionQuery)); }))
        return false;
    if (versions.isEmpty())
        return guarded([] { insertDefaultControlRow(openedConnection(), ControlRowVersion::AwaitingBuild); });
    version = versions.text(QStringLiteral("FVERSION"));
    return true;
}

// False when the database's version is not the program's (the builder or the refusal then ends the
// program).
bool versionMatches(const QString& databaseVersion)
{
    switch (compareVersions(databaseVersion, programVersionText())) {
    case VersionVerdict::Same:
        return true;
    case VersionVerdict::Older:
        StartupHooks::openBuilderWindow(
            [](const ShopUpgrade::Progress& progress) { runSchemaUpgrade(*DbConnection, progress); });
        return false;
    case VersionVerdict::Newer:
        Messages::show(QLatin1String(VersionMismatchText), QString(), Messages::Icon::Critical);
        ProgramEnd::request(ProgramEnd::Failed);
        return false;
    }
    return false;
}

QString controlRowQuery(const Connection& connection)
{
    return QStringLiteral("SELECT *, %1 AS FSERVERDATE FROM CONTROL").arg(connection.dialect().serverNow());
}

// Takes the control row read with the server's date; false when the workstation's date differs.
bool acceptControlRow()
{
    if (ControlRecordset.isEmpty())
        return true;
    const QString serverDate = dateText(ControlRecordset.date(QStringLiteral("FSERVERDATE")));
    if (dateText(Clock::today()) != serverDate) {
        Messages::show(QStringLiteral("System Date is not Matching with the Server Date"), QString(),
                       Messages::Icon::Exclamation);
        ProgramEnd::request(ProgramEnd::Failed);
        return false;
    }
    ServerDate = serverDate;
    return true;
}

// Reads the control row with the server's date; false when the workstation's date differs.
bool readControlRow()
{
    if (!guarded([] {
            Connection& connection = openedConnection();
            ControlRecordset = connection.query(controlRowQuery(connection));
        }))
        return false;
    return acceptControlRow();
}

// What a database that is the program's own gives the start-up and the sign-in dialog, read in one
// exchange: the control row with the server's date (and the version in it), and the users' names.
struct ReadAhead {
    Recordset control;
    QStringList userNames;
};

// Nothing when the database needs more than that (no control table, no row, a control table without its
// version) or the read failed: the start-up then goes step by step, and meets a failure there.
std::optional<ReadAhead> readAhead()
{
    if (!DbConnection)
        return std::nullopt;
    try {
        Exchange exchange(*DbConnection);
        const Exchange::Rows control = exchange.query(controlRowQuery(*DbConnection));
        const Exchange::Rows users = exchange.query(QLatin1String(UserAccounts::UserNamesQuery));
        exchange.send();
        if (control->isEmpty() || !control->hasField(QStringLiteral("FVERSION")))
            return std::nullopt;
        return ReadAhead{*control, UserAccounts::userNamesIn(*users)};
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The server's connection, opened on a thread of its own while the splash waits its second: its TLS and
// password exchange are several round trips to a far server. Nothing for another database type (the
// embedded database opens after the second, as it always did) nor where no driver is there for the server
// (the start then says so as it always did). What the opening throws is told after the second, on this
// thread, as a failure to open was told before.
std::future<std::unique_ptr<Connection>> openServerAhead()
{
    const QString type = DbTypeRaw.trimmed();
    if (type != QLatin1String(SettingsFileFormat::SqlServer) || !driverAvailable(type))
        return {};
    return ConnectionAhead::open(
        [type, settings = StoredSettings{DbTypeRaw, ServerName, ServerPassword, ServerAuthority},
         database = StartupHooks::serverDatabaseName()] { return openConnection(type, settings, database); });
}

// Whether the shop on the embedded database is still to be made: no control row with a version read (a new
// file, or one whose first build did not complete). An older version is an upgrade, which waits for another
// counter's upgrade as on the server.
bool newEmbeddedShop(const std::optional<ReadAhead>& ahead)
{
    if (DbType != QLatin1String(SettingsFileFormat::Access))
        return false;
    return !ahead || !isVersionText(ahead->control.text(QStringLiteral("FVERSION")));
}

// The making of a new shop is one process's at a time: the program folder is locked until the start-up
// ends (the builder and its questions included). Nothing when another start holds it: that start has been
// told and is ending.
bool takeShopSetUp(std::optional<FolderLock>& setUp)
{
    setUp = FolderLock::tryTake(ProgramFolder::path());
    if (setUp)
        return true;
    Messages::show(QLatin1String(ShopBeingSetUpText), QString(), Messages::Icon::Information);
    ProgramEnd::request(ProgramEnd::Failed);
    return false;
}

void endWaiting()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (FrmFlash* splash = FrmFlash::current())
        splash->Labelwait->hide();
}

} // namespace

void runStartupSequence()
{
    // First, before anything is written (the upgrade's backup among them): what a run killed half way
    // through left behind would otherwise take the room its new copy needs.
    PartFile::removeLeftByEndedRuns(ProgramFolder::path());
    if (!readSettingsFile())
        return;
    std::future<std::unique_ptr<Connection>> serverAhead = openServerAhead();
    DELAY();
    DbType = DbTypeRaw.trimmed();
    std::optional<FolderLock> setUp;
    // No file yet: the lock comes first, so that a start that must give way makes no file either.
    if (DbType == QLatin1String(SettingsFileFormat::Access) &&
        !QFile::exists(ProgramFolder::file(QLatin1String(ProgramFolder::DatabaseFileName))) &&
        !takeShopSetUp(setUp))
        return;
    if (!guarded([&serverAhead] {
            ownDbConnection(serverAhead.valid()
                                ? serverAhead.get()
                                : openConnection(DbType,
                                                 {DbTypeRaw, ServerName, ServerPassword, ServerAuthority},
                                                 StartupHooks::serverDatabaseName()));
        }))
        return;
    std::optional<ReadAhead> ahead = readAhead();
    if (newEmbeddedShop(ahead)) {
        if (!setUp && !takeShopSetUp(setUp))
            return;
        // Read again under the lock, step by step: the start that held it may have made the shop meanwhile.
        ahead.reset();
    }
    if (ahead) {
        if (!versionMatches(ahead->control.text(QStringLiteral("FVERSION"))))
            return;
        ControlRecordset = ahead->control;
        if (!acceptControlRow())
            return;
    } else {
        QString databaseVersion;
        if (!readDatabaseVersion(databaseVersion) || !versionMatches(databaseVersion) || !readControlRow())
            return;
    }
    setUp.reset(); // the shop is made
    endWaiting();
    std::optional<UserAccounts::NamesReadAhead> names;
    if (ahead)
        names.emplace(ahead->userNames);
    StartupHooks::signIn();
}

int runProgram(const QStringList& commandLine)
{
    ProgramEnd::takeOverQuitting();
    returnFocusToOwners();
    WorkArea::keepWindowsInside();
    int exitCode = ProgramEnd::Ended;
    {
        // Closed by a key, a click or the sign-in; kept until the program ends.
        const auto splash = std::make_unique<FrmFlash>();
        splash->show();
        exitCode = QApplication::exec();
    }
    if (!ProgramEnd::restartRequested())
        return exitCode;
    // The database is let go before the new process opens it.
    resetProgramState();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), commandLine.mid(1))) {
        std::fprintf(stderr, "The program could not be started again: %s\n",
                     qPrintable(QCoreApplication::applicationFilePath()));
        return ProgramEnd::Failed;
    }
    return exitCode;
}
