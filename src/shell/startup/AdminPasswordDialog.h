#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks once for the password of the first user "ADMIN", typed twice. Accepted only with a password that
// AdminPassword accepts; the refusal is shown and the dialog stays open.
class AdminPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AdminPasswordDialog(QWidget* parent = nullptr);

    QString password() const;

    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOk_Click();
};
