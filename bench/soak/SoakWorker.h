#pragma once

#include "Connection.h"

#include <QString>

// One counter of the soak: a process that does a number of operations on the shared database through the
// save classes the windows use, and logs each document and receipt it commits. The log goes to standard
// output, a pipe to the soak, which keeps each worker's log in a file of its own: a save is logged done
// there before the worker goes on, as a receipt is printed, whatever then happens to the worker, its
// database or the disk.
//
// The log has one line per event, written and flushed as it happens:
//   "P DOC <number> <member> <disc> <disc> ..."  a document about to be committed
//   "P REC <number> <mode> <member> <paise>"     a receipt about to be committed (paise paid on it); the
//                                                number is "-" when the save commits by itself and tells
//                                                its number only afterwards
//   "P CHG <number> <paise>"                     a change of a receipt of this worker about to be committed
//                                                (paise paid on it afterwards)
//   "O <document> <category> <disc> <paise>"     the pending entry pays the item this much beyond what is
//                                                open on it, on purpose
//   "C <number>"                                 the pending entry above was committed
//   "R"                                          the pending entry above was refused (for a full disk
//                                                among others), or cut by a dropped connection: nothing
//                                                was kept
// A worker killed between "P" and "C" leaves a pending entry that the database may or may not hold.
namespace SoakWorker
{

struct Options {
    ConnectionSettings database;
    int operations = 1000;
    bool sharedPool = false; // draw discs and members from the small pool every shared worker uses
    quint32 seed = 1;
};

// The operations a worker draws from.
enum Operation { Issue, Return, Advance, Balance, BalanceChange, ReturnChange, OperationCount };
inline constexpr const char* OperationNames[OperationCount] = {"issue",   "return",         "advance",
                                                               "balance", "balance-change", "return-change"};

// What the workers did. Each worker prints one line per operation on standard output, between the lines
// of its log, as it ends: "op saved <operation>", "op refused <operation>", "op full", "op lost" or
// "op error"; the parent counts them, so the work of a worker it kills is counted too.
struct Tally {
    int saved[OperationCount] = {};
    int refused[OperationCount] = {}; // a correct refusal: the disc was taken or the loan returned meanwhile,
                                      // the member's balance or the receipt changed at another counter, the
                                      // member or employee gone
    int full = 0;                     // refused for a full disk, in its words: nothing of the save was kept
    int lost = 0;   // cut by a server connection that was dropped: nothing of the save was kept
    int errors = 0; // another database error that rolled the save back

    // Counts an operation line; false when the line is not one (a line of the log).
    bool count(const QByteArray& line);
    int savedInAll() const;
};
// The user name the soak's saves are booked under.
inline const QString User = QStringLiteral("SOAK");

// The shared pool: the first 20 discs that are not suspended and the first 10 members who may borrow, in code
// order.
QStringList poolDiscs(Connection& connection);
QStringList poolMembers(Connection& connection);

// Runs the operations, printing a line after each one (see Tally).
void run(const Options& options);

} // namespace SoakWorker
