#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The soak's closing checks: each invariant the counters promise, with the number of rows or entries that
// break it, read from the database and the workers' logs (see SoakWorker.h for their lines).
namespace SoakChecks
{

struct Result {
    QString invariant;
    qint64 violations = 0;
};

QList<Result> check(Connection& connection, const QStringList& logFiles);

// The log entries that killed workers left between "P" and its "C" or "R": the saves whose fate only the
// database tells.
int pendingEntries(const QStringList& logFiles);

// The saves the logs report done ("C") that the database does not hold: a document without one of its
// discs for its member, a receipt without a row for its member and mode, a change whose receipt holds
// other money than the last change committed (or one left pending after it) took.
qint64 lostSaves(Connection& connection, const QStringList& logFiles);

} // namespace SoakChecks
