/*
 * Decides what a typed key, a finished entry or a text written by the program becomes in a grid
 * cell, depending on the cell's type. Number cells work in whole counts of their last decimal
 * place, so range checks and rounding are integer work. A key only has to pass the loose check in
 * acceptTyped; the full range is enforced when committed runs at the end of typing. Both read the
 * text with parseScaledNumber, and formatScaledNumber turns a count back into text.
 */
#include "SpreadGridCell.h"

#include <cmath>

namespace
{

// Multiplies in integers, so the unit is exact. 10^18 is the largest power a qint64 holds; an
// exponent of 0 or less gives 1.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

qint64 scaled(double value, int decimals)
{
    // Rounds instead of truncating: 0.29 * 100 comes out just under 29 in a double, and a plain
    // cast would make it 28.
    return static_cast<qint64>(std::llround(value * static_cast<double>(powerOfTen(decimals))));
}

// A number as it may stand while it is being typed: sign, digits, point, at most `decimals` digits after it.
bool isPartialNumber(const QString& text, int decimals, bool allowSign)
{
    // Empty text and a lone "-" or "." pass as well, since each can still grow into a number.
    int i = 0;
    if (allowSign && i < text.size() && text[i] == u'-')
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == u'.') {
        if (decimals == 0)
            return false;
        ++i;
        const int fractionStart = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        if (i - fractionStart > decimals)
            return false;
    }
    return i == text.size();
}

} // namespace

SpreadCellFormat SpreadCellFormat::edit(int maxLength, bool upperCase, Qt::Alignment alignment)
{
    SpreadCellFormat format;
    format.type = SpreadCellType::Edit;
    format.maxLength = maxLength;
    format.upperCase = upperCase;
    format.alignment = alignment;
    return format;
}

SpreadCellFormat SpreadCellFormat::number(int decimals, double minimum, double maximum)
{
    SpreadCellFormat format;
    format.type = SpreadCellType::Number;
    format.decimals = decimals;
    format.minimum = scaled(minimum, decimals);
    format.maximum = scaled(maximum, decimals);
    format.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return format;
}

SpreadCellFormat SpreadCellFormat::checkBox()
{
    SpreadCellFormat format;
    format.type = SpreadCellType::CheckBox;
    format.alignment = Qt::AlignCenter;
    return format;
}

SpreadCellFormat SpreadCellFormat::display(Qt::Alignment alignment, bool wrap)
{
    SpreadCellFormat format;
    format.type = SpreadCellType::Static;
    format.alignment = alignment;
    format.wrap = wrap;
    return format;
}

std::optional<QChar> SpreadCellFormat::acceptTyped(const QString& text, int selStart, int selLength,
                                                   QChar typed) const
{
    if (!typed.isPrint())
        return std::nullopt;
    const QChar put = (type == SpreadCellType::Edit && upperCase) ? typed.toUpper() : typed;
    QString result = text;
    result.replace(selStart, selLength, put);
    switch (type) {
    case SpreadCellType::Edit:
        if (result.size() > maxLength)
            return std::nullopt;
        return put;
    case SpreadCellType::Number: {
        if (!isPartialNumber(result, decimals, minimum < 0))
            return std::nullopt;
        // More digits only move a value further from zero, so one above the maximum or below a
        // negative minimum is refused at once. A positive minimum has to wait for committed: with
        // a minimum of 10, the "1" of "12" must pass. A lone "-" reads as no number and passes
        // too.
        const auto value = parseScaledNumber(result, decimals);
        if (value && (*value > maximum || (*value < 0 && *value < minimum)))
            return std::nullopt;
        return put;
    }
    case SpreadCellType::CheckBox:
    case SpreadCellType::Static:
        break;
    }
    return std::nullopt;
}

QString SpreadCellFormat::committed(const QString& typed, const QString& before) const
{
    // An emptied number cell stays empty instead of going back to `before`.
    if (type != SpreadCellType::Number || typed.trimmed().isEmpty())
        return typed;
    const auto value = parseScaledNumber(typed, decimals);
    if (!value || *value < minimum || *value > maximum)
        return before;
    return formatScaledNumber(*value, decimals);
}

QString SpreadCellFormat::normalized(const QString& text) const
{
    if (type != SpreadCellType::Number)
        return text;
    // The range is not checked here, unlike in committed: a program's value outside it is still
    // formatted.
    const auto value = parseScaledNumber(text, decimals);
    return value ? formatScaledNumber(*value, decimals) : text;
}

std::optional<qint64> parseScaledNumber(const QString& text, int decimals)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        // At most 15 digits before the point, leading zeros included; scaled by 1000 for three
        // decimals, that still fits a qint64.
        if (digits >= 15)
            return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].isDigit(); ++i, ++digits) {
            if (fractionDigits < decimals) {
                fraction = fraction * 10 + t[i].digitValue();
                ++fractionDigits;
            } else if (fractionDigits == decimals) {
                roundUp = t[i].digitValue() >= 5;
                ++fractionDigits; // later digits do not matter
            }
        }
    }
    // Digits on either side of the point count, so ".5" and "5." read, while "-" and "." do not.
    if (i != t.size() || digits == 0)
        return std::nullopt;
    // After a rounding digit fractionDigits is decimals + 1, hence the min. "12.5" with 2 decimals
    // has read 5 so far, which becomes 50.
    for (int k = std::min(fractionDigits, decimals); k < decimals; ++k)
        fraction *= 10;
    // Rounding carries into the whole part by itself: "1.995" with 2 decimals is 100 + 99 + 1 =
    // 200. The sign is applied last, so "-1.995" gives -200.
    qint64 value = whole * powerOfTen(decimals) + fraction + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

QString formatScaledNumber(qint64 value, int decimals)
{
    const bool negative = value < 0;
    // The sign is taken off first because -5 / 100 is 0 and would lose it.
    const qint64 magnitude = negative ? -value : value;
    const qint64 unit = powerOfTen(decimals);
    QString result = QString::number(magnitude / unit);
    // The padding keeps zeros right after the point: 1205 with 2 decimals splits into 12 and 5,
    // and shows as "12.05".
    if (decimals > 0)
        result += u'.' + QString::number(magnitude % unit).rightJustified(decimals, u'0');
    return (negative && magnitude != 0) ? u'-' + result : result;
}
