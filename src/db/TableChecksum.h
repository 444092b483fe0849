#pragma once

#include "MovedRow.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a moved table is proved by on both databases, by the same definition: its rows counted; for each
// column the sum over the rows of a hash of each value's text (MovedRow), a null apart from every text;
// and the sum over the rows of a hash of each row's values in their order, so that values that changed
// rows do not pass either. The sums do not depend on the order in which the rows are read.
class TableChecksum
{
public:
    explicit TableChecksum(int columns = 0);

    void add(const MovedRow& row);

    qint64 rows() const { return m_rows; }
    bool operator==(const TableChecksum& other) const = default;
    // How the other differs, in words, its columns named by `columns`: "13 rows, not 12", "the values of
    // the column FNAME", "the values' places in the rows"; empty where the two agree.
    QString difference(const TableChecksum& other, const QStringList& columns) const;
    // All the sums folded into one number (to print beside a benchmark's line).
    quint64 folded() const;

private:
    qint64 m_rows = 0;
    std::vector<quint64> m_columns;
    quint64 m_rowSum = 0;
};
