#pragma once

// Statements that run as long as a test needs, on both backends, for the tests of progress and cancel.

#include "Connection.h"

namespace LongStatements
{

// Counts to the bound number, each row made as the one before is handed over.
inline const QString CountTo = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i FROM n");
// The same rows sorted the other way: no row comes before all are made and sorted.
inline const QString CountToSorted =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "SELECT i FROM n ORDER BY i DESC");

} // namespace LongStatements
