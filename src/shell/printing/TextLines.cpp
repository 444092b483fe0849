#include "TextLines.h"

#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace
{
// A stretch of indexing: a few milliseconds of reading.
constexpr qint64 IndexStretch = 8 << 20;
// What a screenful is read in.
constexpr qint64 ScreenChunk = 32 << 10;
} // namespace

bool TextLines::open(const QString& path)
{
    m_file.close();
    m_starts.clear();
    m_count = 0;
    m_indexedTo = 0;
    m_indexedAll = true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_starts.push_back(0);
    m_count = 1;
    m_indexedAll = false;
    return true;
}

bool TextLines::indexMore()
{
    if (m_indexedAll)
        return false;
    if (!m_file.seek(m_indexedTo)) {
        m_indexedAll = true;
        return false;
    }
    QByteArray chunk(LineReader::DefaultChunk, Qt::Uninitialized);
    for (qint64 read = 0; read < IndexStretch;) {
        const qint64 got = m_file.read(chunk.data(), chunk.size());
        if (got <= 0) {
            m_indexedAll = true;
            return false;
        }
        const char* const begin = chunk.constData();
        const char* from = begin;
        const char* const end = begin + got;
        while (const void* found = std::memchr(from, '\n', size_t(end - from))) {
            from = static_cast<const char*>(found) + 1;
            if (m_count % Step == 0)
                m_starts.push_back(m_indexedTo + (from - begin));
            ++m_count;
        }
        m_indexedTo += got;
        read += got;
    }
    return true;
}

void TextLines::indexAll()
{
    while (indexMore()) {
    }
}

void TextLines::indexTo(qsizetype line)
{
    while (m_count <= line && indexMore()) {
    }
}

QStringList TextLines::read(qsizetype first, qsizetype number)
{
    QStringList lines;
    if (number <= 0)
        return lines;
    forEachBytesFrom(
        first,
        [&](qsizetype index, QByteArrayView bytes) {
            lines << QString::fromUtf8(bytes);
            return index + 1 < first + number;
        },
        ScreenChunk);
    return lines;
}

void TextLines::forEachFrom(qsizetype first, const Visitor& visit)
{
    forEachBytesFrom(first, [&visit](qsizetype index, QByteArrayView bytes) {
        return visit(index, QString::fromUtf8(bytes));
    });
}

void TextLines::forEachBytesFrom(qsizetype first, const BytesVisitor& visit, qint64 chunk)
{
    if (first < 0)
        return;
    indexTo(first);
    if (first >= m_count || !m_file.seek(m_starts[size_t(first / Step)]))
        return;
    LineReader reader(m_file, chunk > 0 ? chunk : LineReader::DefaultChunk);
    QByteArrayView bytes;
    for (qsizetype index = first - first % Step; reader.next(bytes); ++index) {
        if (index >= first && !visit(index, bytes))
            return;
    }
}
