#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QStringList>

// How a text report goes onto the sheets of the scheduler's text filter (CUPS "texttopdf"), and the print
// options that make every line print whole and every page of the report (the text between two form feeds)
// fill one sheet. The filter places characters on a grid: a line holds (width between the margins) x cpi
// / 72 characters, a sheet (height between the margins) x lpi / 72 lines, both cut to whole numbers;
// a line feed that finds the sheet full starts a new sheet, and so does every form feed. The filter
// takes fractional cpi and lpi and margins in points ("page-left" ...); "wrap=false" cuts a line that is
// too long instead of going on on the next line. A report ends its pages with a form feed followed by
// the line's CR LF, so every page after the first begins with an empty line, and a listing ending in a
// form feed leaves the filter one more, empty sheet; that sheet is left out with "page-ranges".
namespace TextSheetLayout
{

// The designed pitch of the shop's printer: 10 characters and 6 lines per inch; a report that fits the
// sheet at this pitch prints at it.
inline constexpr double DesignedCpi = 10.0;
inline constexpr double DesignedLpi = 6.0;
// Pages longer than a sheet holds at this many lines per inch go on over the next sheet instead of being
// printed in type too small to read (some listings run to hundreds of lines between form feeds).
inline constexpr double MostLpi = 12.0;
// Margins in points: an eighth of an inch at the sides, so that 80 columns fit on A4 at 10 characters
// per inch, and a quarter of an inch at top and bottom.
inline const QMarginsF Margins(9.0, 18.0, 9.0, 18.0);

// What the filter makes of a text, counted as it counts: characters (not bytes) of UTF-8 text; a carriage
// return goes back to the start of the line, a tab to the next multiple of 8, other control characters
// take no room.
struct TextExtent {
    int widestLine = 0;    // columns up to the last non-blank character of the widest line
    int linesPerSheet = 0; // the lines a sheet must hold so that only the form feeds start a new sheet
};
TextExtent measure(const QByteArray& text);

// The sheets the filter fills when a sheet holds `linesPerSheet` lines.
struct SheetCount {
    int sheets = 0;      // sheets the filter writes
    int lastPrinted = 0; // the last sheet holding a printed (non-blank) character; 0 when none does
};
SheetCount countSheets(const QByteArray& text, int linesPerSheet);

struct Layout {
    double cpi = DesignedCpi;
    double lpi = DesignedLpi;
    QMarginsF margins = Margins;
    int linesPerSheet = 0; // as the filter will count them
    SheetCount sheets;

    // The options for "lp": document format, pitch, margins, no wrapping and, when the filter would end
    // with empty sheets, the sheets to print.
    QStringList lpOptions() const;
};

// The layout of the text on paper of the given size in points (portrait): 10 cpi unless the widest line
// needs more, 6 lpi unless the longest page needs more (up to MostLpi).
Layout layOut(const QByteArray& text, const QSizeF& paperPoints);

} // namespace TextSheetLayout
