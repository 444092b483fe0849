#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in dialog between the start-up and the main window: the operator picks a user and types the
// password (in capitals, as typed). A right pair signs the user in (CurrentUser), applies the user's menu
// permissions, closes the splash window and itself and shows the main window. Any number of attempts;
// Cancel ends the program.
class FrmSignUp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSignUp(QWidget* parent = nullptr);

    QLabel* lblLogin = nullptr;
    QComboBox* CmbUser = nullptr;
    QLineEdit* Txtpass = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

    // True when a user is chosen and the password is not blank; otherwise says which is missing.
    bool Validate_data();
    void cmdok();
    void CmdCancel_Click();

public slots:
    // The window's own close: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();

    bool m_signedIn = false;
};

// The sign-in step at the end of the start-up: shows FrmSignUp modally and returns when it has closed.
void showSignIn();
