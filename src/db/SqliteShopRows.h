#pragma once

#include "MovedRow.h"
#include "ShopTables.h"

#include <QByteArray>

#include <functional>
#include <memory>

struct sqlite3;
class SqliteStatement;

// A shop's tables on the embedded database's own handle, as a move between the two databases reads and
// writes them (MovedRow), in whatever transaction is open on the handle. Failures throw DbError.
namespace SqliteShopRows
{

// A new database file about to take a whole shop in one transaction: it keeps the rollback journal
// instead of the write-ahead log (a new file's pages need no journal, where the log would hold every one of
// them a second time) and syncs nothing (the file is synced whole before it takes its name). Run before the
// transaction, on the file's only connection.
void prepareNewFile(sqlite3* handle);
// After the transaction: the file back to the write-ahead log the program keeps its database in.
void finishNewFile(sqlite3* handle);

// The table's rows, counted.
qint64 count(sqlite3* handle, const ShopTable& table);
// Every row of the table, its columns in their order, each handed to `row` in turn (the rows in the order
// the table holds them). What `row` throws ends the reading.
void read(sqlite3* handle, const ShopTable& table, const std::function<void(const MovedRow&)>& row);

} // namespace SqliteShopRows

// Rows written into a table of the embedded database, many to an INSERT prepared once (as many as
// RowInsert puts into one), each value bound as the program stores it: texts as they are, amounts as
// numbers, dates and times as "yyyy-MM-dd HH:mm:ss" text (a date at midnight).
class SqliteRowWriter final : public MovedRowSink
{
public:
    // The table and the columns to write, in the order of the rows' values.
    SqliteRowWriter(sqlite3* handle, ShopTable table);
    ~SqliteRowWriter();
    SqliteRowWriter(const SqliteRowWriter&) = delete;
    SqliteRowWriter& operator=(const SqliteRowWriter&) = delete;

    void add(const MovedRow& row) override;
    // Writes the rows still waiting.
    void finish() override;

private:
    QString statementFor(int rows) const;
    void write(SqliteStatement& statement, int rows);

    sqlite3* m_handle;
    ShopTable m_table;
    int m_rowsPerStatement = 1;
    std::unique_ptr<SqliteStatement> m_full;
    // The values of the rows waiting: each value's bytes in one buffer, by offset and length (-1: null).
    QByteArray m_bytes;
    struct Span {
        qsizetype offset = 0;
        qsizetype length = -1;
    };
    std::vector<Span> m_values;
    int m_waiting = 0;
};
