#pragma once

#include <QStatusBar>

class QLabel;

// StatusBar1 of a code-table window: two panels of equal width, panel 1 for the wait text and the checks,
// panel 2 for the key hints.
class WindowStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit WindowStatusBar(QWidget* parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    void setPanelVisible(int panel, bool visible);
    // Each panel gets half of the width.
    void splitEvenly(int width);

private:
    QLabel* m_panels[2] = {};
};
