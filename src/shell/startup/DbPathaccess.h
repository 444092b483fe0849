#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The connection dialog "Database Path": chooses the database type (the embedded database preselected),
// the server and the password of the server login, writes them to the settings file and starts the
// program again. A type without a driver on this computer is refused before anything is written. Every
// other way out ends the program. Ok is the default button: Enter takes it wherever a box does not use the
// key itself.
class DbPathaccess : public QDialog
{
    Q_OBJECT
public:
    explicit DbPathaccess(QWidget* parent = nullptr);

    QLabel* Label1[3] = {};
    QComboBox* txtdbpath = nullptr;
    QLineEdit* txtSrvrname = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdOk = nullptr;

    void CmdOk_Click();
    void CmdCancel_Click();

public slots:
    // The close box: ends the program without a message.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void txtdbpath_Click();
    bool txtSrvrname_KeyDown(int key);
    bool txtPassword_KeyDown(int key);
    bool upperCaseTyped(QObject* box, QKeyEvent* event);
    void endProgram(int result);

    bool m_activated = false;
};
