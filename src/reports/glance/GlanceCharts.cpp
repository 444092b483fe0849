/*
 * Turns the figures of a page into charts and into tables of the same figures. The public chart
 * and table functions first ask the page whether the figures are there; if not, the chart has only
 * a heading telling why and the table is empty, so the builders read the page's figures without a
 * check of their own. A chart builder gathers bar lengths, tip texts, captions and the largest
 * value, then adds the series to the chart before the axes and the captions.
 */
#include "GlanceCharts.h"

#include "BarCaptions.h"
#include "BarTips.h"
#include "ChartHeading.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLocale>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace GlanceCharts
{

namespace
{

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString count(qint64 value)
{
    return QLocale().toString(value);
}

// A money figure as a bar's length (rupees as a double, for drawing only); every text takes the Money.
qreal drawn(const Money& amount)
{
    return amount.toDouble();
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    new ChartHeading(chart, title);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocalizeNumbers(true);
    // The legend under the heading: the bars' captions take the room under the plot.
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    return chart;
}

// The colour is an index into seriesColours, so 0 to 3. Figures written at the bars' ends stand on
// the white background, hence a dark label colour of their own.
QBarSet* newSet(const QString& name, int colour)
{
    auto* set = new QBarSet(name);
    set->setColor(seriesColours().at(colour));
    set->setBorderColor(seriesColours().at(colour));
    set->setLabelColor(QColor(0x20, 0x20, 0x20));
    return set;
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` ticks up to the maximum; at least 1 for
// counts.
qreal tickStep(qreal maximum, bool whole, int ticks)
{
    // For a maximum of 4200 and 5 ticks, rough is 840 and power 100; the loop passes 100, 200 and
    // 500 and ends at 1000. The floor of 1 keeps log10 away from zero when there is nothing to
    // show.
    const qreal rough = std::max(maximum, qreal(1)) / ticks;
    const qreal power = std::pow(10, std::floor(std::log10(rough)));
    qreal step = power;
    for (qreal times : {2.0, 5.0, 10.0}) {
        if (step >= rough)
            break;
        step = power * times;
    }
    return whole ? std::max(step, qreal(1)) : step;
}

// The axes of a bar chart: the bars' categories (named by the chart's captions, not by the axis) and the
// values up to `maximum`, with `headroom` more for the figures written at the bars' ends.
void addAxes(QChart* chart, QAbstractBarSeries* series, qsizetype bars, bool horizontal, qreal maximum,
             bool whole, qreal headroom)
{
    QFont small = chart->font();
    small.setPointSizeF(7.5);
    auto* categoryAxis = new QBarCategoryAxis;
    // Plain numbers serve as categories because the axis drops a duplicate, and a caption such as
    // day 5 can come twice in a period that spans two months.
    for (qsizetype bar = 0; bar < bars; ++bar)
        categoryAxis->append(QString::number(bar));
    categoryAxis->setLabelsVisible(false);
    categoryAxis->setGridLineVisible(false);
    auto* valueAxis = new QValueAxis;
    // Across a row chart the values share the width with the captions: fewer ticks, each label whole.
    const qreal step = tickStep(maximum, whole, horizontal ? 3 : 5);
    // The top is rounded up to a whole step, so the last tick lies on the edge: 4200 with 0.05
    // headroom is 4410, and with a step of 1000 the axis ends at 5000. Counts that are all zero
    // still get an axis, from 0 to 2.
    valueAxis->setRange(0, std::ceil(std::max(maximum, qreal(1)) * (1 + headroom) / step) * step);
    valueAxis->setTickType(QValueAxis::TicksDynamic);
    valueAxis->setTickAnchor(0);
    valueAxis->setTickInterval(step);
    valueAxis->setLabelFormat(step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    valueAxis->setLabelsFont(small);
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only when the series is already in the chart, so callers add the
    // series before they call this.
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
}

// Each bar's count written at its end, in small type: the chart cuts a figure wider than its bar.
void showCounts(QAbstractBarSeries* series)
{
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // The default of 6 significant digits would write 1234567 in exponent form.
    series->setLabelsPrecision(15);
    // Only sets already appended are reached, so the set has to be in the series before this is
    // called.
    for (QBarSet* set : series->barSets()) {
        QFont font = set->labelFont();
        font.setPointSizeF(7.5);
        set->setLabelFont(font);
    }
}

QString stateText(GlancePage::State state)
{
    switch (state) {
    case GlancePage::State::Reading:
        return QStringLiteral(" (Reading . . .)");
    case GlancePage::State::Cancelled:
        return QStringLiteral(" (Cancelled: no figures)");
    case GlancePage::State::Failed:
        return QStringLiteral(" (Not read: no figures)");
    case GlancePage::State::Drawn:
        break;
    }
    return QString();
}

// The heading without the figures' total.
QString title(const GlancePage& page, GlancePage::Chart which)
{
    // Takings and titles issued cover the period, while discs out and money owed are told as of
    // the page's today. ChartCount is handled like MoneyOwed so that each value has a result;
    // heading, chart and table do the same.
    switch (which) {
    case GlancePage::Takings:
        return (page.period().byMonth() ? QStringLiteral("Takings per month, ")
                                        : QStringLiteral("Takings per day, ")) +
               page.period().text();
    case GlancePage::DiscsOut:
        return QStringLiteral("Discs out on ") + dayText(page.today()) + QStringLiteral(", by days out");
    case GlancePage::TopTitles:
        return QStringLiteral("Titles issued most, ") + page.period().text();
    case GlancePage::MoneyOwed:
    case GlancePage::ChartCount:
        break;
    }
    return QStringLiteral("Money owed on ") + dayText(page.today());
}

// ---- Takings

// A bar's name in its tip: "05/03/2024", "Mar 2024".
QString barName(const GlancePeriod& period, const QDate& start)
{
    return period.byMonth() ? period.barText(start) : dayText(start);
}

// Days are named by their number, the month under the first shown and under each month's first;
// months by their name, the year under the first shown and under each January.
QList<BarCaptions::Caption> takingsCaptions(const GlancePeriod& period, const GlanceFigures::Takings& t)
{
    // The C locale keeps the month names in English whatever the default locale is.
    const QLocale c = QLocale::c();
    QList<BarCaptions::Caption> captions;
    for (qsizetype bar = 0; bar < t.bars.size(); ++bar) {
        // The last field of a month's caption is a running count that goes on across the year's
        // end: March 2024 gives 2024 * 12 + 3 - 1 = 24290, and a January gives a multiple of 12.
        // For a day it is the day of the month, which starts again at 1.
        const QDate start = t.bars.at(bar).start;
        if (period.byMonth())
            captions << BarCaptions::Caption{c.monthName(start.month(), QLocale::ShortFormat),
                                             QString::number(start.year()), bar == 0 || start.month() == 1,
                                             start.year() * 12 + start.month() - 1};
        else
            captions << BarCaptions::Caption{QString::number(start.day()),
                                             c.monthName(start.month(), QLocale::ShortFormat),
                                             bar == 0 || start.day() == 1, start.day()};
    }
    return captions;
}

QChart* takingsChart(const GlancePage& page)
{
    const GlanceFigures::Takings& takings = *page.takings();
    const GlancePeriod& period = page.period();
    QChart* chart = newChart(heading(page, GlancePage::Takings));
    auto* tips = new BarTips(chart);
    auto* series = new QStackedBarSeries;
    // Ties a legend name to the member of a bar that holds its amount, so one loop can fill all
    // the sets. The order of the parts decides the stacking, first at the bottom, and the colours;
    // Other comes last so that the three before it look the same with or without it.
    struct Part {
        QString name;
        Money GlanceFigures::TakingsBar::*amount;
    };
    QList<Part> parts{{QStringLiteral("Returns (D)"), &GlanceFigures::TakingsBar::returns},
                      {QStringLiteral("Advances (A)"), &GlanceFigures::TakingsBar::advances},
                      {QStringLiteral("Balance payments (B)"), &GlanceFigures::TakingsBar::balances}};
    if (takings.hasOther())
        parts << Part{QStringLiteral("Other"), &GlanceFigures::TakingsBar::other};
    // The axis must reach the top of the stack, so the largest total counts, not the largest part:
    // 300, 200 and 100 in one bar need 600.
    qreal maximum = 0;
    for (const GlanceFigures::TakingsBar& bar : takings.bars)
        maximum = std::max(maximum, drawn(bar.total()));
    for (int p = 0; p < parts.size(); ++p) {
        QBarSet* set = newSet(parts.at(p).name, p);
        QStringList texts;
        for (const GlanceFigures::TakingsBar& bar : takings.bars) {
            const Money amount = bar.*(parts.at(p).amount);
            *set << drawn(amount);
            texts << barName(period, bar.start) + QStringLiteral(", ") + parts.at(p).name +
                         QStringLiteral(": ") + moneyText(amount) + QStringLiteral(" (total ") +
                         moneyText(bar.total()) + QLatin1Char(')');
        }
        series->append(set);
        tips->add(set, texts);
    }
    chart->addSeries(series);
    // Less headroom than in the other charts, as no figures are written at these bars' ends.
    addAxes(chart, series, takings.bars.size(), false, maximum, false, 0.05);
    const QList<int> steps =
        period.byMonth() ? QList<int>{2, 3, 6, 12, 24, 60, 120} : QList<int>{2, 5, 10, 15};
    new BarCaptions(chart, series, BarCaptions::Along::Columns, takingsCaptions(period, takings), steps);
    return chart;
}

Table takingsTable(const GlancePeriod& period, const GlanceFigures::Takings& takings)
{
    // Other is inserted at index 4, between B and Total; the rows and the total row add their cell
    // at the same place under the same condition, or their cells would stand under the wrong
    // headings.
    Table table{{period.byMonth() ? QStringLiteral("Month") : QStringLiteral("Day"), QStringLiteral("D"),
                 QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Total")},
                {}};
    if (takings.hasOther())
        table.headings.insert(4, QStringLiteral("Other"));
    Money d, a, b, o;
    for (const GlanceFigures::TakingsBar& bar : takings.bars) {
        QStringList row{period.barText(bar.start), moneyText(bar.returns), moneyText(bar.advances),
                        moneyText(bar.balances)};
        if (takings.hasOther())
            row << moneyText(bar.other);
        row << moneyText(bar.total());
        table.rows << row;
        d += bar.returns;
        a += bar.advances;
        b += bar.balances;
        o += bar.other;
    }
    QStringList total{QStringLiteral("Total"), moneyText(d), moneyText(a), moneyText(b)};
    if (takings.hasOther())
        total << moneyText(o);
    total << moneyText(takings.total());
    table.rows << total;
    return table;
}

// ---- The charts of bands: the discs out by days out, the members owing by what they owe

template <std::size_t Bands>
QChart* bandsChart(const QString& heading, const QString& name, int colour,
                   const std::array<qint64, Bands>& counts, const QStringList& bandTexts,
                   const QString& tipOf)
{
    QChart* chart = newChart(heading);
    auto* tips = new BarTips(chart);
    auto* series = new QBarSeries;
    QBarSet* set = newSet(name, colour);
    QStringList texts;
    QList<BarCaptions::Caption> captions;
    qreal maximum = 0;
    for (std::size_t band = 0; band < Bands; ++band) {
        const qint64 c = counts.at(band);
        *set << qreal(c);
        // Both texts go into one arg call, which fills the places in a single pass; chained calls
        // would also replace a place marker contained in the band's text.
        texts << tipOf.arg(bandTexts.at(qsizetype(band)), count(c));
        captions << BarCaptions::Caption{bandTexts.at(qsizetype(band)), QString(), true, 0};
        maximum = std::max(maximum, qreal(c));
    }
    series->append(set);
    tips->add(set, texts);
    showCounts(series);
    chart->addSeries(series);
    addAxes(chart, series, Bands, false, maximum, true, 0.15);
    new BarCaptions(chart, series, BarCaptions::Along::Columns, captions);
    return chart;
}

QChart* discsOutChart(const GlancePage& page)
{
    const GlanceFigures::DiscsOut& out = *page.discsOut();
    return bandsChart(heading(page, GlancePage::DiscsOut), QStringLiteral("Discs out"), 0, out.counts,
                      GlanceFigures::DiscsOut::bandTexts(), QStringLiteral("Discs out %1: %2"));
}

Table discsOutTable(const GlanceFigures::DiscsOut& out)
{
    Table table{{QStringLiteral("Days out"), QStringLiteral("Discs")}, {}};
    for (int band = 0; band < GlanceFigures::DiscsOut::Bands; ++band)
        table.rows << QStringList{GlanceFigures::DiscsOut::bandTexts().at(band), count(out.counts.at(band))};
    table.rows << QStringList{QStringLiteral("Total"), count(out.total())};
    return table;
}

QChart* moneyOwedChart(const GlancePage& page)
{
    // The bars count the members in each band of debt; the money itself appears only in the
    // heading.
    const GlanceFigures::MoneyOwed& owed = *page.moneyOwed();
    return bandsChart(heading(page, GlancePage::MoneyOwed), QStringLiteral("Members owing (rupees)"), 3,
                      owed.counts, GlanceFigures::MoneyOwed::bandTexts(),
                      QStringLiteral("Members owing %1 rupees: %2"));
}

Table moneyOwedTable(const GlanceFigures::MoneyOwed& owed)
{
    Table table{{QStringLiteral("Owed (rupees)"), QStringLiteral("Members")}, {}};
    for (int band = 0; band < GlanceFigures::MoneyOwed::Bands; ++band)
        table.rows << QStringList{GlanceFigures::MoneyOwed::bandTexts().at(band),
                                  count(owed.counts.at(band))};
    table.rows << QStringList{QStringLiteral("Members owing"), count(owed.members)};
    table.rows << QStringList{QStringLiteral("Total owed"), moneyText(owed.total)};
    return table;
}

// ---- Titles

QString titleText(const GlanceFigures::TitleIssues& title)
{
    return title.name + QStringLiteral(" (") + title.category + QLatin1Char(')');
}

QChart* topTitlesChart(const GlancePage& page)
{
    const QList<GlanceFigures::TitleIssues>& titles = *page.topTitles();
    QChart* chart = newChart(heading(page, GlancePage::TopTitles));
    auto* tips = new BarTips(chart);
    auto* series = new QHorizontalBarSeries;
    QBarSet* set = newSet(QStringLiteral("Issues"), 2);
    QStringList texts;
    QList<BarCaptions::Caption> captions;
    qreal maximum = 0;
    // The most issued at the top: the category axis draws its first category at the bottom.
    for (qsizetype rank = titles.size(); rank >= 1; --rank) {
        const GlanceFigures::TitleIssues& t = titles.at(rank - 1);
        const QString name = QString::number(rank) + QStringLiteral(". ") + titleText(t);
        *set << qreal(t.issues);
        texts << name + QStringLiteral(", issues: ") + count(t.issues);
        captions << BarCaptions::Caption{name, QString(), true, 0};
        maximum = std::max(maximum, qreal(t.issues));
    }
    series->append(set);
    tips->add(set, texts);
    showCounts(series);
    chart->addSeries(series);
    addAxes(chart, series, titles.size(), true, maximum, true, 0.12);
    new BarCaptions(chart, series, BarCaptions::Along::Rows, captions);
    return chart;
}

Table topTitlesTable(const QList<GlanceFigures::TitleIssues>& titles)
{
    // fill compares a heading with "Cat." to keep that column to the left, so the two texts must
    // change together. The waiting figure is shown in the table, not in the chart.
    Table table{{QStringLiteral("Title"), QStringLiteral("Cat."), QStringLiteral("Issues"),
                 QStringLiteral("Waiting")},
                {}};
    for (const GlanceFigures::TitleIssues& t : titles)
        table.rows << QStringList{t.name, t.category, count(t.issues), count(t.waiting)};
    return table;
}

} // namespace

// Sets name their colour by index: the parts of the takings use 0 to 3 in order, discs out 0,
// titles 2 and money owed 3, so changing the order recolours the charts.
const QList<QColor>& seriesColours()
{
    // Dark blue, burnt orange, dark green, purple: 4.5:1 or more against white, and told apart in grey.
    static const QList<QColor> colours{QColor(0x1f, 0x4e, 0x9c), QColor(0xb3, 0x59, 0x00),
                                       QColor(0x2e, 0x7d, 0x32), QColor(0x6a, 0x1b, 0x9a)};
    return colours;
}

QString moneyText(const Money& amount)
{
    const QLocale locale;
    // Whole paise are split by integer arithmetic, so no rounding comes in. The sign is taken off
    // first and written by itself, since -5 / 100 is 0 and would lose its minus: -5 paise become
    // -0.05. The cents are padded to two digits, so 123405 paise read 1,234.05 in an English
    // locale.
    const qint64 paise = amount.paise();
    const qint64 whole = (paise < 0 ? -paise : paise) / 100;
    const qint64 cents = (paise < 0 ? -paise : paise) % 100;
    return (paise < 0 ? locale.negativeSign() : QString()) + locale.toString(whole) + locale.decimalPoint() +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

QString heading(const GlancePage& page, GlancePage::Chart which)
{
    const GlancePage::State state = page.state(which);
    if (state != GlancePage::State::Drawn)
        return title(page, which) + stateText(state);
    switch (which) {
    case GlancePage::Takings:
        return title(page, which) + QStringLiteral(": ") + moneyText(page.takings()->total());
    case GlancePage::DiscsOut:
        return title(page, which) + QStringLiteral(": ") + count(page.discsOut()->total());
    case GlancePage::TopTitles:
        return title(page, which);
    case GlancePage::MoneyOwed:
    case GlancePage::ChartCount:
        break;
    }
    const GlanceFigures::MoneyOwed& owed = *page.moneyOwed();
    return title(page, which) + QStringLiteral(": ") + moneyText(owed.total) +
           QStringLiteral(" (members owing: ") + count(owed.members) + QLatin1Char(')');
}

// The caller takes over the chart returned, which is new at each call and has no parent. Without
// figures it has no series, so the legend is hidden.
QChart* chart(const GlancePage& page, GlancePage::Chart which)
{
    if (!page.isDrawn(which)) {
        QChart* empty = newChart(heading(page, which));
        empty->legend()->setVisible(false);
        return empty;
    }
    switch (which) {
    case GlancePage::Takings:
        return takingsChart(page);
    case GlancePage::DiscsOut:
        return discsOutChart(page);
    case GlancePage::TopTitles:
        return topTitlesChart(page);
    case GlancePage::MoneyOwed:
    case GlancePage::ChartCount:
        break;
    }
    return moneyOwedChart(page);
}

Table table(const GlancePage& page, GlancePage::Chart which)
{
    // An empty table has neither headings nor rows, so fill leaves the widget without columns and
    // the old figures are gone.
    if (!page.isDrawn(which))
        return {};
    switch (which) {
    case GlancePage::Takings:
        return takingsTable(page.period(), *page.takings());
    case GlancePage::DiscsOut:
        return discsOutTable(*page.discsOut());
    case GlancePage::TopTitles:
        return topTitlesTable(*page.topTitles());
    case GlancePage::MoneyOwed:
    case GlancePage::ChartCount:
        break;
    }
    return moneyOwedTable(*page.moneyOwed());
}

void fill(QTableWidget& widget, const Table& table)
{
    // clear takes the items and headers away but keeps the size. The columns must be there before
    // the labels are set, because labels beyond the column count are dropped, and the cells must
    // exist before setItem puts an item in one.
    widget.clear();
    widget.setColumnCount(int(table.headings.size()));
    widget.setRowCount(int(table.rows.size()));
    widget.setHorizontalHeaderLabels(table.headings);
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(table.rows.at(r).at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The first column and "Cat." hold text and stay left; the other columns hold figures,
            // set right so that their digits line up. A row may not have more cells than there are
            // headings, since each cell looks up its own.
            if (c > 0 && table.headings.at(c) != QLatin1String("Cat."))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            widget.setItem(r, c, item);
        }
    }
    widget.resizeColumnsToContents();
}

} // namespace GlanceCharts
