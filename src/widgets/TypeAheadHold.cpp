#include "TypeAheadHold.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <utility>

// QtGui's own: the shortcut step of a key press, as a key from the window system gets it (the test library
// uses it as well).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace
{

TypeAheadHold* instance = nullptr;

// Characters at a scan's box wait this long for the next key of a scan before they are known to be none
// (the keys' own moments judge the scan; this only ends the wait when no key comes).
constexpr int SettleMs = 300;
// Held keys whose window is free again but has not taken the focus back within this time are dropped.
constexpr qint64 PatienceMs = 2000;
// A look again at held keys that wait for their window to take the focus back, or for a modal window over
// it to close.
constexpr int LookAgainMs = 20;
constexpr int LookAgainBlockedMs = 100;

} // namespace

// Qt drops a key of the window system addressed to a window that a modal window blocks before any event
// filter sees it, where it hands the key to its window. The window system's keys are read in batches and
// queued, each for the window it was typed at; a key handled from the queue may bring up a scan's
// refusal, and the keys queued behind it (the scanner typing on) still name the window the box now
// blocks, as do the keys typed before the box takes the focus. While a scan's box stands, such keys go to
// the hold instead, as typed at the window they name. Qt offers no public way to see them: the hook is its
// platform interface.
class TypeAheadHold::BlockedWindowKeys : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key && instance && instance->openScanBox()) {
            auto& key = static_cast<QWindowSystemInterfacePrivate::KeyEvent&>(*event);
            QWindow* window = key.nullWindow() ? QGuiApplication::focusWindow() : key.window.data();
            if (window && blocked(window)) {
                QKeyEvent typed(key.keyType, key.key, key.modifiers, key.nativeScanCode, key.nativeVirtualKey,
                                key.nativeModifiers, key.unicode, key.repeat, key.repeatCount);
                typed.setTimestamp(key.timestamp);
                instance->runKey(typed, window, false);
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

TypeAheadHold::TypeAheadHold() : QObject(qApp)
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(SettleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        m_run.reset();
        settleRun();
    });
    // Held keys wait until their window is free and has the focus back.
    connect(qApp, &QApplication::focusChanged, this, &TypeAheadHold::scheduleGiving);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TypeAheadHold::scheduleGiving);
}

void TypeAheadHold::install()
{
    if (instance)
        return;
    instance = new TypeAheadHold;
    qApp->installEventFilter(instance);
    static BlockedWindowKeys hook;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&hook);
}

int TypeAheadHold::heldKeys()
{
    return instance ? int(instance->m_held.size() + instance->m_runKeys.size()) : 0;
}

TypeAheadHold::ScanHandling::ScanHandling(const QWidget* part)
{
    if (!instance)
        return;
    m_outer = instance->m_scanWindow;
    ++instance->m_scanDepth;
    instance->m_scanWindow = part->window()->windowHandle();
}

TypeAheadHold::ScanHandling::~ScanHandling()
{
    if (!instance)
        return;
    --instance->m_scanDepth;
    instance->m_scanWindow = m_outer;
}

const TypeAheadHold::ScanBox* TypeAheadHold::openScanBox() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return nullptr;
    const auto found = std::find_if(m_scanBoxes.cbegin(), m_scanBoxes.cend(),
                                    [modal](const ScanBox& box) { return box.box == modal; });
    return found != m_scanBoxes.cend() ? &*found : nullptr;
}

bool TypeAheadHold::blocked(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients);
}

bool TypeAheadHold::holdsFor(const QWindow* window) const
{
    return std::any_of(m_held.cbegin(), m_held.cend(),
                       [window](const HeldKey& key) { return key.window == window; });
}

bool TypeAheadHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A message box the window opens while it handles a scan: the scan's refusal.
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && m_scanDepth > 0 && box->isModal())
            scanBoxShown(box);
        return false;
    case QEvent::Hide:
        if (watched->isWidgetType() && !m_scanBoxes.isEmpty())
            scanBoxHidden(static_cast<QWidget*>(watched));
        return false;
    case QEvent::ShortcutOverride:
        // Keys wait behind the held ones, shortcuts too: the shortcut is taken when the key is given.
        if (!m_overriding && watched->isWindowType() && !openScanBox() &&
            holdsFor(static_cast<QWindow*>(watched))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key of the window system, as its window gets it (once, before any widget).
        if (!watched->isWindowType() || !event->spontaneous())
            return false;
        return keyEvent(static_cast<QWindow*>(watched), static_cast<const QKeyEvent&>(*event));
    default:
        return false;
    }
}

bool TypeAheadHold::keyEvent(QWindow* window, const QKeyEvent& key)
{
    if (const ScanBox* box = openScanBox()) {
        if (window == box->box->windowHandle())
            return runKey(key, box->under, true);
        if (!blocked(window))
            return false;
        runKey(key, window, false);
        return true;
    }
    if (!holdsFor(window))
        return false;
    m_held << held(key, window, false);
    scheduleGiving();
    return true;
}

// A key of the run at an open scan's box; false for a key that goes to the box at once.
bool TypeAheadHold::runKey(const QKeyEvent& key, QWindow* window, bool atBox)
{
    const HeldKey typed = held(key, window, atBox);
    if (key.type() == QEvent::KeyRelease) {
        // A release goes where its press went.
        if (pressIn(m_runKeys, key.key()))
            m_runKeys << typed;
        else if (pressIn(m_held, key.key()))
            m_held << typed;
        else
            return !atBox;
        return true;
    }
    if (KeyBurst::isModifierKey(key.key())) {
        if (!m_run.running())
            return !atBox;
        m_runKeys << typed;
        return true;
    }
    const bool scan = m_run.press(key);
    if (KeyBurst::isPrintable(key) && key.timestamp() != 0) {
        if (m_run.began())
            settleRun(); // the characters before were no scan
        m_runKeys << typed;
        m_settleTimer.start();
        return true;
    }
    if (scan) {
        m_settleTimer.stop();
        m_held += std::exchange(m_runKeys, {});
        m_held << typed;
        scheduleGiving();
        return true;
    }
    settleRun();
    return !atBox;
}

TypeAheadHold::HeldKey TypeAheadHold::held(const QKeyEvent& key, QWindow* window, bool atBox)
{
    return {window,          atBox,      int(key.type()),    key.key(),
            key.modifiers(), key.text(), key.isAutoRepeat(), key.timestamp()};
}

bool TypeAheadHold::pressIn(const QList<HeldKey>& keys, int key)
{
    // The key's last event there is a press not yet followed by its release.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        if (it->key == key)
            return it->type == QEvent::KeyPress;
    }
    return false;
}

// The keys of a run that made no scan: those typed at the box are the box's, those typed at the window it
// blocks are dropped.
void TypeAheadHold::settleRun()
{
    m_settleTimer.stop();
    const QList<HeldKey> keys = std::exchange(m_runKeys, {});
    const ScanBox* box = openScanBox();
    for (const HeldKey& key : keys) {
        if (key.atBox && box)
            give(box->box->focusWidget() ? box->box->focusWidget() : box->box.data(), key);
    }
}

void TypeAheadHold::scanBoxShown(QWidget* box)
{
    m_scanBoxes.removeIf([](const ScanBox& open) { return !open.box; });
    m_scanBoxes << ScanBox{box, m_scanWindow};
    m_run.reset();
    settleRun();
}

// A scan's box closed while the scanner was typing at the window under it: the window gets the keys of
// the run, to judge with the rest.
void TypeAheadHold::scanBoxHidden(QWidget* box)
{
    const auto closed = std::find_if(m_scanBoxes.begin(), m_scanBoxes.end(),
                                     [box](const ScanBox& open) { return open.box == box; });
    if (closed == m_scanBoxes.end())
        return;
    m_scanBoxes.erase(closed);
    m_settleTimer.stop();
    m_run.reset();
    for (const HeldKey& key : std::exchange(m_runKeys, {})) {
        if (!key.atBox)
            m_held << key;
    }
    scheduleGiving();
}

void TypeAheadHold::dropKeysFor(const QWindow* window)
{
    m_held.removeIf([window](const HeldKey& key) { return key.window == window; });
}

void TypeAheadHold::scheduleGiving()
{
    if (m_held.isEmpty() || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        giveHeldKeys();
    });
}

// One key a turn of the event loop, as typed keys come: what a window does after a key (a line loaded, the
// cursor moved on) is done before the next. A key given may open a modal window: the next keys wait until
// it has closed.
void TypeAheadHold::giveHeldKeys()
{
    if (m_giving || m_held.isEmpty())
        return;
    QWindow* window = m_held.constFirst().window;
    if (!window || !window->isVisible()) {
        dropKeysFor(window);
        scheduleGiving();
        return;
    }
    QWidget* target = QApplication::focusWidget();
    if (blocked(window)) {
        // A modal window over it: the keys wait for its answer.
        m_waitingForFocus.invalidate();
        QTimer::singleShot(LookAgainBlockedMs, this, &TypeAheadHold::scheduleGiving);
        return;
    }
    if (QGuiApplication::focusWindow() != window || !target) {
        // Free again, the window takes the focus back in a moment; one that does not loses its keys.
        if (!m_waitingForFocus.isValid())
            m_waitingForFocus.start();
        if (m_waitingForFocus.hasExpired(PatienceMs)) {
            m_waitingForFocus.invalidate();
            dropKeysFor(window);
            scheduleGiving();
            return;
        }
        QTimer::singleShot(LookAgainMs, this, &TypeAheadHold::scheduleGiving);
        return;
    }
    m_waitingForFocus.invalidate();
    m_giving = true;
    const HeldKey key = m_held.takeFirst();
    m_overriding = true;
    const bool shortcut =
        key.type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(target, ulong(key.timestamp), key.key,
                                                                     key.modifiers, key.text, key.autoRepeat);
    m_overriding = false;
    if (!shortcut)
        give(target, key);
    m_giving = false;
    scheduleGiving();
}

void TypeAheadHold::give(QWidget* target, const HeldKey& key)
{
    QKeyEvent event(QEvent::Type(key.type), key.key, key.modifiers, key.text, key.autoRepeat);
    event.setTimestamp(key.timestamp);
    QCoreApplication::sendEvent(target, &event);
}
