/*
 * Puts up the fixed-size start-up window and launches the start-up from the event loop after the
 * first show. The constructor records the instance for current(), builds the labels and buttons,
 * then calls Form_Load to centre the window and set its texts. The first show event queues
 * Form_Activate, which calls runStartupSequence. An application-wide event filter closes the
 * window on a click on either name and passes each top-level window being shown to keepInFront.
 */
#include "FrmFlash.h"

#include "Messages.h"
#include "ProgramState.h"
#include "StartupSequence.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace
{

// Returned by reference so that the constructor and destructor can assign the pointer; it does not
// own the window.
FrmFlash*& currentSplash()
{
    static FrmFlash* splash = nullptr;
    return splash;
}

QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(15.75);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

FrmFlash::FrmFlash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    currentSplash() = this;
    setObjectName(QStringLiteral("FrmFlash"));
    // Closing the splash window never ends the program: the start-up goes on.
    setAttribute(Qt::WA_QuitOnClose, false);
    // At 15 twips to the pixel: 6570 / 15 = 438 and 4455 / 15 = 297.
    setFixedSize(438, 297); // 6570 x 4455 twips
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 0, 0));
    setPalette(pal);

    // The index runs against the order on screen: Label1[1] is the upper name, Label1[0] the
    // lower.
    Label1[1] = titleLabel(QStringLiteral("Discovane"), this);
    Label1[1]->setGeometry(0, 16, width(), 32);
    Label1[0] = titleLabel(QStringLiteral("Zenthrope"), this);
    Label1[0]->setGeometry(0, 52, width(), 32);
    lblVer = new QLabel(this);
    QFont bold = lblVer->font();
    bold.setBold(true);
    lblVer->setFont(bold);
    lblVer->setStyleSheet(QStringLiteral("color: white;"));
    lblVer->setAlignment(Qt::AlignCenter);
    lblVer->setGeometry(0, 92, width(), 20);
    Labelwait = new QLabel(QStringLiteral("Connecting to database please wait . . ."), this);
    Labelwait->setFont(bold);
    Labelwait->setStyleSheet(QStringLiteral("color: red;"));
    Labelwait->setAlignment(Qt::AlignCenter);
    Labelwait->setGeometry(0, 220, width(), 20);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(width() - 200, height() - 40, 90, 28);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info"), this);
    cmdSysInfo->setGeometry(width() - 100, height() - 40, 90, 28);

    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    for (QLabel* label : Label1)
        label->installEventFilter(this);
    qApp->installEventFilter(this);
    // Must come last, since it uses the buttons and lblVer made above.
    Form_Load();
}

FrmFlash::~FrmFlash()
{
    // A splash made later has already taken the place over, and its pointer must survive this
    // one's end.
    if (currentSplash() == this)
        currentSplash() = nullptr;
}

FrmFlash* FrmFlash::current()
{
    return currentSplash();
}

void FrmFlash::Form_Load()
{
    // Override cursors are stacked, so this one lasts until a matching restoreOverrideCursor().
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    cmdOK->setEnabled(false);
    cmdSysInfo->setEnabled(false);
    setWindowTitle(Messages::programTitle());
    lblVer->setText(QStringLiteral("Version ") + programVersionText());
}

void FrmFlash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    // Set before the timer is queued, so a window hidden and shown again does not start the
    // sequence twice.
    m_activated = true;
    // Once the window is on the screen.
    QTimer::singleShot(0, this, &FrmFlash::Form_Activate);
}

void FrmFlash::Form_Activate()
{
    runStartupSequence();
}

void FrmFlash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

void FrmFlash::keepInFront(QWidget* window) const
{
    QWindow* native = window->windowHandle();
    if (!native || window == this || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    // The climb goes past window borders: for a message box owned by a dialog owned by the splash,
    // the first owner's window is the dialog, and the next step reaches the splash.
    for (const QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == this) {
            // Set on the native window, before the window manager sees it mapped; the widget's own flags
            // are left alone, since setting them would hide the window. Centred in the work area once its
            // size is final (WorkArea), unless it places itself.
            native->setFlag(Qt::WindowStaysOnTopHint);
            return;
        }
    }
}

bool FrmFlash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            keepInFront(widget);
        // False lets the window handle its own show event.
        return false;
    }
    const bool onAName = watched == Label1[0] || watched == Label1[1];
    if (onAName && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
