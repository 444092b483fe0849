/*
 * Finds a word as a whole word in the lines of a text, from a given place on. find walks the lines
 * as raw bytes and lets AsciiWord drop those that cannot match; only the others are decoded from
 * UTF-8 and handed to findIn, which settles case, blanks and word bounds. The byte test may only
 * rule a line out, never report a hit.
 */
#include "WordSearch.h"

#include "TextLines.h"

namespace WordSearch
{

namespace
{
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A quick look at a line's bytes before it is read as text: a line of plain ASCII that does not hold an
// ASCII word in any case cannot hold it as a word. Any other line or word is read as text.
class AsciiWord
{
public:
    explicit AsciiWord(const QString& word)
    {
        for (const QChar c : word) {
            if (c.unicode() >= 0x80)
                return;
            m_lower += asciiLower(char(c.unicode()));
        }
        m_usable = !m_lower.isEmpty();
    }

    // True only when the whole line is ASCII without a match: a byte of 0x80 or above may belong
    // to a no-break space, which findIn reads as a blank.
    bool absentFrom(QByteArrayView line) const
    {
        if (!m_usable)
            return false;
        const char first = m_lower.front();
        // Negative when the line is shorter than the word, so matchesAt never reads past the end.
        const qsizetype last = line.size() - m_lower.size();
        bool ascii = true;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (static_cast<unsigned char>(c) >= 0x80)
                ascii = false;
            else if (i <= last && asciiLower(c) == first && matchesAt(line, i))
                return false;
        }
        return ascii;
    }

private:
    bool matchesAt(QByteArrayView line, qsizetype at) const
    {
        for (qsizetype k = 1; k < m_lower.size(); ++k) {
            if (asciiLower(line[at + k]) != m_lower[k])
                return false;
        }
        return true;
    }

    QByteArray m_lower;
    bool m_usable = false;
};
} // namespace

qsizetype findIn(const QString& line, const QString& word, qsizetype from)
{
    if (word.isEmpty())
        return -1;
    QString text = line;
    // Replaces one character by one, so the index found also holds in the line as given.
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
        // "art" in "cart art": the hit at 1 is joined to the "c", the search from 2 finds 5.
        at = hit + 1;
    }
    return -1;
}

std::optional<TextPlace> find(const TextLines& lines, const QString& word, TextPlace from)
{
    std::optional<TextPlace> found;
    const AsciiWord ascii(word);
    lines.forEachBytesFrom(from.line, [&](qsizetype index, QByteArrayView bytes) {
        if (ascii.absentFrom(bytes))
            return true;
        // The starting column counts in the first line only; later lines are searched from their
        // start.
        const qsizetype hit = findIn(QString::fromUtf8(bytes), word, index == from.line ? from.column : 0);
        if (hit >= 0)
            found = TextPlace{index, hit};
        return !found;
    });
    return found;
}

} // namespace WordSearch
