#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QMdiArea;
class QWidget;

// Alt+letter goes first to the active child window: when a control there carries that access key (a
// button's or check box's "&" letter, a label's for its buddy), the key works that control and not the
// menu bar's title with the same letter. A child window without such a control leaves the key to the
// menu bar. Installed on the application for the main window; it lives as long as its parent.
class ChildAccessKeys : public QObject
{
public:
    ChildAccessKeys(QWidget* mainWindow, QMdiArea* area);

    // The control of the active child window that answers the key, or null.
    QWidget* controlFor(const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QPointer<QMdiArea> m_area;
};
