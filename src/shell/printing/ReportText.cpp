/*
 * Builds the fixed-width pieces of report lines: fitted cells joined into rows, amounts, rules and
 * centred titles. Widths are counted in whole characters rather than UTF-16 units, so a surrogate
 * pair takes one column, and length(), left() and right() keep to that count for the functions
 * built on them. A negative room or width gives no blanks instead of an error.
 */
#include "ReportText.h"

#include <algorithm>

namespace ReportText
{

namespace
{
// True when every character of the text is one QChar (no surrogate pair), as in nearly every report value.
bool oneUnitPerCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSurrogate())
            return false;
    }
    return true;
}

QString fromCodePoints(const QList<uint>& points, qsizetype from, qsizetype count)
{
    const QList<uint> part = points.mid(from, count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}
} // namespace

int length(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate straight after a high one completes a character already counted: a
        // letter and one pair are three units but two characters. A lone surrogate counts as one.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

QString left(const QString& text, int n)
{
    if (n <= 0)
        return {};
    if (oneUnitPerCharacter(text))
        return text.left(n);
    const QList<uint> points = text.toUcs4();
    return n >= points.size() ? text : fromCodePoints(points, 0, n);
}

QString right(const QString& text, int n)
{
    if (n <= 0)
        return {};
    if (oneUnitPerCharacter(text))
        return text.right(n);
    // Cutting by units could split a pair, so the cut is made on code points.
    const QList<uint> points = text.toUcs4();
    return n >= points.size() ? text : fromCodePoints(points, points.size() - n, n);
}

QString blanks(int count)
{
    // Short runs share one constant text rather than each allocating its own: a report line holds many.
    static const QString run(256, u' ');
    if (count <= 0)
        return QString();
    // fromRawData() copies nothing and the result points into `run`, which is safe to share
    // because it is static and const. Longer runs get a string of their own.
    return count <= run.size() ? QString::fromRawData(run.constData(), count) : QString(count, u' ');
}

QString rule(int width, QChar character)
{
    return QString(std::max(width, 0), character);
}

namespace
{
// The value with `count` blanks before or after it, made in one piece (report lines are made of many).
QString padded(const QString& value, int count, bool before)
{
    QString text;
    // fit() and amountIn() pass a negative count for a value wider than its room; it is then
    // returned unpadded and whole.
    text.reserve(value.size() + std::max(count, 0));
    if (!before)
        text.append(value);
    text.resize(text.size() + std::max(count, 0), u' ');
    if (before)
        text.append(value);
    return text;
}
} // namespace

QString fit(const QString& value, const Column& column)
{
    const int missing = column.width - length(value);
    if (column.align == Align::Left)
        return missing >= 0 ? padded(value, missing, false) : left(value, column.width);
    // A figure too wide for its column is written in full and pushes the rest of the row to the
    // right, since dropping digits would show another number. Other values are cut: left-aligned
    // ones keep their beginning, the rest their end.
    if (column.align == Align::Figure)
        return padded(value, missing, true);
    return missing >= 0 ? padded(value, missing, true) : right(value, column.width);
}

QString row(const QList<Column>& columns, const QStringList& values)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        cells << fit(i < values.size() ? values.at(i) : QString(), columns.at(i));
    return cells.join(QStringLiteral("  "));
}

QString amount(const Money& value)
{
    return value.plainText();
}

QString amountIn(const Money& value, int width)
{
    const QString text = amount(value);
    return padded(text, width - length(text), true);
}

int titlePad(int width, const QString& title)
{
    const int room = width - length(title);
    if (room <= 0)
        return 0;
    const int half = room / 2;
    if (room % 2 == 0)
        return half;
    // An exact half: to the even neighbour.
    return half % 2 == 0 ? half : half + 1;
}

QString centredTitle(int width, const QString& title)
{
    return blanks(titlePad(width, title)) + title;
}

int headerPad(int width, const QString& text)
{
    // Both halves are rounded down before subtracting, so the result can differ from titlePad():
    // width 80 and 15 characters give 40 - 7 = 33 here, but 32 there.
    return std::max(width / 2 - length(text) / 2, 0);
}

QString centredHeader(int width, const QString& text)
{
    return blanks(headerPad(width, text)) + text;
}

} // namespace ReportText
