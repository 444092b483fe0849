#pragma once

#include <QChartView>
#include <QPointer>

class BarTips;

// A chart of the window: the text of the bar under the pointer (see BarTips) shows at once and stays
// while the pointer is on the bar, also when the pointer rests there long enough for the view's own
// tooltip, which would otherwise replace it by nothing.
class GlanceChartView : public QChartView
{
    Q_OBJECT
public:
    explicit GlanceChartView(QChart* chart, QWidget* parent = nullptr);

    // Shows the chart (the view owns it, and deletes the one shown before).
    void showChart(QChart* chart);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void tipChanged(const QString& text);

    QPointer<BarTips> m_tips;
};
