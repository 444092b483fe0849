#pragma once

#include "MovedRow.h"
#include "ShopTables.h"

#include <QByteArray>

#include <functional>

struct pg_conn;

// A shop's tables on the server through its bulk copy (COPY ... TO STDOUT, COPY ... FROM STDIN) in COPY's
// text form, on a session's own client library handle (DriverHandles::postgres), in the transaction open
// on it, as a move between the two databases reads and writes them (MovedRow). Failures throw DbError;
// one of the session itself (the server dropped it, or it was opened anew and holds the transaction no
// longer) as DbError::connectionLost().
namespace PostgresShopRows
{

// Every row of the table, its columns in their order, each handed to `row` in turn. What `row` throws
// ends the reading (the rest of the copy is cancelled and read to its end).
void read(pg_conn* session, const ShopTable& table, const std::function<void(const MovedRow&)>& row);

// One value in COPY's text form, added to `line`: a null as \N, a backslash, tab, line feed and carriage
// return of a text escaped by a backslash, every other byte as it is.
void appendCopyText(QByteArray& line, const std::optional<QByteArrayView>& value);

} // namespace PostgresShopRows

// A transaction of the session that only reads, for the lifetime of the object: each of its reads sees the
// database as it stood at the first, whatever other sessions commit meanwhile. Begun and ended on the
// client library's handle: a connection's own statements on the session run inside it as statements
// outside a transaction of the connection's. Throws DbError where it cannot begin.
class PostgresSnapshot
{
public:
    explicit PostgresSnapshot(pg_conn* session);
    ~PostgresSnapshot();
    PostgresSnapshot(const PostgresSnapshot&) = delete;
    PostgresSnapshot& operator=(const PostgresSnapshot&) = delete;

private:
    pg_conn* m_session;
};

// Rows written into a table of the server by one COPY ... FROM STDIN, sent a megabyte at a time. The
// server checks each value against its column (its type and width) and refuses the whole copy for one that
// does not fit: finish() throws then.
class PostgresRowWriter final : public MovedRowSink
{
public:
    // Starts the copy into the table's columns, in the order of the rows' values.
    PostgresRowWriter(pg_conn* session, const ShopTable& table);
    // A copy not finished is abandoned (and the transaction with it).
    ~PostgresRowWriter();
    PostgresRowWriter(const PostgresRowWriter&) = delete;
    PostgresRowWriter& operator=(const PostgresRowWriter&) = delete;

    void add(const MovedRow& row) override;
    // Sends the rest and ends the copy; throws DbError for a value the server refused.
    void finish() override;

private:
    void send();

    pg_conn* m_session;
    QByteArray m_buffer;
    bool m_open = false;
};
