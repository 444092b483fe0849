/*
 * Streams the lines through AtomicFile, converting each on its way, so the whole text is never
 * held in memory.
 */
#include "SavedText.h"

#include "AtomicFile.h"
#include "TextLines.h"

#include <QIODevice>

namespace SavedText
{

namespace
{
// A line as the box gives its text back.
QString plain(QString line)
{
    for (QChar& c : line) {
        switch (c.unicode()) {
        case QChar::Nbsp:
            c = u' ';
            break;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    // This comes after the loop so that separators turned into "\n" also become CR LF.
    return line.replace(u'\n', QStringLiteral("\r\n"));
}
} // namespace

bool write(const TextLines& lines, const QString& path)
{
    return AtomicFile::write(path, [&lines](QIODevice& device) {
        bool written = true;
        lines.forEachFrom(0, [&](qsizetype index, const QString& text) {
            // The line end goes before each line but the first, so none is added after the last.
            const QByteArray bytes =
                (index > 0 ? QStringLiteral("\r\n") : QString()).toUtf8() + plain(text).toUtf8();
            // A short write stops the pass and makes the whole save fail.
            written = device.write(bytes) == bytes.size();
            return written;
        });
        return written;
    });
}

} // namespace SavedText
