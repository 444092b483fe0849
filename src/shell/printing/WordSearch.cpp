#include "WordSearch.h"

#include "TextLines.h"

namespace WordSearch
{

qsizetype findIn(const QString& line, const QString& word, qsizetype from)
{
    if (word.isEmpty())
        return -1;
    QString text = line;
    text.replace(QChar::Nbsp, u' ');
    for (qsizetype at = from; at >= 0 && at <= text.size();) {
        const qsizetype hit = text.indexOf(word, at, Qt::CaseInsensitive);
        if (hit < 0)
            return -1;
        const qsizetype end = hit + word.size();
        const bool joinedBefore = hit > 0 && text.at(hit - 1).isLetterOrNumber();
        const bool joinedAfter = end < text.size() && text.at(end).isLetterOrNumber();
        if (!joinedBefore && !joinedAfter)
            return hit;
        at = hit + 1;
    }
    return -1;
}

std::optional<TextPlace> find(const TextLines& lines, const QString& word, TextPlace from)
{
    std::optional<TextPlace> found;
    lines.forEachFrom(from.line, [&](qsizetype index, const QString& text) {
        const qsizetype hit = findIn(text, word, index == from.line ? from.column : 0);
        if (hit >= 0)
            found = TextPlace{index, hit};
        return !found;
    });
    return found;
}

} // namespace WordSearch
