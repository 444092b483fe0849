/*
 * Cuts lines out of one buffer, which fill() compacts and tops up from the device whenever the
 * bytes left hold no "\n". m_pos marks the first byte not yet handed out. Once the device has no
 * more, the remaining bytes, even none, are given out as the last line and m_last stops further
 * calls.
 */
#include "LineReader.h"

#include <QIODevice>

#include <algorithm>

LineReader::LineReader(QIODevice& device, qint64 chunk)
    : m_device(device), m_chunk(std::max<qint64>(chunk, 1))
{
}

// Drops what has been read and appends the next chunk of the device; false when nothing more came.
bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + m_chunk);
    const qint64 got = m_device.read(m_buffer.data() + kept, m_chunk);
    // A failed read returns -1; it adds nothing and ends the reading just as the end of the device
    // does.
    m_buffer.resize(kept + std::max<qint64>(got, 0));
    if (got <= 0)
        m_atEnd = true;
    return got > 0;
}

bool LineReader::next(QByteArrayView& line)
{
    if (m_last)
        return false;
    qsizetype searchFrom = m_pos;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', searchFrom);
        if (end >= 0) {
            // For an empty line `end` equals m_pos, and the first test then keeps at() from
            // looking before the line, which would be index -1 at the buffer's start.
            const qsizetype length =
                end > m_pos && m_buffer.at(end - 1) == '\r' ? end - 1 - m_pos : end - m_pos;
            line = QByteArrayView(m_buffer).sliced(m_pos, length);
            m_pos = end + 1;
            return true;
        }
        searchFrom = m_buffer.size() - m_pos; // where the unsearched bytes begin once the buffer is compacted
        if (!fill()) {
            line = QByteArrayView(m_buffer).sliced(m_pos);
            m_pos = m_buffer.size();
            m_last = true;
            return true;
        }
    }
}

bool LineReader::next(QByteArray& line)
{
    QByteArrayView bytes;
    if (!next(bytes))
        return false;
    line = bytes.toByteArray();
    return true;
}

bool LineReader::next(QString& line)
{
    QByteArrayView bytes;
    if (!next(bytes))
        return false;
    line = QString::fromUtf8(bytes);
    return true;
}
