#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Connection;

// Rows written by INSERT statements of many rows each: the columns are named once per statement, and a
// statement holds as many rows as keep its bound values well inside both backends' limit, so that
// thousands of rows cost a few statements. Rows are written as statements fill; flush() writes the rest.
// Every value stays a bound parameter.
class RowInsert
{
public:
    // Bound values per statement, at most.
    static constexpr int MaxValuesPerStatement = 6500;
    // Rows per statement, at most.
    static constexpr int MaxRowsPerStatement = 500;

    // The table and columns are constants of the caller.
    RowInsert(Connection& connection, QString table, QStringList columns);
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
    int rowsPerStatement() const { return m_rowsPerStatement; }

private:
    QString statement(int rows) const;

    Connection& m_connection;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement = 1;
    QString m_fullStatement; // the text of a full statement, made once
    QVariantList m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
    std::function<void(qint64)> m_afterStatement;
};
