#pragma once

#include "Connection.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

struct StoredSettings;

// The start-up's rules, without windows or messages.
namespace StartupChecks
{

// The error numbers of a database type for which no connection is opened.
constexpr long NoDriverError = 3706;         // no driver for the type
constexpr long ClosedConnectionError = 3704; // a statement on a connection that was never opened
// The database holds no object of a name a statement uses: a database with tables of its own but no
// CONTROL table, which belongs to another program.
constexpr long MissingObjectError = -2147217865;

// The statement that reads the version the database was last built for.
inline constexpr const char* VersionQuery = "SELECT FVERSION FROM CONTROL";

// The database's version text against the program's, compared as numbers part by part: "1.1.10" is newer
// than "1.1.9", a missing part counts as 0 ("1.2" is "1.2.0"), and an empty or unreadable text (a part that
// is not a whole number) is older than any version.
enum class VersionVerdict { Older, Same, Newer };
VersionVerdict compareVersions(const QString& databaseVersion, const QString& programVersion);

// What a program older than its database says before it ends.
inline constexpr const char* VersionMismatchText =
    "Version Mismatch, Install latest exe or call Dorvik Technologies";

// What a start says, before it ends, while another start of the program on this computer is building the
// shop's new embedded database.
inline constexpr const char* ShopBeingSetUpText =
    "The shop is being set up on this computer. Start the program again in a moment.";

// True when the text is a version: whole numbers joined by ".", nothing else.
bool isVersionText(const QString& text);

// What the start-up does with a failure, by its error number.
enum class ErrorAction {
    ShowAndEnd,              // number, two blanks and text; the program ends
    ChangeConnection,        // "Change the Connection String", then the connection dialog
    ShowAndChangeConnection, // number, two blanks and text, then the connection dialog
    RepairAndRetry,          // add CONTROL.FVERSION and repeat the statement that failed
};
ErrorAction actionFor(long errorNumber);
// The same for an error: a server the shop's certificate authority does not vouch for (or an authority
// file that cannot be read) is told in its words before the connection dialog opens.
ErrorAction actionFor(const DbError& error);

// A date as the start-up compares and keeps it: "dd/mm/yyyy".
QString dateText(const QDate& date);

// Whether this computer has a database driver for the database type: never for "ORACLE"; for "ACCESS"
// and "SQLSRVR" where the driver of the embedded file or of the server is installed. True for any other
// text, which is no type the program knows.
bool driverAvailable(const QString& dbType);

// Opens the connection the settings name, by database type (without surrounding blanks): "ACCESS" the
// embedded file KZ4.db in the program folder (created when missing); "SQLSRVR" the server SERVERNAME
// (host or host:port), database serverDatabase, login "SA" with the password; a type without a driver here
// ("ORACLE") fails with NoDriverError. Any other type opens nothing and gives null. Failures are thrown
// as DbError.
// Only the shop's database is opened: one that holds tables but no CONTROL table is refused before
// anything is written to it, with MissingObjectError and the database's own words for the control
// table's query (see refuseForeignDatabase; on the server the same look is sent with the connection's
// own set-up, Connection::FirstLook, and nothing is written to such a database).
std::unique_ptr<Connection> openConnection(const QString& dbType, const StoredSettings& settings,
                                           const QString& serverDatabase);

// Looks at the database before the connection opens it (opening prepares a database for the program:
// the embedded file's journal mode, the server's collation), through a session of the driver alone. An
// empty database (no table; for the embedded file also no file or an empty one) is the shop's new
// database, and one with a CONTROL table is the shop's; one that holds other tables only belongs to
// another program and is refused as it is: MissingObjectError with the text of the error that
// VersionQuery meets there. Failures to reach the database are thrown as opening would throw them.
void refuseForeignDatabase(const ConnectionSettings& settings);

// The error of a statement on a connection that was never opened.
DbError closedConnectionError();

// The embedded database writes its log and shared memory beside its file: a program folder that cannot be
// written refuses it (ReadOnly), named in the words of a read-only database.
DbError readOnlyProgramFolderError(const QString& folder);
// The disk holding the program folder has no room: named, full, in the words of a full disk.
DbError fullProgramFolderDiskError(const QString& folder);
// Why the program folder cannot take the files the start writes there now (the settings file, the
// embedded database with its log and shared memory): this program may not write in it
// (readOnlyProgramFolderError), or the disk holding it has no room (fullProgramFolderDiskError). Nothing
// where it can.
std::optional<DbError> programFolderRefusal();

} // namespace StartupChecks
