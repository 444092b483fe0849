#include "RowInsert.h"

#include "Connection.h"

#include <algorithm>

RowInsert::RowInsert(Connection& connection, QString table, QStringList columns)
    : m_connection(connection), m_table(std::move(table)), m_columns(std::move(columns))
{
    const int columnCount = std::max<int>(1, int(m_columns.size()));
    m_rowsPerStatement = std::clamp(MaxValuesPerStatement / columnCount, 1, MaxRowsPerStatement);
    m_fullStatement = statement(m_rowsPerStatement);
    m_pending.reserve(qsizetype(m_rowsPerStatement) * columnCount);
}

QString RowInsert::statement(int rows) const
{
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString group = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    QStringList groups;
    for (int i = 0; i < rows; ++i)
        groups << group;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1String(", ")), groups.join(QLatin1String(", ")));
}

void RowInsert::add(const QVariantList& values)
{
    Q_ASSERT(values.size() == m_columns.size());
    m_pending += values;
    if (++m_pendingRows == m_rowsPerStatement)
        flush();
}

void RowInsert::flush()
{
    if (m_pendingRows == 0)
        return;
    const int rows = m_pendingRows;
    m_connection.execute(rows == m_rowsPerStatement ? m_fullStatement : statement(rows), m_pending);
    m_pending.clear();
    m_pendingRows = 0;
    m_written += rows;
    if (m_afterStatement)
        m_afterStatement(m_written);
}
