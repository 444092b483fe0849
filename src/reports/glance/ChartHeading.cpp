/*
 * Draws a chart's heading as a wrapped text item and keeps the chart's top margin as tall as the
 * text needs. The constructor styles the item and calls fit(), which runs again whenever the
 * chart's geometry changes.
 */
#include "ChartHeading.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace
{

// Room on either side of the heading, and under it.
constexpr qreal Side = 8;
constexpr qreal Below = 4;

} // namespace

ChartHeading::ChartHeading(QChart* chart, const QString& text)
    : QObject(chart), m_chart(chart), m_text(text), m_item(new QGraphicsTextItem(chart))
{
    QFont font = chart->font();
    font.setPointSizeF(9);
    font.setBold(true);
    m_item->setFont(font);
    m_item->setDefaultTextColor(QColor(0x20, 0x20, 0x20));
    m_item->document()->setDocumentMargin(0);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    m_item->document()->setDefaultTextOption(option);
    m_item->setPlainText(text);
    connect(chart, &QChart::geometryChanged, this, &ChartHeading::fit);
    fit();
}

QString ChartHeading::of(const QChart* chart)
{
    // The lookup works because the constructor makes the heading a child object of its chart.
    const auto* heading = chart ? chart->findChild<ChartHeading*>() : nullptr;
    return heading ? heading->text() : QString();
}

void ChartHeading::fit()
{
    const QRectF area = m_chart->rect();
    // At least 1, since a text width of -1 would turn wrapping off.
    m_item->setTextWidth(std::max(area.width() - 2 * Side, qreal(1)));
    m_item->setPos(area.left() + Side, area.top() + Side);
    QMargins margins = m_chart->margins();
    margins.setTop(int(std::ceil(Side + m_item->boundingRect().height() + Below)));
    // Equal margins are not set again, which spares the chart a needless new layout.
    if (margins != m_chart->margins())
        m_chart->setMargins(margins);
}
