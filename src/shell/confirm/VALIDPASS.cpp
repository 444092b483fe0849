/*
 * Asks for a user and a password and leaves the confirmed name in ConfirmedUser, working from the
 * rows handed to the constructor. The first show places the window, applies the theme and fills
 * the user list. OK checks the password against the same rows the list came from, accepts the
 * dialog on a match and otherwise keeps it open for another try. An event filter moves the focus
 * between the fields by keyboard.
 */
#include "VALIDPASS.h"

#include "BlankText.h"
#include "DbError.h"
#include "Messages.h"
#include "Passwords.h"
#include "ProgramState.h"
#include "Recordset.h"
#include "UserAccounts.h"
#include "fields/ApplyTheme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{

// 4020 by 2385 twips at 15 twips a pixel.
constexpr QSize WindowSize{268, 159};
constexpr int PasswordLength = 10;

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

VALIDPASS::VALIDPASS(Recordset users, Recordset controlRow, QWidget* parent)
    : QDialog(parent), m_users(std::move(users)), m_controlRow(std::move(controlRow))
{
    setObjectName(QStringLiteral("VALIDPASS"));
    setWindowTitle(QStringLiteral("Confirm Password . . ."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(WindowSize);

    auto* frame = new QGroupBox(this);
    auto* userLabel = new QLabel(QStringLiteral("User"), frame);
    cmb[0] = new QComboBox(frame);
    cmb[0]->setObjectName(QStringLiteral("cmb0"));
    cmb[0]->setEditable(false);
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), frame);
    Text[0] = new QLineEdit(frame);
    Text[0]->setObjectName(QStringLiteral("Text0"));
    Text[0]->setEchoMode(QLineEdit::Password);
    Text[0]->setMaxLength(PasswordLength);
    cmdok = new QPushButton(QStringLiteral("&OK"), frame);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdcancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(cmb[0], 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(Text[0], 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdcancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_panel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_panel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(frame, 1);
    layout->addWidget(StatusBar1);

    setTabOrder(cmb[0], Text[0]);
    setTabOrder(Text[0], cmdok);
    setTabOrder(cmdok, cmdcancel);

    // The filter gets key presses before the combo box and the line edit do, which lets
    // eventFilter keep Enter from them.
    cmb[0]->installEventFilter(this);
    Text[0]->installEventFilter(this);
    connect(cmdok, &QPushButton::clicked, this, [this] { cmdok_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
}

void VALIDPASS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; filling the list only once keeps
    // the user's choice from being reset.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void VALIDPASS::activate()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the whole primary screen: at 1920 by 1080 the 268 by 159 window goes to x 960
        // - 134 = 826 and y 540 - 79 = 461.
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
    ApplyTheme(this, m_controlRow);

    cmb[0]->clear();
    cmb[0]->addItems(UserAccounts::userNamesIn(m_users));
    // The signed-in user is preselected; a user no longer listed leaves the list without a selection.
    int current = -1;
    for (int i = 0; i < cmb[0]->count(); ++i) {
        if (sameCode(cmb[0]->itemText(i), CurrentUser)) {
            current = i;
            break;
        }
    }
    // Needed even when current is still -1: a combo box selects its first item by itself when an
    // empty list is filled, which would offer somebody else's name.
    cmb[0]->setCurrentIndex(current);
    cmb[0]->setFocus();
}

void VALIDPASS::cmdok_Click()
{
    // Cleared before any check, so each refused try leaves no confirmed user behind.
    ConfirmedUser.clear();
    // Blanks are trimmed only for this test; the password is encoded below exactly as typed.
    if (trimBlanks(Text[0]->text()).isEmpty()) {
        Messages::show(QStringLiteral("Password Should be Entered"), QString(), Messages::Icon::Exclamation);
        Text[0]->setFocus();
        return;
    }
    // Without a selection the name stays empty, and the try ends in the same message as a wrong
    // password.
    const QString user = cmb[0]->currentIndex() >= 0 ? cmb[0]->currentText() : QString();
    const bool confirmed = !user.isEmpty() && UserAccounts::passwordMatchesIn(
                                                  m_users, trimBlanks(user), EncodePassword(Text[0]->text()));
    if (!confirmed) {
        Messages::show(QStringLiteral("Invalid Password"), QString(), Messages::Icon::Exclamation);
        Text[0]->setFocus();
        return;
    }
    // Set only after the match and before accept(), so the name is in place when exec() returns to
    // the caller.
    ConfirmedUser = user;
    accept();
}

void VALIDPASS::cmdcancel_Click()
{
    ConfirmedUser.clear();
    reject();
}

// Enter leads from the user to the password and on to OK, and Up leads back to the user. Returning
// true stops the key there; passed on, Enter in the password field would reach the dialog and
// press its default button before the user had come to OK.
bool VALIDPASS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == Text[0]) {
        m_panel1->setText(QStringLiteral("Enter Password"));
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cmb[0] && isEnter(key)) {
            Text[0]->setFocus();
            return true;
        }
        if (watched == Text[0] && isEnter(key)) {
            cmdok->setFocus();
            return true;
        }
        if (watched == Text[0] && key->key() == Qt::Key_Up) {
            cmb[0]->setFocus();
            return true;
        }
    }
    // Everything else, the focus event included, goes on to its widget as usual.
    return QDialog::eventFilter(watched, event);
}
