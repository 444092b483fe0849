#include "AmountTyping.h"

#include "SpreadGridCell.h"

#include <iterator>

namespace
{

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// "one", "two" ... for the counts of decimals a rule names.
QString countWord(int count)
{
    static const char* const words[] = {"one", "two", "three", "four"};
    return count >= 1 && count <= int(std::size(words)) ? QString::fromLatin1(words[count - 1])
                                                        : QString::number(count);
}

} // namespace

AmountTyping::Verdict AmountTyping::judge(const QString& text, int selStart, int selLength, QChar typed) const
{
    if (typed == u'-')
        return Verdict::Negative;
    if (!isDigit(typed) && typed != u'.')
        return Verdict::Dropped;
    if (typed == u'.' && decimals == 0)
        return Verdict::TooManyDecimals;
    QString result = text;
    result.replace(selStart, selLength, typed);
    // The amount is the number at the start of the text, as the windows read it: digits, and after the
    // first point its decimals; what follows a second point is no part of it.
    qsizetype i = 0;
    while (i < result.size() && result.at(i).isSpace())
        ++i;
    const qsizetype begin = i;
    while (i < result.size() && isDigit(result.at(i)))
        ++i;
    const qsizetype wholeDigits = i - begin;
    qsizetype decimalDigits = 0;
    if (i < result.size() && result.at(i) == u'.') {
        for (++i; i < result.size() && isDigit(result.at(i)); ++i)
            ++decimalDigits;
    }
    if (decimalDigits > decimals)
        return Verdict::TooManyDecimals;
    // The whole rupees hold no more digits than the largest amount's, leading zeros counted, as typed.
    const QString largestWhole = formatScaledNumber(largest, decimals).section(u'.', 0, 0);
    if (wholeDigits > largestWhole.size())
        return Verdict::TooLarge;
    const std::optional<qint64> value = parseScaledNumber(result.mid(begin, i - begin), decimals);
    if (value && *value > largest)
        return Verdict::TooLarge;
    return Verdict::Taken;
}

QString AmountTyping::refusalText(Verdict verdict, const QString& name, const QString& rule) const
{
    switch (verdict) {
    case Verdict::Negative:
        return QStringLiteral("%1 takes no negative amounts").arg(name);
    case Verdict::TooManyDecimals:
        if (decimals == 0)
            return rule;
        return QStringLiteral("%1 takes rupees %2").arg(name, atMostDecimalsText(decimals));
    case Verdict::TooLarge:
        return rule;
    case Verdict::Taken:
    case Verdict::Dropped:
        break;
    }
    return QString();
}

QString atMostDecimalsText(int decimals)
{
    return QStringLiteral("with at most %1 %2")
        .arg(countWord(decimals), decimals == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals"));
}
