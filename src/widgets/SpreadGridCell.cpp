/*
 * Converts cell text to whole counts of the last decimal place and back, and applies a cell's
 * format to typing, checking and display. The static builders fill a format; acceptTyped then
 * judges each key, while breaksRule and normalized judge finished text. Those two read numbers
 * through exactValue, which turns away surplus decimals before parseScaledNumber could round them.
 * Limits are held in the same scaled units, so range checks compare integers. No state is kept
 * between calls.
 */
#include "SpreadGridCell.h"

#include "AmountTyping.h"

#include <cmath>

namespace
{

// Fits a qint64 up to exponent 18; zero or a negative exponent gives 1.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

qint64 scaled(double value, int decimals)
{
    // Rounding is needed because the product can land just below the whole number: 19.99 * 100
    // comes out slightly under 1999, and a bare cast would give 1998.
    return static_cast<qint64>(std::llround(value * static_cast<double>(powerOfTen(decimals))));
}

bool isNumberCharacter(QChar character)
{
    return character.isDigit() || character == u'.' || character == u'-' || character == u'+';
}

// The value of a plain decimal number that has at most `decimals` decimals (a whole number no point at all),
// in units of its last decimal place; nothing for any other text.
std::optional<qint64> exactValue(const QString& text, int decimals)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    // Counts the characters after the point, zeros included: with 2 decimals "12.345" has 3 and is
    // refused, and so is "1.500". With 0 decimals even "5." is refused.
    if (point >= 0 && (decimals == 0 || t.size() - point - 1 > decimals))
        return std::nullopt;
    return parseScaledNumber(t, decimals);
}

// A number as plain decimal text: no trailing zeros after the point, and no point without decimals.
QString plainNumber(qint64 value, int decimals)
{
    QString text = formatScaledNumber(value, decimals);
    // Without this check a whole number would lose its own zeros, 150 becoming 15. With 2
    // decimals, 1200 goes from "12.00" to "12." and then "12".
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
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

SpreadCellFormat SpreadCellFormat::amount(int decimals, double minimum, double maximum)
{
    // Limits, scaling and alignment come from number(); only the display form and the wording of
    // the rule differ.
    SpreadCellFormat format = number(decimals, minimum, maximum);
    format.fixedDecimals = false;
    format.rupees = true;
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
    // The length is tested on the text after the replacement, so a full cell still takes a
    // character typed over a selection: with maxLength 3, "ABC" with one character selected stays
    // at 3, with none selected it would reach 4.
    result.replace(selStart, selLength, put);
    switch (type) {
    case SpreadCellType::Edit:
        if (result.size() > maxLength)
            return std::nullopt;
        return put;
    case SpreadCellType::Number:
        // The amount judge gets the text before the change, together with the selection. Number
        // cells without an amount rule fall through to the plain character test.
        if (const std::optional<AmountTyping> amount = amountTyping())
            return amount->judge(text, selStart, selLength, put) == AmountTyping::Verdict::Taken
                       ? std::optional<QChar>(put)
                       : std::nullopt;
        return isNumberCharacter(put) ? std::optional<QChar>(put) : std::nullopt;
    case SpreadCellType::CheckBox:
    case SpreadCellType::Static:
        break;
    }
    return std::nullopt;
}

bool SpreadCellFormat::breaksRule(const QString& text) const
{
    // A blank number cell passes, so an empty value has to be caught elsewhere if it is not
    // wanted. Both limits are themselves allowed.
    if (type != SpreadCellType::Number || text.trimmed().isEmpty())
        return false;
    const std::optional<qint64> value = exactValue(text, decimals);
    return !value || *value < minimum || *value > maximum;
}

QString SpreadCellFormat::ruleText(const QString& heading) const
{
    const QString unit = rupees ? QStringLiteral("rupees") : QStringLiteral("numbers");
    const QString range =
        QStringLiteral("from %1 to %2").arg(plainNumber(minimum, decimals), plainNumber(maximum, decimals));
    if (decimals == 0)
        return QStringLiteral("%1 takes whole %2 %3").arg(heading, unit, range);
    // All parts go in through one arg call, so a heading that happens to contain "%2" is not
    // filled in by a later part.
    return QStringLiteral("%1 takes %2 %3 %4").arg(heading, unit, atMostDecimalsText(decimals), range);
}

std::optional<AmountTyping> SpreadCellFormat::amountTyping() const
{
    // A cell that allows negative amounts is left to the general number test. The minimum is not
    // handed on, so a value below a positive minimum is found by breaksRule.
    if (type != SpreadCellType::Number || !rupees || minimum < 0)
        return std::nullopt;
    return AmountTyping{decimals, maximum};
}

QString SpreadCellFormat::typingRefusal(const QString& text, int selStart, int selLength, QChar typed,
                                        const QString& heading) const
{
    const std::optional<AmountTyping> amount = amountTyping();
    if (!amount)
        return QString();
    return amount->refusalText(amount->judge(text, selStart, selLength, typed), heading, ruleText(heading));
}

QString SpreadCellFormat::normalized(const QString& text) const
{
    if (type != SpreadCellType::Number)
        return text;
    // The range is not tested here: a number outside the limits still gets its normal form and is
    // left for breaksRule to report.
    const std::optional<qint64> value = exactValue(text, decimals);
    if (!value)
        return text;
    return fixedDecimals ? formatScaledNumber(*value, decimals) : plainNumber(*value, decimals);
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
        // Leading zeros count towards the 15 whole digits. The cap keeps the scaled result below
        // within qint64 for up to three decimals.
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
                // Only the first surplus digit decides the rounding. Counting it moves
                // fractionDigits past decimals, so neither branch runs again.
                roundUp = t[i].digitValue() >= 5;
                ++fractionDigits; // later digits do not matter
            }
        }
    }
    // Leftover characters or no digit at all refuse the text: "12a", "-" and "." fail, while ".5"
    // and "5." pass.
    if (i != t.size() || digits == 0)
        return std::nullopt;
    // Pads a short fraction to full scale: "12.5" with 2 decimals turns 5 into 50, giving 1250.
    for (int k = std::min(fractionDigits, decimals); k < decimals; ++k)
        fraction *= 10;
    // Rounding works on the magnitude before the sign is applied, so "-2.5" with 0 decimals gives
    // -3. A carry runs into the whole part: "9.99" with 1 decimal is 90 + 9 + 1 = 100, that is
    // 10.0.
    qint64 value = whole * powerOfTen(decimals) + fraction + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

QString formatScaledNumber(qint64 value, int decimals)
{
    // The sign is set aside because the whole part alone can lose it: -5 with 2 decimals divides
    // to 0, yet must read "-0.05".
    const bool negative = value < 0;
    const qint64 magnitude = negative ? -value : value;
    const qint64 unit = powerOfTen(decimals);
    QString result = QString::number(magnitude / unit);
    // The remainder needs its leading zeros back: 1205 with 2 decimals leaves 5, which is written
    // as "05" in "12.05".
    if (decimals > 0)
        result += u'.' + QString::number(magnitude % unit).rightJustified(decimals, u'0');
    return (negative && magnitude != 0) ? u'-' + result : result;
}
