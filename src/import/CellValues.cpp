/*
 * Turns the cells of an imported sheet into typed values: text, money, dates, yes/no flags and
 * list parts. The functions that return a Read answer in one of three ways: a value, a reason for
 * refusing the cell, or neither when the cell is blank, so a missing value alone does not mean a
 * refusal. Money is counted in whole paise, and the caller supplies its upper limit, the text
 * width and the day that counts as today.
 */
#include "CellValues.h"

#include "BlankText.h"
#include "SqlValue.h"

#include <QRegularExpression>

#include <cmath>

namespace CellValues
{

QString Reason::tooLong(int width)
{
    return QStringLiteral("is too long: its column holds %1 characters").arg(width);
}

QString Reason::tooLarge(qint64 largestPaise)
{
    return QStringLiteral("is too large: its column holds %1 at most")
        .arg(Money::fromPaise(largestPaise).toString());
}

namespace
{

// Digits with commas between groups of two or three ("1,23,456", "1,234,567"), then at most one point
// and decimals.
const QRegularExpression TypedAmount(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{2,3})*|\\d+)(?:\\.(\\d*))?$"));
// The day comes first whatever the separator: "05.03.2024" is 5 March.
const QRegularExpression DayFirst(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
const QRegularExpression YearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
// The days a date column takes a number for: a shop's dates are of these years, and any other number in a
// date column (a year, a count, a code, a date typed as digits) means something else.
const QDate FirstNumberedDay(1970, 1, 1);
const QDate LastNumberedDay(2099, 12, 31);

template <class T> Read<T> refused(const QString& reason)
{
    return {std::nullopt, reason};
}

// Paise of an exact decimal text: sign, digits and decimals as the pattern above read them.
Read<Money> typedAmount(const QString& text, qint64 largestPaise)
{
    const QRegularExpressionMatch m = TypedAmount.match(text);
    if (!m.hasMatch())
        return refused<Money>(Reason::NotAnAmount);
    // Trailing zeros carry no value, so "12.500" is accepted as 12.50 while "12.345" keeps three
    // decimals and is refused.
    QString decimals = m.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.size() > 2)
        return refused<Money>(Reason::MoreDecimals);
    const QString whole = m.captured(2).remove(QLatin1Char(','));
    // Sixteen digits times 100 stay below 10^18 and fit a qint64; a longer figure could overflow
    // before the limit is compared.
    if (whole.size() > 16)
        return refused<Money>(Reason::tooLarge(largestPaise));
    // Decimals are padded on the right, so "1,234.5" gives 123400 + 50 = 123450 paise, and "12."
    // counts as 12.00.
    const qint64 paise = whole.toLongLong() * 100 + decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    // A signed zero such as "-0.00" passes as zero.
    if (m.captured(1) == QLatin1String("-") && paise != 0)
        return refused<Money>(Reason::Negative);
    if (paise > largestPaise)
        return refused<Money>(Reason::tooLarge(largestPaise));
    return {Money::fromPaise(paise), {}};
}

// A number cell: the spreadsheet keeps a binary fraction, written as its shortest decimal, so a figure
// that sums of fractions left a hair off its paisa (0.30000000000000004) is taken to the paisa.
Read<Money> spreadsheetNumber(const QString& text, qint64 largestPaise)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refused<Money>(Reason::NotAnAmount);
    if (value < 0)
        return refused<Money>(Reason::Negative);
    const double paise = value * 100.0;
    // The half paisa lets a figure a hair above the limit reach the rounding; the bound also comes
    // before the conversion to qint64.
    if (paise > double(largestPaise) + 0.5)
        return refused<Money>(Reason::tooLarge(largestPaise));
    const double rounded = std::round(paise);
    // The tolerance grows with the amount. 0.30000000000000004 lies far less than 0.00003 from 30
    // paise and passes; 0.125 gives 12.5 paise, half a paisa from 13, and is refused.
    if (std::fabs(paise - rounded) > 1e-6 * std::max(1.0, rounded))
        return refused<Money>(Reason::MoreDecimals);
    return {Money::fromPaise(qint64(rounded)), {}};
}

std::optional<QDate> dateOfText(const QString& text)
{
    QRegularExpressionMatch m = DayFirst.match(text);
    // An impossible day such as 31/02/2024 matches the pattern and comes back as an invalid QDate,
    // which date() refuses.
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    m = YearFirst.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return std::nullopt;
}

} // namespace

QString shown(const ImportCell& cell)
{
    switch (cell.kind) {
    case ImportCell::Kind::Empty:
        return QString();
    case ImportCell::Kind::Date:
        return SqlValue::dayMonthYear(cell.date);
    case ImportCell::Kind::Text:
    case ImportCell::Kind::Number:
    case ImportCell::Kind::Boolean:
        break;
    }
    return cell.text;
}

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        // The line and paragraph separators have Unicode categories of their own, so the control
        // category does not cover them.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

Read<QString> text(const ImportCell& cell, int width)
{
    const QString value = trimBlanks(shown(cell));
    if (value.isEmpty())
        return {};
    if (hasControlCharacters(value))
        return refused<QString>(Reason::ControlCharacters);
    // A width of zero or less means no limit. The length is taken after trimming, so outer blanks
    // do not count.
    if (width > 0 && value.size() > width)
        return refused<QString>(Reason::tooLong(width));
    return {value, {}};
}

// Converts character by character, so the length never changes: "ß" stays as it is, where
// QString::toUpper would make "SS" and could overrun a width already checked.
QString capitals(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

Read<Money> amount(const ImportCell& cell, qint64 largestPaise)
{
    if (cell.kind == ImportCell::Kind::Number)
        return spreadsheetNumber(cell.text, largestPaise);
    if (cell.kind == ImportCell::Kind::Date || cell.kind == ImportCell::Kind::Boolean)
        return refused<Money>(Reason::NotAnAmount);
    const QString typed = cell.text.trimmed();
    if (typed.isEmpty())
        return {};
    // Checked before the pattern, so that a line break inside the cell gets its own reason instead
    // of NotAnAmount.
    if (hasControlCharacters(typed))
        return refused<Money>(Reason::ControlCharacters);
    return typedAmount(typed, largestPaise);
}

Read<QDate> date(const ImportCell& cell, const QDate& today)
{
    std::optional<QDate> value;
    if (cell.kind == ImportCell::Kind::Date) {
        value = cell.date;
    } else if (cell.kind == ImportCell::Kind::Text) {
        const QString typed = cell.text.trimmed();
        if (typed.isEmpty())
            return {};
        value = dateOfText(typed);
    } else if (cell.kind == ImportCell::Kind::Number) {
        // A number counts as a date only through the date the cell carries with it, and only from
        // the first to the last numbered day, both included.
        if (!cell.date.isValid() || cell.date < FirstNumberedDay || cell.date > LastNumberedDay)
            return refused<QDate>(Reason::NotADateNumber);
        value = cell.date;
    } else if (cell.kind == ImportCell::Kind::Empty) {
        return {};
    }
    // A Boolean cell arrives here without a value and is refused too. The year 1900 itself is
    // refused; 1901 is the first accepted.
    if (!value || !value->isValid() || value->year() <= 1900)
        return refused<QDate>(Reason::NotADate);
    // Today itself is accepted.
    if (*value > today)
        return refused<QDate>(Reason::FutureDate);
    return {value, {}};
}

Read<bool> flag(const ImportCell& cell)
{
    const QString typed = cell.text.trimmed().toUpper();
    // Only an empty cell or blank text counts as unanswered; other kinds go on to the word lists
    // by their text, so a number cell reading "1" is yes and "2" is refused.
    if (cell.kind == ImportCell::Kind::Empty || (cell.kind == ImportCell::Kind::Text && typed.isEmpty()))
        return {};
    if (cell.kind == ImportCell::Kind::Date)
        return refused<bool>(Reason::NotYesOrNo);
    static const QStringList yes{"T", "Y", "YES", "TRUE", "1"};
    static const QStringList no{"F", "N", "NO", "FALSE", "0"};
    if (yes.contains(typed))
        return {true, {}};
    if (no.contains(typed))
        return {false, {}};
    return refused<bool>(Reason::NotYesOrNo);
}

QStringList listParts(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;/|]"));
    QStringList parts;
    // Empty parts are dropped while order and duplicates stay: "A, B;;A/" gives A, B, A.
    for (const QString& part : text.split(separators)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts;
}

} // namespace CellValues
