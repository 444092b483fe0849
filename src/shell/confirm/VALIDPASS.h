#pragma once

#include "Recordset.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The confirm-user dialog: a user chosen from the list (preset to the signed-in user) confirms with
// that user's own password. Its only result is `ConfirmedUser`: the confirming user's name, or empty
// after Cancel (and after the close box, since OK empties it before every check). The list holds the
// users its opener read with their passwords' hashes (ConfirmUserReading), and the dialog is painted in the
// control row read with them: its OK checks the password against the hashes read, reading nothing.
class VALIDPASS : public QDialog
{
    Q_OBJECT
public:
    // `users` as UserAccounts::UsersAndPasswordsQuery reads them; `controlRow` as DisplaySettings::Query.
    VALIDPASS(Recordset users, Recordset controlRow, QWidget* parent = nullptr);

    std::array<QComboBox*, 1> cmb{};  // the user list
    std::array<QLineEdit*, 1> Text{}; // the password box
    QPushButton* cmdok = nullptr;
    QPushButton* cmdcancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void cmdok_Click();
    void cmdcancel_Click();

    QLabel* m_panel1 = nullptr;
    bool m_activated = false;
    const Recordset m_users;
    const Recordset m_controlRow;
};
