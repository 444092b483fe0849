/*
 * Translates between cell names and numbers in both directions, with columns counted from 0 and
 * rows from 1. parse() writes the reference only when the whole text is valid.
 */
#include "CellName.h"

#include "ImportLimits.h"

#include <algorithm>

namespace CellName
{

bool parse(QStringView text, Reference* reference)
{
    qsizetype i = 0;
    const auto skipDollar = [&] {
        if (i < text.size() && text.at(i) == QLatin1Char('$'))
            ++i;
    };
    skipDollar();
    qint64 column = 0;
    const qsizetype lettersStart = i;
    for (; i < text.size(); ++i) {
        const char16_t c = QChar::toUpper(text.at(i).unicode());
        if (c < u'A' || c > u'Z')
            break;
        // The cap keeps a long run of letters from overflowing. BA gives 2, then 2 * 26 + 1 = 53,
        // stored as column 52.
        column = std::min(column * 26 + (c - u'A' + 1), ImportLimits::SheetColumns + 1);
    }
    if (i == lettersStart)
        return false;
    skipDollar();
    qint64 row = 0;
    const qsizetype digitsStart = i;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        row = std::min(row * 10 + (c - u'0'), ImportLimits::SheetRows + 1);
    }
    // "C" alone names a column and gets row 0, while "C0" is refused.
    if (i == digitsStart)
        row = 0;
    else if (row == 0)
        return false;
    reference->column = column - 1;
    reference->row = row;
    return true;
}

QString column(qint64 column)
{
    QString letters;
    // The letters have no zero, hence n - 1 at each step: column 27 starts at n = 28, giving B,
    // then n = 1 gives A, so AB.
    for (qint64 n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters;
}

QString of(qint64 column, qint64 row)
{
    return CellName::column(column) + QString::number(row);
}

} // namespace CellName
