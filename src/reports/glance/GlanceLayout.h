#pragma once

#include "GlancePage.h"

#include <QRectF>

#include <array>

// Where the four charts go, in the window and on the page alike: the takings across the top of the left
// part, the discs out and the money owed under them side by side, the titles issued most down the right
// part, where their names have the height of the window. The window's grid gives its columns these
// stretches; the page divides its area by them.
namespace GlanceLayout
{

// The stretches of the three columns: the discs out, the money owed (the takings across both), the titles.
constexpr std::array<int, 3> ColumnStretch{30, 30, 40};

// The cells of the charts in an area, in the order of GlancePage::Chart.
std::array<QRectF, GlancePage::ChartCount> cells(const QRectF& area);

} // namespace GlanceLayout
