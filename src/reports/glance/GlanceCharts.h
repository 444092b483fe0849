#pragma once

#include "GlancePage.h"
#include "Money.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class QTableWidget;

// The four charts of the shop at a glance, drawn from a page's figures, and the small tables that give the
// same figures as text. Every chart has a heading that names the period (or the day) its figures are of,
// or says why it has none, and a legend; every bar is named in the chart (BarCaptions) and tells its name
// and figure when the pointer rests on it (BarTips); money is written with two decimals and the grouping
// of the shop's locale. The series colours keep a contrast of at least 3:1 against the white chart
// background, on screen and in print.
namespace GlanceCharts
{

// The series colours in the order the charts take them.
const QList<QColor>& seriesColours();

// A new chart for the page's chart, owned by the caller.
QChart* chart(const GlancePage& page, GlancePage::Chart which);
// Its heading: "Takings per day, 02/03/2024 to 31/03/2024: 1,864.42", "Discs out on 31/03/2024, by days
// out: 7", "Titles issued most, 02/03/2024 to 31/03/2024 (Cancelled: no figures)".
QString heading(const GlancePage& page, GlancePage::Chart which);

// The tables: headings and rows of texts; none for a chart without figures.
struct Table {
    QStringList headings;
    QList<QStringList> rows;
};
Table table(const GlancePage& page, GlancePage::Chart which);
void fill(QTableWidget& widget, const Table& table);

// "31,256,780.00" (or as the locale groups it): two decimals, the locale's grouping.
QString moneyText(const Money& amount);

} // namespace GlanceCharts
