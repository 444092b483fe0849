#include "ReportText.h"

#include "LineBreaks.h"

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

QString oneLine(const QString& text)
{
    return LineBreaks::joined(text, LineBreaks::Tabs::AsBlanks);
}

int length(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second half of a surrogate pair, and the LF of a CR LF pair (one blank printed), add nothing.
        const QChar c = text.at(i);
        if (i > 0 && ((c.isLowSurrogate() && text.at(i - 1).isHighSurrogate()) ||
                      (c == u'\n' && text.at(i - 1) == u'\r')))
            continue;
        ++count;
    }
    return count;
}

QString left(const QString& stored, int n)
{
    if (n <= 0)
        return {};
    const QString text = oneLine(stored);
    if (oneUnitPerCharacter(text))
        return text.left(n);
    const QList<uint> points = text.toUcs4();
    return n >= points.size() ? text : fromCodePoints(points, 0, n);
}

QString right(const QString& stored, int n)
{
    if (n <= 0)
        return {};
    const QString text = oneLine(stored);
    if (oneUnitPerCharacter(text))
        return text.right(n);
    const QList<uint> points = text.toUcs4();
    return n >= points.size() ? text : fromCodePoints(points, points.size() - n, n);
}

QString blanks(int count)
{
    // Short runs share one constant text rather than each allocating its own: a report line holds many.
    static const QString run(256, u' ');
    if (count <= 0)
        return QString();
    return count <= run.size() ? QString::fromRawData(run.constData(), count) : QString(count, u' ');
}

QString rule(int width, QChar character)
{
    return QString(std::max(width, 0), character);
}

namespace
{
// Appends the value with `count` blanks before or after it.
void appendPadded(QString& line, const QString& value, int count, bool before)
{
    if (!before)
        line.append(value);
    line.resize(line.size() + std::max(count, 0), u' ');
    if (before)
        line.append(value);
}

// Appends the value fitted to the column (see fit()).
void appendFitted(QString& line, const QString& stored, const Column& column)
{
    const QString value = oneLine(stored);
    const int missing = column.width - length(value);
    if (missing >= 0 || column.align == Align::Figure)
        appendPadded(line, value, missing, column.align != Align::Left);
    else
        line.append(column.align == Align::Left ? left(value, column.width) : right(value, column.width));
}
} // namespace

QString fit(const QString& value, const Column& column)
{
    QString text;
    text.reserve(std::max(column.width, 0));
    appendFitted(text, value, column);
    return text;
}

QString row(const QList<Column>& columns, const QStringList& values)
{
    // The line is put together in one piece: a report writes one per row.
    QString line;
    qsizetype width = 0;
    for (const Column& column : columns)
        width += std::max(column.width, 0) + 2;
    line.reserve(width);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line.append(QLatin1StringView("  "));
        appendFitted(line, i < values.size() ? values.at(i) : QString(), columns.at(i));
    }
    return line;
}

QString amount(const Money& value)
{
    return value.plainText();
}

QString amountIn(const Money& value, int width)
{
    return fit(amount(value), {width, Align::Figure});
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
    const QString line = oneLine(title);
    return blanks(titlePad(width, line)) + line;
}

int headerPad(int width, const QString& text)
{
    return std::max(width / 2 - length(text) / 2, 0);
}

QString centredHeader(int width, const QString& text)
{
    const QString line = oneLine(text);
    return blanks(headerPad(width, line)) + line;
}

} // namespace ReportText
