#pragma once

#include "Backend.h"
#include "ServerNaming.h"

#include <QByteArray>
#include <QString>

#include <exception>

class QSqlError;

// The error numbers the screens branch on, as the classic data-access layer reported them.
namespace DbErrorNumber
{
constexpr long AuthenticationFailed = -2147217843; // the login was refused
constexpr long GeneralFailure = -2147467259;       // cannot connect, or an unspecified failure
constexpr long StatementError = -2147217900;     // error in the statement text (unknown name, syntax, exists)
constexpr long DataTruncated = -2147217833;      // a value is longer or larger than its column
constexpr long IntegrityViolation = -2147217873; // a unique index refused a duplicate
constexpr long LockTimeout = -2147217871; // another workstation held a lock longer than the wait allows
constexpr long Cancelled = -2147217842;   // the operator cancelled the work
constexpr long DiskFull = -2147024784;    // the disk holding the database has no room for the save
constexpr long ReadOnly = -2147024891;    // the database may be read but not written
// Errors of the in-memory recordset, numbered as the classic recordset numbered them.
constexpr long InvalidArgument = 3001; // a position out of range
constexpr long NoCurrentRecord = 3021; // BOF or EOF, or the current record has been deleted
constexpr long ItemNotFound = 3265;    // no field of that name or index
} // namespace DbErrorNumber

class DbError : public std::exception
{
public:
    // What failed: the statement, or the connection to the server under it. A connection that failed
    // carries the number of a general failure, as one that cannot be opened at start-up does. A server
    // that the shop's certificate authority does not vouch for (ServerUnverified) is refused before
    // anything is sent to it, as is any server where the authority's file cannot be read.
    // A commit whose answer the line lost, and which the server could not be asked about in time, is
    // CommitNotKnown: stored or not, no one can yet tell.
    enum class Cause { Statement, ConnectionLost, ServerUnreachable, ServerUnverified, CommitNotKnown };

    DbError(long number, QString text, Cause cause = Cause::Statement);

    long number() const { return m_number; }
    const QString& text() const { return m_text; }
    Cause cause() const { return m_cause; }
    // The driver's own words where the text is the program's (a server that cannot be reached: why not,
    // naming the server), else empty: for a log, never for a window.
    const QString& driverText() const { return m_driverText; }
    const char* what() const noexcept override { return m_what.constData(); }

    // Number, two blanks and text: the shape start-up and save handlers show.
    QString numberAndText() const;

    // The text of a failure the driver gave no words for (the classic layer's words for it).
    static inline const QString UnspecifiedText = QStringLiteral("Unspecified error");
    // The text of a LockTimeout, as the windows show it.
    static inline const QString LockTimeoutText =
        QStringLiteral("The database is busy at another counter. Nothing was saved; please try again.");
    // The text of a DiskFull, in the same words.
    static inline const QString DiskFullText = QStringLiteral(
        "The disk holding the database is full. Nothing was saved; free some space and try again.");
    // The text of a ReadOnly, in the same words.
    static inline const QString ReadOnlyText =
        QStringLiteral("The database cannot be written (it is read-only). Nothing was saved; make it "
                       "writable and try again.");
    // The connection to the server broke under a statement, or cannot be opened again: as a read or a
    // report tells it, and as a save does (nothing of a transaction survives its connection).
    static inline const QString ConnectionLostText =
        QStringLiteral("The connection to the database server was lost. Please try again.");
    static inline const QString ServerUnreachableText =
        QStringLiteral("The database server cannot be reached. Please try again.");
    static inline const QString ConnectionLostSaveText = QStringLiteral(
        "The connection to the database server was lost. Nothing was saved; please try again.");
    static inline const QString ServerUnreachableSaveText =
        QStringLiteral("The database server cannot be reached. Nothing was saved; please try again.");
    // The save's commit was sent, the line dropped before its answer came, and the server could not be
    // reached again to ask whether it is stored.
    static inline const QString CommitNotKnownText = QStringLiteral(
        "The connection to the database server was lost as the save was being stored, and the server "
        "cannot be asked yet whether it was stored. Look it up once the server answers, before saving it "
        "again.");
    static DbError cancelled();
    static DbError connectionLost();
    static DbError serverUnreachable(const QString& driverText = QString());
    // The server, "host:port", refused because the certificate authority file did not vouch for it: the
    // driver's words (driverText) say why (no encrypted connection, a certificate the authority did not
    // sign, one made out to another name).
    // The message points to where the server and the authority were named (`naming`).
    static DbError serverUnverified(const QString& server, const QString& authorityFile,
                                    const QString& driverText, const ServerNaming& naming = {});
    // The certificate authority file cannot be read (the reason: the file system's words, or the
    // driver's), so no server can be verified with it.
    static DbError authorityUnreadable(const QString& server, const QString& authorityFile,
                                       const QString& reason, const ServerNaming& naming = {});
    // Whether the driver's words of a session that would not open tell of the verification of the
    // server: no encrypted connection offered, its certificate refused, or the authority's file unread.
    static bool toldOfVerification(const QString& driverText);
    static DbError commitNotKnown();
    // The same failure told as the refusal of a save: its words when it is one a save is refused for in
    // words (another counter's lock, a full disk, a database that cannot be written, the server's
    // connection), else an empty text.
    QString saveRefusalText() const;
    // The same failure, told as a save tells it (a connection's failure; any other stays as it is).
    DbError inSave() const;

    // Classifies a driver error into one of the numbers above.
    static DbError fromSqlError(const QSqlError& error, Backend backend, bool connecting = false);
    // Classifies the server's refusal of a statement: its state code and its message.
    static DbError fromServer(const QString& sqlState, const QString& message, bool connecting = false);

private:
    long m_number;
    QString m_text;
    Cause m_cause;
    QString m_driverText;
    QByteArray m_what;
};
