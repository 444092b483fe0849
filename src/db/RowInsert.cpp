/*
 * Gathers rows and sends them as bulk INSERTs in one of two forms, fixed at construction: one
 * array per column, or one group of placeholders per row. add() buffers a row and calls flush()
 * when the count reaches m_rowsPerStatement; flush() passes the batch to send(), which executes or
 * queues it. Nothing is flushed on destruction, so the caller must call flush() after the last
 * add().
 */
#include "RowInsert.h"

#include "Connection.h"
#include "SqlValue.h"

#include <algorithm>

RowInsert::RowInsert(Connection& connection, QString table, QList<ColumnDef> columns, Sending sending)
    : m_connection(connection), m_sending(sending), m_table(std::move(table)), m_columns(std::move(columns))
{
    m_arrayStatement = m_connection.dialect().arrayInsert(m_table, m_columns);
    if (!m_arrayStatement.isEmpty()) {
        m_rowsPerStatement = MaxArrayRows;
        m_arrays.resize(m_columns.size());
        for (QVariantList& values : m_arrays)
            values.reserve(m_rowsPerStatement);
        return;
    }
    // At least 1, so that an empty column list does not divide by zero. 20 columns give 6500 / 20
    // = 325 rows a statement; 10 columns give 650, held to 500.
    const int columnCount = std::max<int>(1, int(m_columns.size()));
    m_rowsPerStatement = std::clamp(MaxValuesPerStatement / columnCount, 1, MaxRowsPerStatement);
    m_fullStatement = rowsStatement(m_rowsPerStatement);
    m_pending.reserve(qsizetype(m_rowsPerStatement) * columnCount);
}

QString RowInsert::rowsStatement(int rows) const
{
    QStringList names;
    QStringList marks;
    for (const ColumnDef& column : m_columns) {
        names << column.name;
        marks << QStringLiteral("?");
    }
    const QString group = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    QStringList groups;
    for (int i = 0; i < rows; ++i)
        groups << group;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, names.join(QLatin1String(", ")), groups.join(QLatin1String(", ")));
}

void RowInsert::add(const QVariantList& values)
{
    Q_ASSERT(values.size() == m_columns.size());
    if (m_arrayStatement.isEmpty()) {
        m_pending += values;
    } else {
        const Backend backend = m_connection.backend();
        for (qsizetype c = 0; c < m_arrays.size(); ++c)
            m_arrays[c] << SqlValue::toParameter(values.at(c), backend);
    }
    if (++m_pendingRows == m_rowsPerStatement)
        flush();
}

void RowInsert::send(const QString& sql, const QVariantList& values)
{
    if (m_sending == Sending::Now)
        m_connection.execute(sql, values);
    else
        m_connection.executeLater(sql, values);
}

void RowInsert::flush()
{
    if (m_pendingRows == 0)
        return;
    const int rows = m_pendingRows;
    if (m_arrayStatement.isEmpty()) {
        // The placeholders must match the values in number, so a short last batch gets its own
        // statement: 700 rows of 20 columns go as 325, 325 and 50.
        send(rows == m_rowsPerStatement ? m_fullStatement : rowsStatement(rows), m_pending);
        m_pending.clear();
    } else {
        QVariantList arrays;
        for (QVariantList& values : m_arrays) {
            arrays << m_connection.dialect().arrayOf(values);
            values.clear();
        }
        send(m_arrayStatement, arrays);
    }
    m_pendingRows = 0;
    m_written += rows;
    // Called last, with the buffers empty and the counts up to date, so a callback that throws
    // leaves no sent rows waiting to go again.
    if (m_afterStatement)
        m_afterStatement(m_written);
}
