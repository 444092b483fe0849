#pragma once

#include <QString>

// Whether a statement changes nothing stored: a query (SELECT, WITH, VALUES, SHOW) that names no writing
// step, a setting of the session (SET), or the begin of a transaction. Such a statement may be run again
// when the connection dropped under it, since running it twice does what running it once does; any other
// statement may have been carried out by the server before the connection broke, and is never run again.
// Judged by the statement's words, erring towards "changes": a query that merely names a writing word
// (FOR UPDATE among them) counts as one that changes.
bool isReadOnlyStatement(const QString& sql);
