#include "TableChecksum.h"

#include <cstring>

namespace
{

// The finaliser of splitmix64: every bit of the input moves about half the bits of the output.
quint64 mix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

constexpr quint64 NullHash = 0x6e756c6c6e756c6cULL;

// A text's bytes, eight at a time, its length in the seed: no two texts of different lengths are read
// alike, and a text differs from a null by construction of the seed.
quint64 hashOf(QByteArrayView bytes)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    quint64 h = mix(0x9e3779b97f4a7c15ULL + quint64(left));
    while (left >= 8) {
        quint64 word = 0;
        std::memcpy(&word, at, 8);
        h = mix(h ^ word);
        at += 8;
        left -= 8;
    }
    quint64 tail = 0;
    if (left > 0)
        std::memcpy(&tail, at, size_t(left));
    return mix(h ^ tail ^ 0x5555555555555555ULL);
}

} // namespace

TableChecksum::TableChecksum(int columns) : m_columns(size_t(columns), 0) {}

void TableChecksum::add(const MovedRow& row)
{
    quint64 rowHash = 0;
    const size_t columns = std::min(row.size(), m_columns.size());
    for (size_t c = 0; c < columns; ++c) {
        const quint64 h = row[c] ? hashOf(*row[c]) : NullHash;
        m_columns[c] += h;
        rowHash = mix(rowHash ^ h);
    }
    m_rowSum += rowHash;
    ++m_rows;
}

QString TableChecksum::difference(const TableChecksum& other, const QStringList& columns) const
{
    if (other.m_rows != m_rows)
        return QStringLiteral("%1 rows, not %2").arg(other.m_rows).arg(m_rows);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c >= other.m_columns.size() || other.m_columns[c] != m_columns[c])
            return QStringLiteral("the values of the column %1").arg(columns.value(qsizetype(c)));
    }
    if (other.m_rowSum != m_rowSum)
        return QStringLiteral("the values' places in the rows");
    return QString();
}

quint64 TableChecksum::folded() const
{
    quint64 all = mix(quint64(m_rows));
    for (const quint64 column : m_columns)
        all = mix(all ^ column);
    return mix(all ^ m_rowSum);
}
