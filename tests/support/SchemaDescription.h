#pragma once

#include "Connection.h"

#include <QString>

// What a database's schema is, read back from its catalogue as a stable text that reads the same on both
// backends: each table (in name order) with its columns (in name order: an upgrade adds a column at the end
// of its table, a new shop has it in its place) and their declared types, each
// index (in name order) with its table, uniqueness, key columns (with DESC where descending; null placement
// is the backend's own) and the condition of a partial index (in a normalised form: lower case without
// blanks, parentheses or the server's casts), and each view with its columns.
//
// The recorded schema of each version (tests/shell/schema/<version>.schema) is this text of a database
// the builder made; tst_schemarecord holds the builder to it.
QString describeSchema(Connection& connection);

// The lines of one description that the other lacks, each marked "-" (only in the first) or "+" (only in the
// second); empty when they are the same.
QString schemaDifference(const QString& first, const QString& second);
