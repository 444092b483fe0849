#pragma once

#include "Exchange.h"
#include "Recordset.h"

#include <QString>
#include <QVariantList>

// A code table's row of one code, read together with whether the table holds any row at all, in one
// exchange with the server: a code the table lacks is told apart from a table that is still empty.
struct CodeRow {
    Recordset row;           // the row of the code; empty where the table lacks it
    bool tableEmpty = false; // the table holds no row at all
};

namespace CodeRows
{

// The row statement's answer (every value bound) and the look at the table. The table's name is a constant
// of the caller's.
CodeRow read(Connection& connection, const QString& table, const QString& rowStatement,
             const QVariantList& params);

// Queues the look whether the table holds any row; its answer is read by held().
Exchange::Rows queueHeld(Exchange& exchange, const QString& table);
bool held(const Exchange::Rows& answer);

} // namespace CodeRows
