/*
 * A status bar of two sunken panels, addressed by the numbers 1 and 2; other numbers are ignored.
 */
#include "WindowStatusBar.h"

#include <QLabel>

WindowStatusBar::WindowStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        addWidget(panel, 1);
    }
}

QString WindowStatusBar::panelText(int panel) const
{
    // Panel 1 is m_panels[0]; a number out of range gives an empty text.
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

void WindowStatusBar::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 2)
        m_panels[panel - 1]->setText(text);
}

void WindowStatusBar::setPanelVisible(int panel, bool visible)
{
    if (panel >= 1 && panel <= 2)
        m_panels[panel - 1]->setVisible(visible);
}

void WindowStatusBar::splitEvenly(int width)
{
    // Four pixels go off each half: width 600 gives 296. Below 8 the result would be negative,
    // hence the 0.
    for (QLabel* panel : m_panels)
        panel->setFixedWidth(std::max(0, width / 2 - 4));
}
