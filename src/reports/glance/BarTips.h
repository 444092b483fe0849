#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QBarSet;
class QChart;

// What each bar of a chart tells when the pointer rests on it: its name (the day or month, the title,
// the band) and its figure. The view that shows the chart shows the text while the pointer stays on the
// bar (see GlanceChartView).
class BarTips : public QObject
{
    Q_OBJECT
public:
    explicit BarTips(QChart* chart);

    // The texts of the set's bars, in the order of its values.
    void add(QBarSet* set, const QStringList& texts);
    QString text(const QBarSet* set, int index) const;
    // The text of the bar under the pointer; empty when it is on none.
    const QString& current() const { return m_current; }

Q_SIGNALS:
    // The pointer came onto a bar (its text) or left it (an empty text).
    void currentChanged(const QString& text);

private:
    QHash<const QBarSet*, QStringList> m_texts;
    QString m_current;
};
