#pragma once

#include "Connection.h"

#include <QString>

#include <functional>
#include <stdexcept>

// A shop moved whole between its embedded database and the shop's server, and back: every table the
// database's own catalogue lists, with every row and value (MovedRow), written into the other database in
// one transaction; then each table read back there and held to what was read, by its rows and the
// checksums of its columns (TableChecksum), before the transaction commits. The other database is the
// schema builder's: its tables made first, the rows copied into them, its views and indexes made after.
// No window and no message: a move that cannot be made is refused in words (Refusal), and nothing of it is
// written then.
namespace ShopMove
{

// A move refused, in the words the owner reads. Nothing of it was written, except where the shop has
// arrived on the server and only what follows failed (the settings file, the file's new name): the words
// say so then.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(QString text) : std::runtime_error(text.toStdString()), m_text(std::move(text)) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// How far a move has come, told again and again while it runs: the step in words ("copying the table
// CIRCULATE", the schema builder's steps, "checking the table CIRCULATE") and the rows `done` of `total`
// (each row counts twice: copied, then read back). Answers false to stop the move, which is then refused as
// cancelled. It must not use the database.
using Progress = std::function<bool(const QString& step, qint64 done, qint64 total)>;

// The shop's server as a counter's settings file names it: "host" or "host:port", the password of the
// login "SA", and the shop's certificate authority file the server is verified with (empty: none).
struct Server {
    QString name;
    QString password;
    QString databaseName = QStringLiteral("KZ4"); // the shop's database on the server
    QString authority;
    ServerNaming naming = {}; // where the name and the authority were given, as a refusal points to them

    ConnectionSettings settings() const
    {
        ConnectionSettings settings = ConnectionSettings::server(name, password);
        settings.databaseName = databaseName;
        settings.serverAuthority = authority;
        settings.naming = naming;
        return settings;
    }
};

// What a move to the server leaves in the shop's folder.
struct Moved {
    QString keptFile;     // the embedded database under its new name
    QString settingsFile; // the settings file, naming the server now
};

// The embedded database `file` into the empty shop database on the server; then the settings file beside
// the file (Quellbar.INI) pointed at the server (database type, server and password; its other lines kept;
// where it names no certificate authority and the server was verified with one, a copy of the authority's
// file beside it, ServerCA.pem, which it then names)
// and the file renamed beside it ("KZ4-moved-ddmmyyyy.db", with its log), as it was, so that no counter
// writes to it again. Refused where the file is missing, another connection has it open, it is damaged, no
// shop's or of another version than this program; where the server cannot be reached or its shop is not
// empty; where a value does not arrive as it left. A move that fails or is stopped on the way leaves the
// server's shop as empty as it was and the file as it was.
Moved toServer(const QString& file, const Server& server, const Progress& progress = {});

// The server's shop, as it stands when the move begins, into a new embedded database file (refused where
// the file exists already), readable by its owner only; the server's shop left as it is. Refused where the
// server's shop is of another version than this program, or a value does not arrive as it left.
void toFile(const Server& server, const QString& file, const Progress& progress = {});

// The name a file moved to the server is kept under: "<name>-moved-ddmmyyyy.<suffix>" beside it, the day
// the move's, "-2", "-3" ... after the date where that name is taken.
QString keptFileName(const QString& file);

} // namespace ShopMove
