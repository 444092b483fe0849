/*
 * Indexes a file by scanning it in chunks for "\n" and keeping only line offsets, then seeks to a
 * line's offset and lets LineReader decode from there. Reads share the one open file and its
 * position, so each starts with its own seek. open() must succeed first; until then there are no
 * lines to seek to.
 */
#include "TextLines.h"

#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr qint64 ChunkSize = LineReader::DefaultChunk;
}

bool TextLines::open(const QString& path)
{
    m_starts.clear();
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;

    std::vector<qint64> starts{0};
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const qint64 got = m_file.read(chunk.data(), ChunkSize);
        if (got < 0) {
            m_file.close();
            return false;
        }
        if (got == 0)
            break;
        const char* from = chunk.constData();
        const char* const end = from + got;
        while (const void* found = std::memchr(from, '\n', size_t(end - from))) {
            const char* newline = static_cast<const char*>(found);
            // `offset` is where this chunk begins in the file, so the sum is the file position
            // just after the "\n".
            starts.push_back(offset + (newline - chunk.constData()) + 1);
            from = newline + 1;
        }
        offset += got;
    }
    // For "a\nb" the starts are 0 and 2, and this adds 4: two lines, each ending where the next
    // entry begins. An empty file gives 0 and 1, one empty line.
    starts.push_back(offset + 1);
    // Stored only now, so a read that failed halfway leaves count() at 0.
    m_starts = std::move(starts);
    return true;
}

bool TextLines::seekToLine(qsizetype index) const
{
    // An index equal to count() is refused too, as the last entry of m_starts is an end and not a
    // line.
    return index >= 0 && index < count() && m_file.seek(m_starts[size_t(index)]);
}

QStringList TextLines::read(qsizetype first, qsizetype number) const
{
    QStringList lines;
    if (number <= 0 || !seekToLine(first))
        return lines;
    // The lines' own bytes are read, not a whole chunk: a screenful is a few kilobytes.
    const qsizetype end = std::min(first + number, count());
    LineReader reader(m_file, m_starts[size_t(end)] - m_starts[size_t(first)]);
    QString text;
    // The line count is checked first, so nothing past the requested range is returned even if the
    // reader could go on.
    while (lines.size() < end - first && reader.next(text))
        lines << text;
    return lines;
}

void TextLines::forEachFrom(qsizetype first, const Visitor& visit) const
{
    forEachBytesFrom(first, [&visit](qsizetype index, QByteArrayView bytes) {
        return visit(index, QString::fromUtf8(bytes));
    });
}

void TextLines::forEachBytesFrom(qsizetype first, const BytesVisitor& visit) const
{
    if (!seekToLine(first))
        return;
    LineReader reader(m_file);
    QByteArrayView bytes;
    for (qsizetype index = first; reader.next(bytes); ++index) {
        if (!visit(index, bytes))
            return;
    }
}
