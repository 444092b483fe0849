#include "TypeAheadHold.h"

#include "KeyBurst.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qwindowsysteminterface_p.h>

// QtGui's own: the shortcut step of a key press, as a key from the window system gets it (the test library
// uses it as well).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace
{

TypeAheadHold* instance = nullptr;

// The time stamp of the last key press that was typed at a window a modal window came up over.
quint64 lastTurnedPress = 0;

// Keys typed into a modal window count as a scan only at a scanner's own pace, stricter than a watched
// part's: what a person types into a box at speed is not kept from it.
constexpr qint64 ModalGapMs = 20;
// Characters that came at that pace this many times in a row are a scanner's, which a busy machine may see
// later now and then: the next ones may come as late as a watched part allows (KeyBurst::MaxGapMs). The
// Enter that makes them a scan still comes at the scanner's own pace.
constexpr int ScannerPaceCharacters = 3;

// Keys the window system addressed to a window that a modal window blocks are dropped where Qt hands a key
// of the window system to its window. The window system's keys are read in batches and queued, each for the
// window it was typed at; a key handled from the queue may bring up a modal window (a refusal's message
// box), and the keys queued behind it still name the window the box now blocks. Those keys, and any read
// later for a blocked window, go to the modal window instead, as typed at it, so that the hold sees them. A
// menu or list that the modal window opened is blocked by none and keeps its keys.
class BlockedKeysToModal : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key)
            retarget(static_cast<QWindowSystemInterfacePrivate::KeyEvent&>(*event));
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    static void retarget(QWindowSystemInterfacePrivate::KeyEvent& key)
    {
        QWindow* window = key.nullWindow() ? QGuiApplication::focusWindow() : key.window.data();
        QWindow* modal = QGuiApplication::modalWindow();
        if (!window || !modal || !QWindowPrivate::get(window)->blockedByModalWindow)
            return;
        key.window = modal;
        key.flags &= ~QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow;
        if (key.keyType == QEvent::KeyPress)
            lastTurnedPress = key.timestamp;
    }
};

// Where a key given now goes: the focused widget, else the active window; none while a window closes and
// the focus has not settled yet.
QWidget* keyTarget()
{
    QWidget* target = QApplication::focusWidget();
    if (!target || !target->isVisible())
        target = QApplication::activeWindow();
    return target && target->isVisible() ? target : nullptr;
}

} // namespace

TypeAheadHold::TypeAheadHold() : QObject(qApp)
{
    m_tentativeTimer.setSingleShot(true);
    m_tentativeTimer.setInterval(int(ModalGapMs) + 5);
    connect(&m_tentativeTimer, &QTimer::timeout, this, &TypeAheadHold::giveTentative);
    // Held keys wait until the modal window has closed and the focus has come back.
    connect(qApp, &QApplication::focusChanged, this, &TypeAheadHold::focusMoved);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TypeAheadHold::focusMoved);
}

void TypeAheadHold::install()
{
    if (instance)
        return;
    instance = new TypeAheadHold;
    qApp->installEventFilter(instance);
    static BlockedKeysToModal redirect;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&redirect);
}

int TypeAheadHold::heldKeys()
{
    return instance ? int(instance->m_held.size() + instance->m_tentative.size()) : 0;
}

bool TypeAheadHold::guarded() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && !modal->property("takesScans").toBool();
}

bool TypeAheadHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Keys wait behind the held ones, shortcuts too: the shortcut is taken when the key is given.
        if (!m_overriding && !m_held.isEmpty() && !guarded()) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key of the window system, as its window gets it (once, before any widget).
        if (!watched->isWindowType() || !event->spontaneous())
            return false;
        return keyEvent(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool TypeAheadHold::keyEvent(QKeyEvent* key)
{
    if (guarded())
        return key->type() == QEvent::KeyPress ? modalKeyPress(*key) : modalKeyRelease(*key);
    if (m_held.isEmpty()) {
        if (key->type() == QEvent::KeyPress && !KeyBurst::isModifierKey(key->key()))
            m_lastPress = key->timestamp();
        return false;
    }
    m_held << held(*key);
    scheduleGiving();
    return true;
}

bool TypeAheadHold::modalKeyPress(const QKeyEvent& key)
{
    if (KeyBurst::isModifierKey(key.key())) {
        if (m_tentative.isEmpty())
            return false;
        m_tentative << held(key);
        return true;
    }
    // A key typed at the window before the modal window came up over it was not typed at the box: the
    // scanner was typing on, and its keys are a scanner's until a pause no scanner makes.
    const bool turned = key.timestamp() != 0 && key.timestamp() == lastTurnedPress;
    const bool scannerPace = m_scannerTypingOn || m_tentativeCharacters >= ScannerPaceCharacters;
    const bool printable = KeyBurst::isPrintable(key) && key.timestamp() != 0;
    const qint64 gap = m_scannerTypingOn || (printable && scannerPace) ? KeyBurst::MaxGapMs : ModalGapMs;
    const bool fast = turned || KeyBurst::follows(m_lastPress, key.timestamp(), gap);
    m_lastPress = key.timestamp();
    m_scannerTypingOn = turned || (m_scannerTypingOn && fast);
    if (printable) {
        if (!fast)
            giveTentative(); // a new run of characters begins
        m_tentative << held(key);
        ++m_tentativeCharacters;
        const bool waitLonger = m_scannerTypingOn || m_tentativeCharacters >= ScannerPaceCharacters;
        m_tentativeTimer.start(int(waitLonger ? KeyBurst::MaxGapMs : ModalGapMs) + 5);
        return true;
    }
    if (KeyBurst::isEnter(key) && fast && m_tentativeCharacters >= KeyBurst::MinLength) {
        // A scan: held for the window under the modal one.
        m_tentativeTimer.stop();
        m_held += m_tentative;
        m_held << held(key);
        m_tentative.clear();
        m_tentativeCharacters = 0;
        return true;
    }
    giveTentative();
    return false;
}

bool TypeAheadHold::modalKeyRelease(const QKeyEvent& key)
{
    // A release goes where its press went.
    if (pressIn(m_tentative, key.key())) {
        m_tentative << held(key);
        return true;
    }
    if (pressIn(m_held, key.key())) {
        m_held << held(key);
        return true;
    }
    return false;
}

TypeAheadHold::HeldKey TypeAheadHold::held(const QKeyEvent& key)
{
    return {int(key.type()), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.timestamp()};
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

// Characters that no Enter made a scan go where they were typed after all.
void TypeAheadHold::giveTentative()
{
    m_tentativeTimer.stop();
    const QList<HeldKey> keys = std::exchange(m_tentative, {});
    m_tentativeCharacters = 0;
    for (const HeldKey& key : keys)
        give(key);
}

void TypeAheadHold::focusMoved()
{
    if (!guarded()) {
        giveTentative();
        m_scannerTypingOn = false;
    }
    scheduleGiving();
}

void TypeAheadHold::scheduleGiving()
{
    if (m_held.isEmpty() || m_scheduled || guarded())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        giveHeldKeys();
    });
}

void TypeAheadHold::giveHeldKeys()
{
    if (m_giving || m_held.isEmpty() || guarded())
        return;
    // One key a turn of the event loop, as typed keys come: what a window does after a key (a line
    // loaded, the cursor moved on) is done before the next. A key given may open a modal window: the next
    // keys wait until it has closed.
    if (keyTarget()) {
        m_giving = true;
        const HeldKey key = m_held.takeFirst();
        if (key.type == QEvent::KeyPress && !KeyBurst::isModifierKey(key.key))
            m_lastPress = key.timestamp;
        m_overriding = true;
        const bool shortcut = key.type == QEvent::KeyPress &&
                              qt_sendShortcutOverrideEvent(keyTarget(), ulong(key.timestamp), key.key,
                                                           key.modifiers, key.text, key.autoRepeat);
        m_overriding = false;
        if (!shortcut)
            give(key);
        m_giving = false;
        scheduleGiving();
        return;
    }
    // The focus has not settled yet: a look again shortly, should no focus change say so.
    QTimer::singleShot(20, this, &TypeAheadHold::scheduleGiving);
}

void TypeAheadHold::give(const HeldKey& key)
{
    QWidget* target = keyTarget();
    if (!target)
        return;
    QKeyEvent event(QEvent::Type(key.type), key.key, key.modifiers, key.text, key.autoRepeat);
    event.setTimestamp(key.timestamp);
    QCoreApplication::sendEvent(target, &event);
}
