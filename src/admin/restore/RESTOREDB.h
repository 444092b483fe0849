#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStatusBar;

// "Restore Database . . .": replaces the shop's database by a backup file, then ends the program. Modal.
// text(0) the backup file's path, cmd(0) "..." to browse, cmd(1) "&Restore", StatusBar1.
class RESTOREDB : public QDialog
{
    Q_OBJECT
public:
    explicit RESTOREDB(QWidget* parent = nullptr);

    QLineEdit* text(int index) const { return index == 0 ? m_path : nullptr; }
    QPushButton* cmd(int index) const { return m_cmd[index]; }
    QString statusText() const;

    void browse();
    void restore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_path = nullptr;
    QPushButton* m_cmd[2] = {};
    QStatusBar* m_status = nullptr;
};
