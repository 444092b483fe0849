#include "BarTips.h"

#include <QBarSet>
#include <QChart>

BarTips::BarTips(QChart* chart) : QObject(chart) {}

void BarTips::add(QBarSet* set, const QStringList& texts)
{
    m_texts.insert(set, texts);
    connect(set, &QBarSet::hovered, this, [this, set](bool over, int index) {
        const QString text = over ? this->text(set, index) : QString();
        // Leaving one bar for the next can come after coming onto the next: only the bar left clears.
        if (!over && m_current != this->text(set, index))
            return;
        if (text == m_current)
            return;
        m_current = text;
        Q_EMIT currentChanged(m_current);
    });
}

QString BarTips::text(const QBarSet* set, int index) const
{
    const QStringList texts = m_texts.value(set);
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}
