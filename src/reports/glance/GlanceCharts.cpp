#include "GlanceCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace GlanceCharts
{

namespace
{

QString count(qint64 value)
{
    return QString::number(value);
}

// A money figure read back from a bar (rupees as a double, for drawing only) is never shown: the tooltips
// and tables take the Money itself.
qreal drawn(const Money& amount)
{
    return amount.toDouble();
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont font = chart->titleFont();
    font.setBold(true);
    chart->setTitleFont(font);
    return chart;
}

QBarSet* newSet(const QString& name, int colour)
{
    auto* set = new QBarSet(name);
    set->setColor(seriesColours().at(colour));
    set->setBorderColor(seriesColours().at(colour));
    return set;
}

// The value of a bar as text when the pointer rests on it.
void showValues(QBarSet* set, const QStringList& texts)
{
    QObject::connect(set, &QBarSet::hovered, set, [set, texts](bool over, int index) {
        if (over && index >= 0 && index < texts.size())
            QToolTip::showText(QCursor::pos(), set->label() + QStringLiteral(": ") + texts.at(index));
        else
            QToolTip::hideText();
    });
}

// A step of 1, 2 or 5 times a power of ten giving about five ticks up to the maximum; at least 1 for counts.
qreal tickStep(qreal maximum, bool whole)
{
    const qreal rough = std::max(maximum, qreal(1)) / 5;
    const qreal power = std::pow(10, std::floor(std::log10(rough)));
    qreal step = power;
    for (qreal times : {2.0, 5.0, 10.0}) {
        if (step >= rough)
            break;
        step = power * times;
    }
    return whole ? std::max(step, qreal(1)) : step;
}

void addAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& categories, bool horizontal,
             qreal maximum, bool whole)
{
    QFont small = chart->font();
    small.setPointSizeF(7.5);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    categoryAxis->setLabelsFont(small);
    auto* valueAxis = new QValueAxis;
    const qreal step = tickStep(maximum, whole);
    valueAxis->setRange(0, std::ceil(std::max(maximum, qreal(1)) * 1.05 / step) * step);
    valueAxis->setTickType(QValueAxis::TicksDynamic);
    valueAxis->setTickAnchor(0);
    valueAxis->setTickInterval(step);
    valueAxis->setLabelFormat(step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    valueAxis->setLabelsFont(small);
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    if (categories.size() > 16)
        categoryAxis->setLabelsAngle(-90);
}

} // namespace

const QList<QColor>& seriesColours()
{
    // Dark blue, burnt orange, dark green, purple: 4.5:1 or more against white, and told apart in grey.
    static const QList<QColor> colours{QColor(0x1f, 0x4e, 0x9c), QColor(0xb3, 0x59, 0x00),
                                       QColor(0x2e, 0x7d, 0x32), QColor(0x6a, 0x1b, 0x9a)};
    return colours;
}

QChart* readingChart(const QString& title)
{
    QChart* chart = newChart(title + QStringLiteral(" (Reading . . .)"));
    chart->legend()->setVisible(false);
    return chart;
}

// ---- Takings

QChart* takingsChart(const GlanceFigures::Takings& takings, const GlancePeriod& period)
{
    QChart* chart = newChart(
        TakingsTitle + (period.byMonth() ? QStringLiteral(" per month: ") : QStringLiteral(" per day: ")) +
        takings.total().plainText());
    auto* series = new QStackedBarSeries;
    struct Part {
        QString name;
        Money GlanceFigures::TakingsBar::*amount;
    };
    QList<Part> parts{{QStringLiteral("Returns (D)"), &GlanceFigures::TakingsBar::returns},
                      {QStringLiteral("Advances (A)"), &GlanceFigures::TakingsBar::advances},
                      {QStringLiteral("Balance payments (B)"), &GlanceFigures::TakingsBar::balances}};
    if (takings.hasOther())
        parts << Part{QStringLiteral("Other"), &GlanceFigures::TakingsBar::other};
    QStringList categories;
    qreal maximum = 0;
    for (const GlanceFigures::TakingsBar& bar : takings.bars) {
        categories << period.barText(bar.start);
        maximum = std::max(maximum, drawn(bar.total()));
    }
    for (int p = 0; p < parts.size(); ++p) {
        QBarSet* set = newSet(parts.at(p).name, p);
        QStringList texts;
        for (const GlanceFigures::TakingsBar& bar : takings.bars) {
            const Money amount = bar.*(parts.at(p).amount);
            *set << drawn(amount);
            texts << amount.plainText() + QStringLiteral(" (total ") + bar.total().plainText() +
                         QStringLiteral(")");
        }
        showValues(set, texts);
        series->append(set);
    }
    chart->addSeries(series);
    addAxes(chart, series, categories, false, maximum, false);
    return chart;
}

Table takingsTable(const GlanceFigures::Takings& takings, const GlancePeriod& period)
{
    Table table{{period.byMonth() ? QStringLiteral("Month") : QStringLiteral("Day"), QStringLiteral("D"),
                 QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Total")},
                {}};
    if (takings.hasOther())
        table.headings.insert(4, QStringLiteral("Other"));
    for (const GlanceFigures::TakingsBar& bar : takings.bars) {
        QStringList row{period.barText(bar.start), bar.returns.plainText(), bar.advances.plainText(),
                        bar.balances.plainText()};
        if (takings.hasOther())
            row << bar.other.plainText();
        row << bar.total().plainText();
        table.rows << row;
    }
    QStringList total{QStringLiteral("Total")};
    Money d, a, b, o;
    for (const GlanceFigures::TakingsBar& bar : takings.bars) {
        d += bar.returns;
        a += bar.advances;
        b += bar.balances;
        o += bar.other;
    }
    total << d.plainText() << a.plainText() << b.plainText();
    if (takings.hasOther())
        total << o.plainText();
    total << takings.total().plainText();
    table.rows << total;
    return table;
}

// ---- Discs out

// One bar a band, each showing its count, added to the chart; the tallest count goes to maximum.
template <std::size_t Bands>
QBarSeries* addCountBars(QChart* chart, const QString& name, int colour,
                         const std::array<qint64, Bands>& counts, qreal& maximum)
{
    auto* series = new QBarSeries;
    QBarSet* set = newSet(name, colour);
    QStringList texts;
    for (qint64 c : counts) {
        *set << qreal(c);
        texts << count(c);
        maximum = std::max(maximum, qreal(c));
    }
    showValues(set, texts);
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    return series;
}

QChart* discsOutChart(const GlanceFigures::DiscsOut& out)
{
    QChart* chart = newChart(DiscsOutTitle + QStringLiteral(": ") + count(out.total()));
    qreal maximum = 0;
    QBarSeries* series = addCountBars(chart, QStringLiteral("Discs out"), 0, out.counts, maximum);
    // The axis names the days once, in its title: the bands' captions fit under their bars.
    QStringList bands = GlanceFigures::DiscsOut::bandTexts();
    for (QString& band : bands)
        band.remove(QStringLiteral(" days"));
    addAxes(chart, series, bands, false, maximum, true);
    chart->axes(Qt::Horizontal).constFirst()->setTitleText(QStringLiteral("days out"));
    return chart;
}

Table discsOutTable(const GlanceFigures::DiscsOut& out)
{
    Table table{{QStringLiteral("Days out"), QStringLiteral("Discs")}, {}};
    for (int band = 0; band < GlanceFigures::DiscsOut::Bands; ++band)
        table.rows << QStringList{GlanceFigures::DiscsOut::bandTexts().at(band), count(out.counts.at(band))};
    table.rows << QStringList{QStringLiteral("Total"), count(out.total())};
    return table;
}

// ---- Titles

static QString titleText(const GlanceFigures::TitleIssues& title)
{
    return title.name + QStringLiteral(" (") + title.category + QLatin1Char(')');
}

QChart* topTitlesChart(const QList<GlanceFigures::TitleIssues>& titles, const GlancePeriod& period)
{
    QChart* chart = newChart(TopTitlesTitle + QStringLiteral(", ") + period.text());
    auto* series = new QHorizontalBarSeries;
    QBarSet* set = newSet(QStringLiteral("Issues"), 2);
    QStringList categories;
    QStringList texts;
    qreal maximum = 0;
    // The most issued at the top: the category axis draws its first category at the bottom.
    for (auto t = titles.crbegin(); t != titles.crend(); ++t) {
        QString name = titleText(*t);
        if (name.size() > 40)
            name = name.left(39) + QChar(0x2026);
        // Two titles cut to one text would share a bar: the position keeps them apart.
        categories << QString::number(titles.size() - (t - titles.crbegin())) + QStringLiteral(". ") + name;
        *set << qreal(t->issues);
        texts << count(t->issues);
        maximum = std::max(maximum, qreal(t->issues));
    }
    showValues(set, texts);
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    addAxes(chart, series, categories, true, maximum, true);
    return chart;
}

Table topTitlesTable(const QList<GlanceFigures::TitleIssues>& titles)
{
    Table table{{QStringLiteral("Title"), QStringLiteral("Cat."), QStringLiteral("Issues")}, {}};
    for (const GlanceFigures::TitleIssues& t : titles)
        table.rows << QStringList{t.name, t.category, count(t.issues)};
    return table;
}

// ---- Money owed

QChart* moneyOwedChart(const GlanceFigures::MoneyOwed& owed)
{
    QChart* chart = newChart(MoneyOwedTitle + QStringLiteral(": ") + owed.total.plainText() +
                             QStringLiteral(" (members owing: ") + count(owed.members) + QLatin1Char(')'));
    qreal maximum = 0;
    QBarSeries* series =
        addCountBars(chart, QStringLiteral("Members owing (rupees)"), 3, owed.counts, maximum);
    addAxes(chart, series, GlanceFigures::MoneyOwed::bandTexts(), false, maximum, true);
    return chart;
}

Table moneyOwedTable(const GlanceFigures::MoneyOwed& owed)
{
    Table table{{QStringLiteral("Owed (rupees)"), QStringLiteral("Members")}, {}};
    for (int band = 0; band < GlanceFigures::MoneyOwed::Bands; ++band)
        table.rows << QStringList{GlanceFigures::MoneyOwed::bandTexts().at(band),
                                  count(owed.counts.at(band))};
    table.rows << QStringList{QStringLiteral("Members owing"), count(owed.members)};
    table.rows << QStringList{QStringLiteral("Total owed"), owed.total.plainText()};
    return table;
}

void fill(QTableWidget& widget, const Table& table)
{
    widget.clear();
    widget.setColumnCount(int(table.headings.size()));
    widget.setRowCount(int(table.rows.size()));
    widget.setHorizontalHeaderLabels(table.headings);
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(table.rows.at(r).at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c > 0 && table.headings.at(c) != QLatin1String("Cat."))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            widget.setItem(r, c, item);
        }
    }
    widget.resizeColumnsToContents();
}

} // namespace GlanceCharts
