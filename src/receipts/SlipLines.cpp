/*
 * Prepares stored texts for the printer's character set and breaks them into lines of a given
 * width.
 */
#include "SlipLines.h"

#include "ReportText.h"

#include <algorithm>

namespace SlipLines
{

using ReportText::blanks;
using ReportText::length;

QString shown(const QString& text, PrinterCodePage page)
{
    return PrinterCodePages::printed(ReportText::oneLine(text), page);
}

QStringList wrapped(const QString& label, const QString& text, int width)
{
    // Held to half the width so that following lines keep room for text and the loop ends.
    const int indent = std::min(length(label), width / 2);
    QStringList lines;
    QString current = label;
    bool empty = true; // no word on the current line yet
    for (QString word : ReportText::oneLine(text).split(u' ', Qt::SkipEmptyParts)) {
        for (;;) {
            const int room = width - length(current) - (empty ? 0 : 1);
            if (length(word) <= room) {
                current += (empty ? QString() : QStringLiteral(" ")) + word;
                empty = false;
                break;
            }
            // With width 32 and a label of 10, a word of 30 letters leaves 22 here and 8 on the
            // next line.
            if (empty && room > 0) {
                // A word longer than a whole line: as much of it as the line holds.
                lines << current + ReportText::left(word, room);
                word = ReportText::right(word, length(word) - room);
            } else {
                lines << current;
            }
            current = blanks(indent);
            empty = true;
        }
    }
    // An empty text still gives one line, the label alone.
    if (!empty || lines.isEmpty())
        lines << current;
    return lines;
}

} // namespace SlipLines
