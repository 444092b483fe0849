/*
 * Turns a number into words by cutting its digits into groups from the right and naming each
 * group. The text form of AmountInWords checks its input and strips leading zeros, WordsBelowCrore
 * speaks up to nine digits, and a longer number recurses on what stands before its last seven
 * digits. A zero is an empty text at every level, and joinWords drops it, so a group of zeros
 * leaves no gap or doubled blank.
 */
#include "AmountInWords.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{

// Indexed by the units digit of a pair whose tens digit is 1: units 3 gives "Thirteen".
const QStringList Teens = {QStringLiteral("Ten"),      QStringLiteral("Eleven"),
                           QStringLiteral("Twelve"),   QStringLiteral("Thirteen"),
                           QStringLiteral("Fourteen"), QStringLiteral("Fifteen"),
                           QStringLiteral("Sixteen"),  QStringLiteral("Seventeen"),
                           QStringLiteral("Eighteen"), QStringLiteral("Nineteen")};

int digitValue(QChar c)
{
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

// Expects 2 to 9, as TwoDigitWords ensures; 0 would come out as a bare "ty".
QString tensWord(int tens)
{
    switch (tens) {
    case 2:
        return QStringLiteral("Twenty");
    case 3:
        return QStringLiteral("Thirty");
    case 5:
        return QStringLiteral("Fifty");
    case 8:
        return QStringLiteral("Eighty");
    default: // Fourty, Sixty, Seventy, Ninety
        return DigitWord(QChar(u'0' + tens)) + QStringLiteral("ty");
    }
}

QString joinWords(const QStringList& parts)
{
    QStringList words;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            words << part;
    }
    return words.join(u' ');
}

} // namespace

QString DigitWord(QChar digit)
{
    static const QStringList words = {
        QStringLiteral("One"),   QStringLiteral("Two"),   QStringLiteral("Three"),
        QStringLiteral("Four"),  QStringLiteral("Five"),  QStringLiteral("Six"),
        QStringLiteral("Seven"), QStringLiteral("Eight"), QStringLiteral("Nine")};
    const int value = digitValue(digit);
    return value >= 1 ? words.at(value - 1) : QString();
}

QString TwoDigitWords(QChar units, QChar tens)
{
    const int t = digitValue(tens);
    const int u = digitValue(units);
    if (t == 1)
        return Teens.at(u);
    if (t >= 2)
        return joinWords({tensWord(t), DigitWord(units)});
    return DigitWord(units);
}

QString WordsBelowCrore(const QString& digits)
{
    // Places are counted from the right end, so a trailing blank left in would shift every digit
    // by one place.
    const QString d = digits.trimmed();
    // The digit at place p from the right (1 = units); '0' beyond the left end.
    const auto at = [&d](qsizetype place) {
        return place <= d.size() ? d.at(d.size() - place) : QChar(u'0');
    };

    QStringList parts;
    static const QStringList scales = {QStringLiteral("Thousand"), QStringLiteral("Lakh"),
                                       QStringLiteral("Crore")};
    // Pair 3 reads places 9 and 8, pair 2 places 7 and 6, pair 1 places 5 and 4. A pair of zeros
    // is skipped together with its scale word: 10000005 gives "One Crore Five".
    for (int pair = 3; pair >= 1; --pair) {
        const QChar units = at(2 * pair + 2);
        const QChar tens = at(2 * pair + 3);
        if (digitValue(units) == 0 && digitValue(tens) == 0)
            continue;
        parts << TwoDigitWords(units, tens) << scales.at(pair - 1);
    }
    if (digitValue(at(3)) != 0) {
        parts << DigitWord(at(3)) << QStringLiteral("Hundred");
        // 105 gives "One Hundred And Five", but 100 ends at "Hundred".
        if (digitValue(at(2)) != 0 || digitValue(at(1)) != 0)
            parts << QStringLiteral("And");
    }
    parts << TwoDigitWords(at(1), at(2));
    return joinWords(parts);
}

QString AmountInWords(const QString& amount)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^(\\d+)(\\.\\d*)?$"));
    const QRegularExpressionMatch match = wholeNumber.match(amount.trimmed());
    if (!match.hasMatch())
        return {};
    QString digits = match.captured(1);
    // The length chooses the branch below, so "0000000005" must shrink to "5" first or it would be
    // spoken with "Crores". One digit is kept, so zero stays "0".
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // 1200000005 has ten digits and is split into "120" and "0000005": "One Hundred And Twenty
    // Crores Five".
    if (digits.size() <= 9)
        return WordsBelowCrore(digits);
    // Above nine digits the last seven are spoken below "Crores" and the rest, however long, above it.
    return joinWords({AmountInWords(digits.left(digits.size() - 7)), QStringLiteral("Crores"),
                      WordsBelowCrore(digits.right(7))});
}

QString AmountInWords(Money amount)
{
    if (amount.paise() < 0)
        return {};
    return AmountInWords(QString::number(amount.wholeRupees()));
}
