#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Move the shop to a server . . ." (Utilities): the shop's server asked for as the first start's connection
// dialog asks for it (its name, typed in capitals, and the password of the login "SA", the keys moving
// between the boxes alike), then the shop of the embedded database moved there whole (ShopMove::toServer)
// with a progress and Cancel. Once it is there, the program says so and starts again, on the server, at
// the sign-in. A move refused is told in words and the program goes on with the embedded database; the
// dialog stays open. Modal.
class MoveShopDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Move the shop to a server . . .");

    explicit MoveShopDialog(QWidget* parent = nullptr);

    QLabel* Label1[2] = {};
    QLineEdit* txtSrvrname = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdOk = nullptr;

    void CmdOk_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
