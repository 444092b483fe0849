/*
 * Swaps the chart a view shows and keeps the bar's text up: the tips object found among the new
 * chart's children reports each change of text, which shows or hides the tooltip, and the view's
 * own tooltip event is answered with the same text.
 */
#include "GlanceChartView.h"

#include "BarTips.h"

#include <QChart>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <limits>

namespace
{

// The text stays until the pointer leaves the bar (or a key or a click takes it away).
constexpr int WhileOnTheBar = std::numeric_limits<int>::max();

} // namespace

GlanceChartView::GlanceChartView(QChart* chart, QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    showChart(chart);
}

void GlanceChartView::showChart(QChart* chart)
{
    // setChart hands the previous chart back to the caller, so it is kept here and deleted once
    // replaced; showing the same chart again must not delete it.
    QChart* before = this->chart();
    if (m_tips)
        disconnect(m_tips, nullptr, this, nullptr);
    QToolTip::hideText();
    setChart(chart);
    if (before != chart)
        delete before;
    m_tips = chart->findChild<BarTips*>();
    if (m_tips)
        connect(m_tips, &BarTips::currentChanged, this, &GlanceChartView::tipChanged);
}

void GlanceChartView::tipChanged(const QString& text)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, viewport(), QRect(), WhileOnTheBar);
}

bool GlanceChartView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_tips && !m_tips->current().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_tips->current(), viewport(),
                           QRect(), WhileOnTheBar);
        return true;
    }
    return QChartView::viewportEvent(event);
}
