/*
 * Runs the sign-in as a modal dialog. Each showing fills the user list anew; OK, or Enter in the
 * password box, leads to cmdok, which checks the boxes and the running wait, reads the account and
 * its run of wrong passwords in one exchange, and then either records a wrong password or signs
 * the user in. The wait kept in m_waitingUser and m_tryAgainAt belongs to one user at a time, and
 * showWait works its words out afresh from the clock at each timer tick and change of user.
 */
#include "FrmSignUp.h"

#include "CapitalsValidator.h"
#include "Clock.h"
#include "DialogOwner.h"
#include "Exchange.h"
#include "Messages.h"
#include "Passwords.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "SignedInTasks.h"
#include "UserAccounts.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/MenuPermissions.h"
#include "startup/FrmFlash.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace
{

// 500 twips at 15 twips a pixel.
constexpr int BelowCentre = 33;
// How often the words of a wait are told again.
constexpr int WaitTickMs = 200;
const QString Caution = QStringLiteral("Caution");

} // namespace

FrmSignUp::FrmSignUp(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSignUp"));
    setWindowTitle(QStringLiteral("Sign Up . . . "));
    setModal(true);

    lblLogin = new QLabel(QStringLiteral("Login . . ."), this);
    QFont heading = lblLogin->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    lblLogin->setFont(heading);

    CmbUser = new QComboBox(this);
    CmbUser->setObjectName(QStringLiteral("CmbUser"));
    CmbUser->setEditable(false);
    CmbUser->setMinimumWidth(180);
    Txtpass = new QLineEdit(this);
    Txtpass->setObjectName(QStringLiteral("Txtpass"));
    Txtpass->setEchoMode(QLineEdit::Password);
    Txtpass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Txtpass->setMaxLength(32767);
    Txtpass->setValidator(new CapitalsValidator(Txtpass));
    CmdOK = new QPushButton(QStringLiteral("&OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Enter is handled by the boxes themselves (eventFilter); a focused button takes Enter as its click.
    CmdOK->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);

    auto* userLabel = new QLabel(QStringLiteral("User"), this);
    userLabel->setBuddy(CmbUser);
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setBuddy(Txtpass);

    // Its line is kept while it is empty, so that the dialog keeps its size when a wait comes and goes.
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setMinimumHeight(lblWait->fontMetrics().height());
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(WaitTickMs);
    connect(m_waitTimer, &QTimer::timeout, this, &FrmSignUp::showWait);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setVerticalSpacing(10);
    layout->addWidget(lblLogin, 0, 0, 1, 3);
    layout->addWidget(userLabel, 1, 0);
    layout->addWidget(CmbUser, 1, 1, 1, 2);
    layout->addWidget(passwordLabel, 2, 0);
    layout->addWidget(Txtpass, 2, 1, 1, 2);
    layout->addWidget(CmdOK, 3, 1);
    layout->addWidget(CmdCancel, 3, 2);
    layout->addWidget(lblWait, 4, 0, 1, 3);

    CmbUser->installEventFilter(this);
    Txtpass->installEventFilter(this);
    connect(CmdOK, &QPushButton::clicked, this, &FrmSignUp::cmdok);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmSignUp::CmdCancel_Click);
    // A wait counts for its own user only, so choosing another name must update the line at once.
    connect(CmbUser, &QComboBox::currentTextChanged, this, &FrmSignUp::showWait);

    Form_Load();
}

void FrmSignUp::Form_Load()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The dialog's top left corner, not its middle, goes to this point: on a screen of 1920 by
        // 1080 at the origin it is (960, 573).
        move(area.left() + area.width() / 2, area.top() + area.height() / 2 + BelowCentre);
    }
}

void FrmSignUp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as after a restore; filling the list
    // again then would lose the chosen user.
    if (!event->spontaneous())
        Form_Activate();
}

void FrmSignUp::Form_Activate()
{
    CmbUser->clear();
    try {
        if (const std::optional<QStringList> readAhead = UserAccounts::takeNamesReadAhead())
            CmbUser->addItems(*readAhead);
        else if (DbConnection)
            CmbUser->addItems(UserAccounts::userNames(*DbConnection));
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
    }
    // A combo box selects the first item added to it while empty. Clearing that makes the operator
    // choose, and lets Validate_data notice when nobody is chosen.
    CmbUser->setCurrentIndex(-1);
    if (FrmFlash* splash = FrmFlash::current()) {
        splash->cmdOK->setEnabled(true);
        splash->cmdSysInfo->setEnabled(true);
    }
    CmbUser->setFocus();
}

bool FrmSignUp::Validate_data()
{
    if (CmbUser->currentText().isEmpty()) {
        Messages::show(QStringLiteral("Select User"), QString(), Messages::Icon::Information);
        CmbUser->setFocus();
        return false;
    }
    // Only this test trims. The text goes to EncodePassword as typed, because the blanks count
    // there: its shift is the untrimmed length, so "AB" with one blank after it is shifted by 3,
    // not 2.
    if (Txtpass->text().trimmed().isEmpty()) {
        Messages::show(QStringLiteral("Enter Password"), QString(), Messages::Icon::Information);
        Txtpass->setFocus();
        return false;
    }
    return true;
}

void FrmSignUp::waitUntil(const QString& user, const QDateTime& moment)
{
    if (!moment.isValid())
        return;
    // For the same user the later moment wins: a wait until 10:00:30 is kept when 10:00:10 comes
    // in.
    if (sameCode(user, m_waitingUser) && m_tryAgainAt.isValid() && m_tryAgainAt >= moment)
        return;
    // Another user's wait replaces the one held here. The first user's is not lost, since cmdok
    // reads the run again from the database at the next try.
    m_waitingUser = user;
    m_tryAgainAt = moment;
    showWait();
}

int FrmSignUp::secondsToWait() const
{
    if (!sameCode(CmbUser->currentText(), m_waitingUser))
        return 0;
    return SignInFailures::secondsLeft(Clock::now(), m_tryAgainAt);
}

void FrmSignUp::showWait()
{
    const int left = secondsToWait();
    if (left == 0) {
        m_waitTimer->stop();
        lblWait->clear();
        return;
    }
    lblWait->setText(SignInFailures::waitWords(left));
    // Starting a running timer would begin its interval anew, so it is started only when idle.
    if (!m_waitTimer->isActive())
        m_waitTimer->start();
}

bool FrmSignUp::refusedWhileWaiting()
{
    const int left = secondsToWait();
    if (left == 0)
        return false;
    Messages::show(SignInFailures::waitWords(left), Caution, Messages::Icon::Information);
    Txtpass->setFocus();
    return true;
}

void FrmSignUp::wrongPassword(const QString& user, const SignInFailures::Run& before)
{
    const QDateTime now = Clock::now();
    // The run was read before this failure, so the new one is added by hand: 2 in a row become 3,
    // the last of them now. The wait begins before the database is written, so it holds in this
    // dialog even if recording fails.
    waitUntil(user, SignInFailures::Run{before.inRow + 1, now}.tryAgainAt());
    try {
        if (DbConnection)
            SignInFailures::record(*DbConnection, user, now, SignInFailures::counterName());
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
    }
}

void FrmSignUp::cmdok()
{
    // The order matters: an empty box is told first, and a wait only for a user who is chosen, so
    // a refused try shows one message.
    if (!Validate_data() || refusedWhileWaiting())
        return;
    const QString user = CmbUser->currentText();
    const QString encoded = EncodePassword(Txtpass->text());
    // The user's row and what the tasks of a signed-in user read, in one exchange: a failure of any of
    // them is told and the dialog stays, as one of the user's row alone is.
    std::optional<Exchange> exchange;
    SignedInTasks::Queued tasks;
    UserAccounts::SignInAnswer account;
    SignInFailures::Run run;
    try {
        if (DbConnection) {
            exchange.emplace(*DbConnection);
            const UserAccounts::SignInRead read(*exchange, user, encoded);
            // Both reads must be queued before send(); their answers are used only after it.
            tasks = SignedInTasks::queue(*exchange);
            exchange->send();
            // Wrong passwords in a row typed elsewhere or before a restart make this try wait too; its
            // password is not checked before then.
            run = read.run();
            waitUntil(user, run.tryAgainAt());
            if (refusedWhileWaiting())
                return;
            account = read.answer();
        }
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
        return;
    }
    if (!account.passwordMatches) {
        // Recorded before the message box blocks, so the time the operator spends reading it
        // already counts towards the wait.
        wrongPassword(user, run);
        Messages::show(QStringLiteral("Invalid Password"), Caution, Messages::Icon::Information);
        Txtpass->clear();
        Txtpass->setFocus();
        return;
    }
    // This must succeed before CurrentUser is set: on a failure the dialog stays open and the user
    // is not signed in.
    try {
        if (DbConnection)
            UserAccounts::afterSignIn(*DbConnection, user, encoded, account, run);
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
        return;
    }
    CurrentUser = user;
    if (FrmFlash* splash = FrmFlash::current())
        splash->close();
    // When the permissions are not applied, the dialog ends rejected, the main window is not shown
    // and the tasks do not run. done() is called directly because reject() would take this for a
    // cancel and tell of the program's end.
    if (!ApplyMenuPermissions(account.permission)) {
        done(QDialog::Rejected);
        return;
    }
    // From here on reject() is a plain close and no longer a cancel.
    m_signedIn = true;
    accept();
    // accept() hides the dialog and lets its loop end, but exec() returns only after this method
    // does, so the main window is already up when showSignIn goes on.
    if (MdiMainMenu* main = MdiMainMenu::instance()) {
        main->show();
        main->activateWindow();
    }
    // Run last, behind the shown main window; the exchange is declared outside the try block and
    // so still exists here.
    tasks.run();
}

void FrmSignUp::CmdCancel_Click()
{
    Messages::show(QStringLiteral("Application Terminated"), QStringLiteral("Message"),
                   Messages::Icon::Critical);
    // Requested before the dialog closes, because reject() looks at it to tell whether the cancel
    // has already been told.
    ProgramEnd::request();
    done(QDialog::Rejected);
}

void FrmSignUp::reject()
{
    if (!m_signedIn && !ProgramEnd::requested())
        CmdCancel_Click();
    else
        QDialog::reject();
}

void FrmSignUp::keyPressEvent(QKeyEvent* event)
{
    // Esc does nothing: only Cancel leaves the dialog without signing in.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmSignUp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter moves from the user list to the password instead of signing in, and Up moves back.
    // Returning true keeps the key from the box it was typed in.
    if (watched == CmbUser && enter) {
        Txtpass->setFocus();
        return true;
    }
    if (watched == Txtpass && key == Qt::Key_Up) {
        CmbUser->setFocus();
        return true;
    }
    if (watched == Txtpass && enter) {
        cmdok();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSignUp::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0.0, QColor(255, 248, 220));
    background.setColorAt(1.0, QColor(205, 170, 125));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(128, 0, 0));
    // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so without the
    // adjustment those two sides would fall outside the dialog.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QDialog::paintEvent(event);
}

void showSignIn()
{
    FrmSignUp dialog(dialogOwner());
    dialog.exec();
}
