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

} // namespace SoakChecks
