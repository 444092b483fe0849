#include "TextSheetLayout.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace TextSheetLayout
{

namespace
{

constexpr uint Backspace = 0x08;
constexpr uint Tab = 0x09;
constexpr uint LineFeed = 0x0a;
constexpr uint VerticalTab = 0x0b;
constexpr uint FormFeed = 0x0c;
constexpr uint CarriageReturn = 0x0d;
constexpr uint Escape = 0x1b;
constexpr double PointsPerInch = 72.0;

// Moves through the text as the filter does and tells the visitor what happens: a character put at
// (line, column), a line feed (and whether anything follows it), a form feed, the end.
template <typename Visitor> void walk(const QByteArray& text, Visitor& visitor)
{
    const QList<uint> chars = QString::fromUtf8(text).toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const uint ch = chars.at(i);
        switch (ch) {
        case Backspace:
            if (visitor.column > 0)
                --visitor.column;
            break;
        case Tab:
            visitor.column = (visitor.column + 8) & ~7;
            break;
        case CarriageReturn:
            visitor.column = 0;
            break;
        case LineFeed:
            visitor.column = 0;
            ++visitor.line;
            visitor.lineFeed(i + 1 < chars.size());
            break;
        case VerticalTab:
            if (visitor.line > 0)
                --visitor.line;
            break;
        case FormFeed:
            visitor.column = 0;
            visitor.line = 0;
            visitor.formFeed();
            break;
        case Escape:
            ++i; // the filter's half-line movements; no report writes them
            break;
        default:
            if (ch >= 0x20) {
                visitor.character(ch != u' ');
                ++visitor.column;
            }
        }
    }
    visitor.end();
}

struct Measure {
    int line = 0;
    int column = 0;
    TextExtent extent;

    void character(bool printed)
    {
        if (printed)
            extent.widestLine = std::max(extent.widestLine, column + 1);
        extent.linesPerSheet = std::max(extent.linesPerSheet, line + 1);
    }
    // A line feed that filled the sheet would start a new one, and a form feed after it an empty one;
    // only the line feed that ends the text may fill the sheet.
    void lineFeed(bool more)
    {
        if (more)
            extent.linesPerSheet = std::max(extent.linesPerSheet, line + 1);
    }
    void formFeed() {}
    void end() {}
};

struct Count {
    explicit Count(int linesPerSheet) : linesPerSheet(linesPerSheet) {}

    int line = 0;
    int column = 0;
    int linesPerSheet;
    bool printed = false;
    SheetCount count;

    void character(bool ink) { printed = printed || ink; }
    void lineFeed(bool)
    {
        if (line >= linesPerSheet)
            writeSheet();
    }
    void formFeed() { writeSheet(); }
    void end()
    {
        if (line > 0 || column > 0)
            writeSheet();
    }
    void writeSheet()
    {
        ++count.sheets;
        if (printed)
            count.lastPrinted = count.sheets;
        printed = false;
        line = 0;
        column = 0;
    }
};

// How many characters (or lines) the filter gives a room of `points` at `perInch`.
int fits(double points, double perInch)
{
    return int(points / PointsPerInch * perInch);
}

// The pitch that gives `count` characters (or lines) in the room with half of one to spare, so that the
// filter's own rounding of the paper and of the figure keeps them all.
double pitchFor(int count, double points)
{
    return (count + 0.5) * PointsPerInch / points;
}

QString number(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

TextExtent measure(const QByteArray& text)
{
    Measure measure;
    walk(text, measure);
    return measure.extent;
}

SheetCount countSheets(const QByteArray& text, int linesPerSheet)
{
    Count count(std::max(linesPerSheet, 1));
    walk(text, count);
    return count.count;
}

Layout layOut(const QByteArray& text, const QSizeF& paperPoints)
{
    Layout layout;
    // Whole points: a paper size written with fractions in the printer's description is never smaller.
    const double width = std::floor(paperPoints.width()) - layout.margins.left() - layout.margins.right();
    const double height = std::floor(paperPoints.height()) - layout.margins.top() - layout.margins.bottom();
    if (width <= 0 || height <= 0)
        return layout;

    const TextExtent extent = measure(text);
    if (extent.widestLine > fits(width, DesignedCpi))
        layout.cpi = pitchFor(extent.widestLine, width);

    layout.linesPerSheet = fits(height, DesignedLpi);
    if (extent.linesPerSheet > layout.linesPerSheet) {
        const int most = std::max(int(std::floor(height / PointsPerInch * MostLpi - 0.5)), 1);
        layout.linesPerSheet = std::min(extent.linesPerSheet, most);
        layout.lpi = pitchFor(layout.linesPerSheet, height);
    }
    layout.sheets = countSheets(text, layout.linesPerSheet);
    return layout;
}

QStringList Layout::lpOptions() const
{
    QStringList options;
    const auto add = [&options](const QString& option) { options << QStringLiteral("-o") << option; };
    add(QStringLiteral("document-format=text/plain"));
    add(QStringLiteral("cpi=") + number(cpi));
    add(QStringLiteral("lpi=") + number(lpi));
    add(QStringLiteral("page-left=") + number(margins.left()));
    add(QStringLiteral("page-right=") + number(margins.right()));
    add(QStringLiteral("page-top=") + number(margins.top()));
    add(QStringLiteral("page-bottom=") + number(margins.bottom()));
    add(QStringLiteral("wrap=false"));
    if (sheets.lastPrinted > 0 && sheets.lastPrinted < sheets.sheets)
        add(QStringLiteral("page-ranges=1-%1").arg(sheets.lastPrinted));
    return options;
}

} // namespace TextSheetLayout
