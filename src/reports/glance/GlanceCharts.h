#pragma once

#include "GlanceFigures.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class QTableWidget;

// The four charts of the shop at a glance, drawn from their figures, and the small tables that give the
// same figures as text. Every chart has a title and a legend; a bar shows its value when the pointer rests
// on it; money is written as the reports write it. The series colours keep a contrast of at least 3:1
// against the white chart background, on screen and in print.
namespace GlanceCharts
{

// The series colours in the order the charts take them.
const QList<QColor>& seriesColours();

QChart* takingsChart(const GlanceFigures::Takings& takings, const GlancePeriod& period);
QChart* discsOutChart(const GlanceFigures::DiscsOut& out);
QChart* topTitlesChart(const QList<GlanceFigures::TitleIssues>& titles, const GlancePeriod& period);
QChart* moneyOwedChart(const GlanceFigures::MoneyOwed& owed);

// The tables: headings and rows of texts.
struct Table {
    QStringList headings;
    QList<QStringList> rows;
};
Table takingsTable(const GlanceFigures::Takings& takings, const GlancePeriod& period);
Table discsOutTable(const GlanceFigures::DiscsOut& out);
Table topTitlesTable(const QList<GlanceFigures::TitleIssues>& titles);
Table moneyOwedTable(const GlanceFigures::MoneyOwed& owed);
void fill(QTableWidget& widget, const Table& table);

// A placeholder chart while the figures are read: the chart's title and "Reading . . .".
QChart* readingChart(const QString& title);

inline const QString TakingsTitle = QStringLiteral("Takings");
inline const QString DiscsOutTitle = QStringLiteral("Discs out now, by days out");
inline const QString TopTitlesTitle = QStringLiteral("Titles issued most");
inline const QString MoneyOwedTitle = QStringLiteral("Money owed");

} // namespace GlanceCharts
