/*
 * Builds the dialog with its two password boxes and decides whether it may close as accepted. Ok
 * hands both texts to AdminPassword::refusal(): an empty answer closes the dialog, any other is
 * shown and the entry starts again. After acceptance the caller reads the result from password().
 */
#include "AdminPasswordDialog.h"

#include "CapitalsValidator.h"
#include "Messages.h"
#include "startup/AdminPassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// With CustomizeWindowHint only the listed parts of the title bar appear, so there is no close
// box; Escape and Cancel still reject the dialog.
AdminPasswordDialog::AdminPasswordDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("AdminPasswordDialog"));
    setWindowTitle(Messages::programTitle());
    setModal(true);

    txtPassword = new QLineEdit(this);
    txtConfirm = new QLineEdit(this);
    for (QLineEdit* box : {txtPassword, txtConfirm}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(50);
        // As the sign-in's box: the password is what the sign-in will hold when it is typed there.
        box->setValidator(new CapitalsValidator(box));
    }
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Enter in either box presses Ok.
    cmdOk->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Password of the user ADMIN"), this), txtPassword);
    form->addRow(new QLabel(QStringLiteral("Type the password again"), this), txtConfirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &AdminPasswordDialog::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString AdminPasswordDialog::password() const
{
    // Returned as typed, outer blanks included. The box lives as long as the dialog, so the text
    // can still be read after it has closed.
    return txtPassword->text();
}

void AdminPasswordDialog::cmdOk_Click()
{
    const QString refusal = AdminPassword::refusal(txtPassword->text(), txtConfirm->text());
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    Messages::show(refusal, QStringLiteral("Error"), Messages::Icon::Exclamation);
    // The entries are hidden, so a typing mistake cannot be found by eye; both are typed afresh.
    txtPassword->clear();
    txtConfirm->clear();
    txtPassword->setFocus();
}
