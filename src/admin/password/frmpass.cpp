/*
 * Builds the window in which the signed-in user changes their password, and runs it. OK hands the
 * three box texts to PasswordChange::change, whose outcome decides the message, the focus and
 * whether the boxes are emptied. An event filter on the boxes shows the status bar hints and moves
 * the focus by keyboard. The index into m_text is shared by all of this: 0 old, 1 new, 2
 * confirmation, the same numbers that change returns as its focus box.
 */
#include "frmpass.h"

#include "PasswordChange.h"

#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "StatusBarFit.h"
#include "common/ChildWindow.h"
#include "common/TypedAs.h"
#include "fields/ApplyTheme.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

frmpass::frmpass(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmpass"));
    setWindowTitle(QStringLiteral("Password Change . . ."));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* const labels[] = {"Old Password", "New Password", "Confirm Password"};
    for (int i = 0; i < 3; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
        m_text[i]->setMaxLength(10);
        showTypedAs(m_text[i], QLatin1Char('@'));
        m_text[i]->installEventFilter(this);
        form->addRow(QString::fromLatin1(labels[i]), m_text[i]);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdok"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdcancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    connect(m_ok, &QPushButton::clicked, this, &frmpass::cmdok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmpass::cmdcancel_Click);
    ChildWindow::centreWhenShown(this);
    // The hints are measured after ApplyTheme, because the width they need depends on the font the
    // theme has just set.
    ChildWindow::onActivation(this, [this] {
        ApplyTheme(this);
        fitHints();
    });
}

// The status bar is made wide enough for its hints in the font the theme gave it, and the window with it.
void frmpass::fitHints()
{
    fitStatusBarTo(*m_status, {OldPasswordHint, NewPasswordHint});
}

QString frmpass::statusText() const
{
    return m_status->currentMessage();
}

void frmpass::clearscr()
{
    for (QLineEdit* box : m_text)
        box->clear();
}

// A missing connection is thrown as DbError so that it reaches the user through the same catch as
// a failed statement. On an error or a refusal the typed texts stay in the boxes; they are cleared
// after a stored change.
void frmpass::cmdok_Click()
{
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        const PasswordChange::Outcome outcome = PasswordChange::change(
            *DbConnection, CurrentUser, {m_text[0]->text(), m_text[1]->text(), m_text[2]->text()});
        if (!outcome.changed) {
            Messages::show(outcome.message, QString(), Messages::Icon::Exclamation);
            // The index is valid here because each refusal of PasswordChange::change sets focusBox
            // to 0 or 1; the -1 comes with a stored change, which does not enter this branch.
            m_text[outcome.focusBox]->setFocus(Qt::OtherFocusReason);
            return;
        }
        Messages::show(outcome.message, QString(), Messages::Icon::Information);
        clearscr();
        m_cancel->setFocus(Qt::OtherFocusReason);
    } catch (const DbError& e) {
        Messages::show(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()), QString(),
                       Messages::Icon::Exclamation);
    }
}

void frmpass::cmdcancel_Click()
{
    ChildWindow::close(this);
}

// Returning true ends the handling of a key, so the line edit does not see it as well. Events that
// are not consumed, FocusIn among them, go on to the box as usual.
bool frmpass::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != m_text[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            m_status->showMessage(i == 0 ? OldPasswordHint : NewPasswordHint);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter walks down the boxes, 0 to 1 to 2, and from the confirmation to the OK
                // button, without pressing it.
                if (i < 2)
                    m_text[i + 1]->setFocus(Qt::OtherFocusReason);
                else
                    m_ok->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (key == Qt::Key_Up) {
                // In the first box Up has nowhere to go; the key is still consumed and the focus
                // stays.
                if (i > 0)
                    m_text[i - 1]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
