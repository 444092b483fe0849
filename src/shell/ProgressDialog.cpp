#include "ProgressDialog.h"

#include "DialogOwner.h"

#include <QProgressDialog>
#include <QPushButton>

std::unique_ptr<QProgressDialog> openProgressDialog(const QString& caption, const QString& label, int maximum)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QString(), 0, maximum, dialogOwner());
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog.get());
    cancel->setAutoDefault(false);
    dialog->setCancelButton(cancel);
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}
