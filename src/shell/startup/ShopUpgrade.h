#pragma once

#include "Connection.h"
#include "DatabaseBackup.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// The schema builder's work on a shop, without windows or messages: the database is brought to the
// program's version in one transaction, after a backup of a shop that holds data.
//
// The transaction holds the control table's write lock from the start: counters starting at the same
// moment take turns, and each reads the version again under the lock, so only the first upgrades and the
// others find the shop already at their version (or at a newer one). The backup is taken under the same
// lock, before anything changes, into Bkp/ with the old version in its name (UpgradeBackupFilePath).
// Any failure rolls the whole transaction back: the shop is left exactly as it was, never half upgraded.
// A shop without users gets its first user in the same transaction, with the password asked before the
// transaction opens: no lock is held while the operator types it.
namespace ShopUpgrade
{

// How long a counter waits for another counter's upgrade (or for a lock a running counter holds) before
// it gives up: an upgrade of a large shop takes a while.
constexpr int LockWaitMs = 10 * 60 * 1000;

enum class Outcome {
    Upgraded,        // built or upgraded and stamped with the program's version
    AlreadyCurrent,  // another counter upgraded it meanwhile: nothing done
    NewerDatabase,   // another counter of a newer program upgraded it meanwhile: nothing done
    NoAdministrator, // the shop has no user and the operator gave no password: the tables are built,
                     // the version is not stamped, so the next start builds again
    SetUpByAnother,  // the operator gave the first user's password, but another counter made the first
                     // user meanwhile: that one's password holds, the one given here was not kept
};

struct Result {
    Outcome outcome = Outcome::Upgraded;
    QString backupFile; // empty when no backup was taken (a shop without data, or nothing done)
};

// A failure of the upgrade, after which the database is as it was. Its text is what the operator reads:
// the database's error (number, one blank, text) and, for a shop that holds data, in words what failed
// and where the backup is.
class Failure : public std::runtime_error
{
public:
    Failure(DbError error, QString text)
        : std::runtime_error(text.toStdString()), m_error(std::move(error)), m_text(std::move(text))
    {
    }
    const DbError& error() const { return m_error; }
    const QString& text() const { return m_text; }

private:
    DbError m_error;
    QString m_text;
};

// Asks the operator for the first user's password; nothing when cancelled.
using PasswordPrompt = std::function<std::optional<QString>()>;

// What the upgrade tells while it runs: each step in words ("backing up the database into ...",
// "upgrading the table CIRCULATE", "making the index ..."), and how far the backup has come.
struct Progress {
    std::function<void(const QString& words)> step;
    DatabaseBackup::Progress backup;
};

// Brings the database to the program's version. Throws Failure.
Result run(Connection& connection, const PasswordPrompt& askPassword, const Progress& progress = {});

} // namespace ShopUpgrade
