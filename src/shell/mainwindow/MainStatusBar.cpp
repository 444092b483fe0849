/*
 * Builds the six labelled panels of the status bar and refreshes the date and time from a
 * one-second timer. Panel numbers start at 1 for callers, while m_panels starts at 0; numbers
 * outside 1 to 6 are ignored or give an empty text.
 */
#include "MainStatusBar.h"

#include "Clock.h"
#include "Messages.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    // Relative widths of the panels: the screen's title and the mode get the room.
    constexpr int stretch[PanelCount] = {0, 3, 0, 1, 1, 2};
    constexpr int minimumWidth[PanelCount] = {90, 160, 90, 100, 110, 110};
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(minimumWidth[i]);
        // A QLabel has no click signal, so the bar watches the labels' events itself.
        label->installEventFilter(this);
        addPermanentWidget(label, stretch[i]);
        m_panels[i] = label;
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MainStatusBar::refreshClock);
    m_clock->start(1000);
    // Fills the panels at once; the timer's first tick comes a second later.
    refreshClock();
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 1 && panel <= PanelCount ? m_panels[panel - 1]->text() : QString();
}

void MainStatusBar::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= PanelCount)
        m_panels[panel - 1]->setText(text);
}

void MainStatusBar::refreshClock()
{
    const QDateTime now = Clock::now();
    setPanelText(1, now.toString(QStringLiteral("dd/MM/yyyy")));
    setPanelText(3, now.toString(QStringLiteral("hh:mm:ss AP")));
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Index 3 is panel 4, and index 4 below is panel 5.
        if (watched == m_panels[3])
            Messages::show(QStringLiteral("option to change user"));
        else if (watched == m_panels[4])
            Messages::show(QStringLiteral("About the application"));
    }
    // The click is passed on, not consumed.
    return QStatusBar::eventFilter(watched, event);
}
