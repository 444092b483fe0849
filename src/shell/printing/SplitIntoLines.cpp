#include "SplitIntoLines.h"

#include "ProgramState.h"
#include "ReportText.h"

SplitLines splitLines(const QString& text, int width)
{
    using ReportText::left;
    using ReportText::length;

    SplitLines result;
    // The text as printed: a stored line break is the blank it prints as, also where a line may break.
    QString rest = ReportText::oneLine(text).trimmed();
    for (QString& line : result.lines) {
        if (rest.isEmpty())
            break;
        if (length(rest) <= width) {
            line = rest;
            rest.clear();
            break;
        }
        // The blank that ends the line must lie within the first `width` characters once these are
        // trimmed, so a blank standing exactly after them is not a break point.
        const QString head = left(rest, width).trimmed();
        const qsizetype blank = head.lastIndexOf(u' ');
        if (blank > 0) {
            line = rest.left(blank).trimmed();
            rest = rest.mid(blank + 1).trimmed();
        } else {
            const QString cut = left(rest, std::max(width, 1));
            line = cut.trimmed();
            rest = rest.mid(cut.size()).trimmed();
        }
    }
    result.rest = rest;
    return result;
}

void SplitIntoLines(QString& text, int width)
{
    const SplitLines split = splitLines(text, width);
    SplitLine1 = split.lines[0];
    SplitLine2 = split.lines[1];
    SplitLine3 = split.lines[2];
    SplitLine4 = split.lines[3];
    text = split.rest;
}
