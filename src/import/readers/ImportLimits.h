#pragma once

#include <QtGlobal>

// The bounds the readers hold a file to, whatever it claims: a file beyond one is refused in words before
// it can take the machine's memory or time. Each bound lies well beyond any list a shop keeps.
namespace ImportLimits
{

// A sheet holds at most this many rows and columns (.xlsx and .ods alike).
constexpr qint64 SheetRows = 1'048'576;
constexpr qint64 SheetColumns = 16'384;

// The cells of the table a file gives, counted row by row across the headings (the empty ones too).
constexpr qint64 TableCells = 5'000'000;
// The characters of one cell, as a spreadsheet cell holds at most.
constexpr qint64 CellCharacters = 32'767;

// The parts of a zip archive, what one part unpacks to (an .ods sheet of TableCells cells takes about
// 600 MB of XML), what the parts read unpack to together, and how many times its packed size a part may
// unpack to once it is past the first few megabytes (a sheet packs ten to thirty times; only a bomb packs
// a thousand times). The parts are unpacked and read as they stream, never held whole.
constexpr qint64 ZipEntries = 10'000;
constexpr qint64 PartBytes = 1024LL * 1024 * 1024;
constexpr qint64 UnpackedBytes = 1536LL * 1024 * 1024;
constexpr qint64 PackingRatio = 100;
constexpr qint64 RatioGraceBytes = 4LL * 1024 * 1024;

// Elements inside elements in a part (a sheet needs fewer than twenty).
constexpr int XmlDepth = 256;

// A CSV file's bytes.
constexpr qint64 CsvBytes = 256LL * 1024 * 1024;

} // namespace ImportLimits
