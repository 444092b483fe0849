/*
 * Divides an area into the four chart rectangles by the shares in ColumnStretch, the takings
 * spanning the first two columns.
 */
#include "GlanceLayout.h"

namespace GlanceLayout
{

std::array<QRectF, GlancePage::ChartCount> cells(const QRectF& area)
{
    const qreal total = ColumnStretch[0] + ColumnStretch[1] + ColumnStretch[2];
    const qreal first = area.width() * ColumnStretch[0] / total;
    const qreal second = area.width() * ColumnStretch[1] / total;
    const qreal half = area.height() / 2;
    std::array<QRectF, GlancePage::ChartCount> cells;
    cells[GlancePage::Takings] = QRectF(area.left(), area.top(), first + second, half);
    cells[GlancePage::DiscsOut] = QRectF(area.left(), area.top() + half, first, half);
    cells[GlancePage::MoneyOwed] = QRectF(area.left() + first, area.top() + half, second, half);
    // Takes the width the first two columns leave: at stretches 30, 30, 40, a width of 1000 splits
    // into 300, 300 and 400.
    cells[GlancePage::TopTitles] =
        QRectF(area.left() + first + second, area.top(), area.width() - first - second, area.height());
    return cells;
}

} // namespace GlanceLayout
