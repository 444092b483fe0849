#pragma once

#include "ColumnDef.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class Connection;

// Rows written many at a time, in few statements: where the backend takes a column's values as one array
// (the server: Dialect::arrayInsert), a statement for up to MaxArrayRows rows with one value for each
// column; elsewhere INSERTs of many rows each, as many as keep a statement's values well inside the
// backend's limit. Rows are written as statements fill; flush() writes the rest. Every value stays a bound
// parameter.
class RowInsert
{
public:
    // Values of a statement of rows, at most.
    static constexpr int MaxValuesPerStatement = 6500;
    // Rows of a statement of rows, at most.
    static constexpr int MaxRowsPerStatement = 500;
    // Rows of a statement of arrays, at most.
    static constexpr int MaxArrayRows = 5000;

    // When a full statement goes to the database: at once, or with the next exchange or commit of the open
    // transaction (Connection::executeLater), costing the save no round trip of its own.
    enum class Sending { Now, WithNextExchange };

    // The table and its columns as the schema declares them (a constant table, its own columns).
    RowInsert(Connection& connection, QString table, QList<ColumnDef> columns, Sending sending = Sending::Now);
    RowInsert(const RowInsert&) = delete;
    RowInsert& operator=(const RowInsert&) = delete;

    // One row: a value for each column, in their order. Throws DbError when the statement it completes
    // fails.
    void add(const QVariantList& values);
    // Writes the rows added since the last statement. Throws DbError.
    void flush();

    // Called after each statement with the rows written so far (a long run shows its progress, and may
    // stop it by throwing).
    void setAfterStatement(std::function<void(qint64 written)> afterStatement)
    {
        m_afterStatement = std::move(afterStatement);
    }

    // Rows written so far.
    qint64 written() const { return m_written; }
    // Rows a full statement writes.
    int rowsPerStatement() const { return m_rowsPerStatement; }

private:
    QString rowsStatement(int rows) const;

    void send(const QString& sql, const QVariantList& values);

    Connection& m_connection;
    Sending m_sending;
    QString m_table;
    QList<ColumnDef> m_columns;
    QString m_arrayStatement;     // empty where the backend takes rows of values
    QList<QVariantList> m_arrays; // the values of each column waiting, as stored (arrays)
    QVariantList m_pending;       // the values of the rows waiting, row after row (rows of values)
    int m_rowsPerStatement = 1;
    QString m_fullStatement; // a full statement of rows, made once
    int m_pendingRows = 0;
    qint64 m_written = 0;
    std::function<void(qint64)> m_afterStatement;
};
