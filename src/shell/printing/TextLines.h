#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The lines of a text file, read from the file when they are asked for: a file of any size costs a small
// index of where every 64th line starts, never its text. The index is built in one streaming pass, a
// stretch at a time (indexMore) or as far as a line that is asked for. Lines end as LineReader ends them.
// The file is kept open, so it can still be read after it has been deleted.
class TextLines
{
public:
    TextLines() = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Opens the file and indexes nothing yet; false (and no lines) when it cannot be read.
    bool open(const QString& path);

    // Indexes the next stretch of the file; false once the whole file is indexed.
    bool indexMore();
    void indexAll();
    bool indexed() const { return m_indexedAll; }
    // Indexes until the line's start is known or the file ends.
    void indexTo(qsizetype line);

    // The lines found so far: one more than the number of "\n" indexed, and so the number of lines of
    // the file once it is indexed (an empty file has one empty line); 0 when none is open.
    qsizetype count() const { return m_count; }

    // Up to `number` lines from `first` on, fewer at the end of the file.
    QStringList read(qsizetype first, qsizetype number);

    // Calls `visit(index, text)` for each line from `first` on, read in one pass, until it answers false or
    // the lines end.
    using Visitor = std::function<bool(qsizetype index, const QString& text)>;
    void forEachFrom(qsizetype first, const Visitor& visit);
    // The same with each line's UTF-8 bytes, valid only during the call.
    using BytesVisitor = std::function<bool(qsizetype index, QByteArrayView bytes)>;
    void forEachBytesFrom(qsizetype first, const BytesVisitor& visit, qint64 chunk = 0);

private:
    static constexpr qsizetype Step = 64;

    QFile m_file;
    std::vector<qint64> m_starts; // where the lines 0, Step, 2 * Step ... start
    qsizetype m_count = 0;
    qint64 m_indexedTo = 0; // the bytes indexed so far
    bool m_indexedAll = true;
};
