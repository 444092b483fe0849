#pragma once

#include <QLabel>

// The notices at the foot of a main window, above its status bar, the latest last (at most MaxNotices of
// them). It takes no focus and stands out of the way of the windows' keys; a click puts it away.
class NoticePanel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int MaxNotices = 3;

    explicit NoticePanel(QWidget* mainWindow);

    // The panel of the window, made at its first notice.
    static NoticePanel* of(QWidget* mainWindow);
    void add(const QString& text);
    const QStringList& notices() const { return m_notices; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();

    QStringList m_notices;
};
