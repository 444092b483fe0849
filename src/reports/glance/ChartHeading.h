#pragma once

#include <QObject>
#include <QString>

class QChart;
class QGraphicsTextItem;

// A chart's heading written whole across the chart's full width, on as many lines as that width needs:
// the chart's own title would be cut to "..." where it does not fit, and would share the width the chart
// leaves its plot (a row chart's captions take the left of it). The heading takes the room at the top of
// the chart, above the legend.
class ChartHeading : public QObject
{
    Q_OBJECT
public:
    ChartHeading(QChart* chart, const QString& text);

    const QString& text() const { return m_text; }
    const QGraphicsTextItem* item() const { return m_item; }
    // The heading of a chart that has one; empty otherwise.
    static QString of(const QChart* chart);

private:
    void fit();

    QChart* m_chart;
    QString m_text;
    QGraphicsTextItem* m_item;
};
