#pragma once

#include "Backend.h"
#include "PostgresRow.h"
#include "Recordset.h"
#include "RowStream.h"
#include "ServerStream.h"
#include "SqliteStatement.h"

#include <functional>
#include <memory>

// Where a RowStream reads from: on the embedded database a statement stepped directly (its values read
// from the library as they are asked for); on the server a statement handing over its rows as they come,
// through the client library (ServerStream), or, inside an open transaction, the rows read beforehand (a
// second connection would not see the transaction's own changes).
struct RowStream::Source {
    ~Source();

    Backend backend = Backend::Sqlite;
    std::unique_ptr<SqliteStatement> statement;
    bool firstStepped = false; // the statement ran to its first row when the stream opened
    bool firstIsRow = false;
    std::unique_ptr<ServerStream> server; // the server's rows, read through the client library
    // The server's values of the current row, each converted once, when first read.
    mutable Recordset::Row row;
    mutable QList<bool> read;
    // The same row as the client library holds it, for the reads that need no QVariant.
    PostgresRow serverRow;
    bool onServerRow = false;
    // Per column: the UTF-8 text of a value that is not handed over as it is (RowStream::utf8).
    mutable QList<QByteArray> utf8;
    bool buffered = false;
    Recordset rows;
    bool started = false;
    bool onRow = false;
    std::function<void()> release; // gives the stream's connection back
    std::function<void()> rowRead; // tells the connection a row was read (its watch may cancel)
};
