#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

// Reads a text file line by line from where the device stands, holding one buffer and the current line
// only. A line ends at "\n", and a "\r" right before it belongs to the ending; the text after the last
// "\n" is the last line, empty when the file ends with one (so an empty file has one empty line).
class LineReader
{
public:
    // Reads the device `chunk` bytes at a time (more only for a longer line).
    static constexpr qint64 DefaultChunk = 1 << 20;
    explicit LineReader(QIODevice& device, qint64 chunk = DefaultChunk);

    // The next line's UTF-8 text, valid until the next call; false after the last line or when the device
    // fails.
    bool next(QByteArrayView& line);
    bool next(QByteArray& line);
    // The next line as text.
    bool next(QString& line);
    // Whether the line just read was the last one (no "\n" after it).
    bool wasLast() const { return m_last; }

private:
    bool fill();

    QIODevice& m_device;
    qint64 m_chunk;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_last = false;
};
