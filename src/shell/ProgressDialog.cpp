/*
 * Opens a modal progress dialog and paces its updates for a running piece of work. The clock
 * starts with the PacedProgress object, and due() measures its turns against it. The first show()
 * creates the dialog; later ones update it and let pending events run, so that a press of Cancel
 * is seen and kept in m_cancelled.
 */
#include "ProgressDialog.h"

#include "DialogOwner.h"

#include <QCoreApplication>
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
    // With either of these left on, reaching the maximum would reset or hide the dialog while its
    // owner still holds it.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}

PacedProgress::PacedProgress(QString caption, int maximum, int showAfterMs)
    : m_caption(std::move(caption)), m_maximum(maximum), m_nextTurn(showAfterMs)
{
    m_clock.start();
}

PacedProgress::~PacedProgress() = default;

bool PacedProgress::show(const QString& label, int value)
{
    if (m_cancelled)
        return false;
    if (!m_dialog)
        m_dialog = openProgressDialog(m_caption, label, m_maximum);
    if (m_maximum > 0)
        m_dialog->setValue(value);
    m_dialog->setLabelText(label);
    QCoreApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}
