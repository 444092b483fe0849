#include "ShopUpgrade.h"

#include "Clock.h"
#include "ProgramState.h"
#include "mainwindow/BackupFile.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupChecks.h"

namespace ShopUpgrade
{

namespace
{

// The upgrade's lock wait limit for the lifetime of the object, then the program's usual one.
class LongerLockWait
{
public:
    explicit LongerLockWait(Connection& connection) : m_connection(connection)
    {
        m_connection.setLockWaitLimit(LockWaitMs);
    }
    ~LongerLockWait()
    {
        try {
            m_connection.setLockWaitLimit(Connection::DefaultLockWaitMs);
        } catch (const DbError&) {
            // The connection is gone; the program ends after the upgrade anyway.
        }
    }
    LongerLockWait(const LongerLockWait&) = delete;
    LongerLockWait& operator=(const LongerLockWait&) = delete;

private:
    Connection& m_connection;
};

QString versionWords(const QString& version)
{
    return StartupChecks::isVersionText(version) ? QStringLiteral("version ") + version
                                                 : QStringLiteral("no version");
}

QString errorLine(const DbError& error)
{
    return QString::number(error.number()) + QLatin1Char(' ') + error.text();
}

[[noreturn]] void failBuild(const DbError& error, const QString& step, const QString& from,
                            const QString& backupFile)
{
    if (backupFile.isEmpty())
        throw Failure(error, errorLine(error)); // a new shop: the builder's own message
    throw Failure(error,
                  errorLine(error) +
                      QStringLiteral("\n\nThe database was not changed: its upgrade from %1 to version "
                                     "%2 stopped while %3. A backup of the database as it was is in "
                                     "%4.")
                          .arg(versionWords(from), programVersionText(), step, backupFile));
}

// Whether the shop is to be built and has no user yet: read outside any transaction, so that the first
// user's password is asked while no lock is held.
bool buildWantsFirstUser(Connection& connection)
{
    const QString version = connection.scalar(QLatin1String(StartupChecks::VersionQuery)).toString();
    return StartupChecks::compareVersions(version, programVersionText()) ==
               StartupChecks::VersionVerdict::Older &&
           !hasUsers(connection);
}

} // namespace

Result run(Connection& connection, const PasswordPrompt& askPassword, const Progress& progress)
{
    const LongerLockWait wait(connection);
    const BuildSteps told(progress.step);
    Result result;
    QString from;
    try {
        // The password first, the build after it: no transaction is open while a person types. Where
        // the users have gone meanwhile (no password was asked), the build is rolled back and tried once
        // more after the question.
        std::optional<QString> password;
        bool asked = false;
        bool askFirst = buildWantsFirstUser(connection);
        for (;;) {
            if (askFirst && !asked) {
                password = askPassword ? askPassword() : std::nullopt;
                asked = true;
            }
            Transaction transaction(connection);
            const QString lock = connection.dialect().lockTableForWrite(QStringLiteral("CONTROL"));
            if (!lock.isEmpty())
                connection.execute(lock);
            from = connection.scalar(QLatin1String(StartupChecks::VersionQuery)).toString();
            switch (StartupChecks::compareVersions(from, programVersionText())) {
            case StartupChecks::VersionVerdict::Same:
                return {password ? Outcome::SetUpByAnother : Outcome::AlreadyCurrent, {}};
            case StartupChecks::VersionVerdict::Newer:
                return {Outcome::NewerDatabase, {}};
            case StartupChecks::VersionVerdict::Older:
                break;
            }
            if (holdsData(connection)) {
                if (progress.step)
                    progress.step(QStringLiteral("backing up the database into %1")
                                      .arg(UpgradeBackupFilePath(from, Clock::today())));
                try {
                    result.backupFile = TakeUpgradeBackup(connection.settings(), from, progress.backup);
                } catch (const DbError& error) {
                    throw Failure(error, errorLine(error) +
                                             QStringLiteral("\n\nThe database was not changed: the backup to "
                                                            "be taken before its upgrade from %1 to version "
                                                            "%2 could not be written to %3.")
                                                 .arg(versionWords(from), programVersionText(),
                                                      UpgradeBackupFilePath(from, Clock::today())));
                }
            }
            buildSchema(connection);
            const bool hadUsers = hasUsers(connection);
            // A password was given for a first user that another counter made meanwhile.
            const bool usersMadeMeanwhile = hadUsers && password.has_value();
            if (!hadUsers) {
                if (!asked) {
                    askFirst = true;
                    continue;
                }
                if (!password) {
                    transaction.commit();
                    return {Outcome::NoAdministrator, {}};
                }
                inStep(QStringLiteral("creating the first user"),
                       [&] { createAdminUser(connection, *password); });
            }
            inStep(QStringLiteral("writing the new version into the control row"),
                   [&] { stampVersion(connection); });
            inStep(QStringLiteral("committing the upgrade"), [&] { transaction.commit(); });
            if (usersMadeMeanwhile)
                return {Outcome::SetUpByAnother, result.backupFile};
            break;
        }
    } catch (const SchemaBuildError& error) {
        failBuild(error, error.step(), from, result.backupFile);
    } catch (const DbError& error) {
        failBuild(error, QStringLiteral("reading the database"), from, result.backupFile);
    }
    result.outcome = Outcome::Upgraded;
    return result;
}

} // namespace ShopUpgrade
