#pragma once

#include "SignInFailures.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The sign-in dialog between the start-up and the main window: the operator picks a user and types the
// password (in capitals, as typed). A right pair signs the user in (CurrentUser), applies the user's menu
// permissions, closes the splash window and itself and shows the main window. Any number of attempts;
// Cancel ends the program. After three wrong passwords in a row for a user (SignInFailures) each further
// try waits: the dialog says how long below the password and refuses a try made before then in the same
// words, keeping what was typed.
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
    // The wait before the next try, in words; empty while there is none.
    QLabel* lblWait = nullptr;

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
    // The user's next try waits until that moment (a later wait of the user already running is kept).
    void waitUntil(const QString& user, const QDateTime& moment);
    // The seconds the chosen user's next try still waits.
    int secondsToWait() const;
    // True (the try refused in words) while the chosen user's wait runs.
    bool refusedWhileWaiting();
    // Says the seconds the chosen user waits, or nothing when there are none.
    void showWait();
    // A wrong password: recorded, and the wait it makes begun.
    void wrongPassword(const QString& user, const SignInFailures::Run& before);

    bool m_signedIn = false;
    // The wait of the last user a wrong password was typed for.
    QString m_waitingUser;
    QDateTime m_tryAgainAt;
    QTimer* m_waitTimer = nullptr;
};

// The sign-in step at the end of the start-up: shows FrmSignUp modally and returns when it has closed.
void showSignIn();
