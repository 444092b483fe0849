#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The splash window: the program's first window. Once shown it runs the start-up; any key or a click on
// one of its names closes it without stopping the start-up. The sign-in enables its buttons and closes it.
// It stays on top of the other windows; every dialog and message box shown in front of it (owned by it,
// or by a dialog in front of it) stays on top as well, since a window manager keeps a window in front of
// its owner only among the windows of the owner's own layer.
class FrmFlash : public QWidget
{
    Q_OBJECT
public:
    explicit FrmFlash(QWidget* parent = nullptr);
    ~FrmFlash() override;

    // The splash window while it exists, otherwise null.
    static FrmFlash* current();

    QLabel* Label1[2] = {};
    QLabel* lblVer = nullptr;
    QLabel* Labelwait = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Puts a window that is being shown into the splash's layer when it stands in front of the splash.
    void keepInFront(QWidget* window) const;
    void Form_Activate();

    bool m_activated = false;
};
