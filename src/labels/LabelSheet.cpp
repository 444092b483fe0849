/*
 * Holds the geometry of the sheets: fixed columns and rows for each kind, and rectangles computed
 * from the margins, label size and gaps. fitsPaper() and places() both build on labelRect(), so
 * the check and the layout agree. places() does not check the paper itself; callers test
 * fitsPaper() first.
 */
#include "LabelSheet.h"

namespace
{

constexpr double A4Width = 210;
constexpr double A4Height = 297;
constexpr double Tolerance = 0.01;

} // namespace

LabelSheet LabelSheet::standard(Kind kind)
{
    switch (kind) {
    case Kind::A4By24:
        // The values are width, height, top, left, column gap and row gap. Eight rows of 37 mm
        // take 296 of 297 mm, which leaves 0.5 mm at the top and bottom.
        return {kind, 70, 37, 0.5, 0, 0, 0};
    case Kind::A4By21:
        return {kind, 70, 42.3, 0.45, 0, 0, 0};
    case Kind::A4By14:
        return {kind, 99.1, 38.1, 15.15, 4.65, 2.5, 0};
    case Kind::Roll:
        break;
    }
    return {Kind::Roll, 50, 25, 0, 0, 0, 0};
}

QString LabelSheet::name(Kind kind)
{
    switch (kind) {
    case Kind::A4By24:
        return QStringLiteral("A4, 3 x 8 labels of 70 x 37 mm");
    case Kind::A4By21:
        return QStringLiteral("A4, 3 x 7 labels of 70 x 42.3 mm");
    case Kind::A4By14:
        return QStringLiteral("A4, 2 x 7 labels of 99.1 x 38.1 mm");
    case Kind::Roll:
        break;
    }
    return QStringLiteral("Continuous roll, one label a row");
}

// Saved settings are found by these texts, so changing one loses what was stored under it.
QString LabelSheet::key(Kind kind)
{
    switch (kind) {
    case Kind::A4By24:
        return QStringLiteral("A4-3X8");
    case Kind::A4By21:
        return QStringLiteral("A4-3X7");
    case Kind::A4By14:
        return QStringLiteral("A4-2X7");
    case Kind::Roll:
        break;
    }
    return QStringLiteral("ROLL");
}

int LabelSheet::columns() const
{
    switch (kind) {
    case Kind::A4By24:
    case Kind::A4By21:
        return 3;
    case Kind::A4By14:
        return 2;
    case Kind::Roll:
        break;
    }
    return 1;
}

int LabelSheet::rows() const
{
    switch (kind) {
    case Kind::A4By24:
        return 8;
    case Kind::A4By21:
    case Kind::A4By14:
        return 7;
    case Kind::Roll:
        break;
    }
    return 1;
}

QSizeF LabelSheet::pageSize() const
{
    if (isRoll())
        return {left + labelWidth, top + labelHeight + rowGap};
    return {A4Width, A4Height};
}

bool LabelSheet::fitsPaper() const
{
    if (labelWidth <= 0 || labelHeight <= 0 || top < 0 || left < 0 || columnGap < 0 || rowGap < 0)
        return false;
    // With no negative margin or gap, the last label reaches furthest right and down, so it
    // answers for the others.
    const QRectF last = labelRect(rows(), columns());
    const QSizeF page = pageSize();
    return last.right() <= page.width() + Tolerance && last.bottom() <= page.height() + Tolerance;
}

// On the standard 3 x 8 sheet, row 2 and column 3 start at 140 mm from the left and 37.5 mm from
// the top.
QRectF LabelSheet::labelRect(int row, int column) const
{
    return {left + (column - 1) * (labelWidth + columnGap), top + (row - 1) * (labelHeight + rowGap),
            labelWidth, labelHeight};
}

QList<LabelSheet::Place> LabelSheet::places(int count, int firstRow, int firstColumn) const
{
    QList<Place> result;
    result.reserve(count);
    const int perPage = labelsPerPage();
    // Slots count row by row from 0: row 2, column 3 of three columns is slot 5, so a 24-label
    // sheet takes 19 labels before page 1 begins. The starting place must lie on the sheet.
    int slot = isRoll() ? 0 : (firstRow - 1) * columns() + (firstColumn - 1);
    int page = 0;
    for (int i = 0; i < count; ++i, ++slot) {
        if (slot >= perPage) {
            slot = 0;
            ++page;
        }
        result << Place{page, labelRect(slot / columns() + 1, slot % columns() + 1)};
    }
    return result;
}
