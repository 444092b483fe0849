#pragma once

#include "Backend.h"
#include "Recordset.h"
#include "RowStream.h"
#include "SqliteColumns.h"

#include <QSqlQuery>

#include <functional>
#include <memory>

// Where a RowStream reads from: a forward-only query handing over its rows as they come, or, inside an
// open transaction on the server, the rows read beforehand (a second connection would not see the
// transaction's own changes).
struct RowStream::Source {
    ~Source();

    Backend backend = Backend::Sqlite;
    std::unique_ptr<QSqlQuery> query;
    QList<SqliteColumns::Kind> kinds;
    Recordset::Row row;
    bool buffered = false;
    Recordset rows;
    bool started = false;
    bool onRow = false;
    std::function<void()> release; // gives the stream's connection back
    std::function<void()> rowRead; // tells the connection a row was read (its watch may cancel)
};
