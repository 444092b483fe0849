#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The lines of a text file, found by their offsets in one streaming pass and read from the file when they
// are asked for: a file of any size costs its line offsets, never its whole text. Lines end as LineReader
// ends them. The file is kept open, so it can still be read after it has been deleted.
class TextLines
{
public:
    TextLines() = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Indexes the file; false (and no lines) when it cannot be read.
    bool open(const QString& path);

    // The number of lines: one more than the number of "\n" in the file, 0 when none is open.
    qsizetype count() const { return m_starts.empty() ? 0 : qsizetype(m_starts.size()) - 1; }

    // Up to `number` lines from `first` on, fewer at the end of the file.
    QStringList read(qsizetype first, qsizetype number) const;

    // Calls `visit(index, text)` for each line from `first` on, read in one pass, until it answers false or
    // the lines end.
    using Visitor = std::function<bool(qsizetype index, const QString& text)>;
    void forEachFrom(qsizetype first, const Visitor& visit) const;
    // The same with each line's UTF-8 bytes, valid only during the call.
    using BytesVisitor = std::function<bool(qsizetype index, QByteArrayView bytes)>;
    void forEachBytesFrom(qsizetype first, const BytesVisitor& visit) const;

private:
    bool seekToLine(qsizetype index) const;

    mutable QFile m_file;
    // Where each line starts, then one past the end of the file as if a "\n" followed it.
    std::vector<qint64> m_starts;
};
