#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

// StatusBar1: six panels. 1 the date and 3 the time, kept current by the bar itself; 2 the active
// screen's title; 4 the signed-in user; 5 the version; 6 the mode of the last add, edit or delete.
// A click on panel 4 or 5 shows a message.
class MainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int PanelCount = 6;

    explicit MainStatusBar(QWidget* parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Brings the date and time panels up to the clock.
    void refreshClock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_panels[PanelCount] = {};
    QTimer* m_clock = nullptr;
};
