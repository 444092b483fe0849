#pragma once

// Keys as a barcode scanner and as a person type them, each delivered as the window system delivers a key:
// to the focused window, with the moment it was pressed, a capital with the shift key held around it. The
// moments are the tests' own clock, so that a test machine slowed by other work cannot stretch a scan: a
// scan is the code and Enter 1 ms a key; a person's keys come 100 ms apart. A Typist plays keys at their
// pace in real time too, so that what the program opens between two keys (a message box) is there for the
// next one, as it is for a person.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace ScannerKeys
{

inline quint64& clock()
{
    static quint64 now = 1'000'000;
    return now;
}

// The window the keyboard types at: the program's focus window, unless a window manager's lag is modelled.
inline std::function<QWindow*()>& keyboardWindow()
{
    static std::function<QWindow*()> window = [] { return QGuiApplication::focusWindow(); };
    return window;
}

// While one lives, the keyboard types at the window that had the focus `lagMs` before, as a window manager
// hands the keyboard to a window a moment after the program asked for it: the keys typed meanwhile still
// go to the window before.
class FocusLag : public QObject
{
public:
    explicit FocusLag(qint64 lagMs) : m_lag(lagMs)
    {
        m_clock.start();
        m_changes << qMakePair(qint64(-lagMs), QPointer<QWindow>(QGuiApplication::focusWindow()));
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            m_changes << qMakePair(m_clock.elapsed(), QPointer<QWindow>(window));
        });
        keyboardWindow() = [this] {
            QWindow* window = nullptr;
            for (const auto& [at, changed] : m_changes) {
                if (at + m_lag <= m_clock.elapsed())
                    window = changed;
            }
            return window;
        };
    }
    ~FocusLag() override
    {
        keyboardWindow() = [] { return QGuiApplication::focusWindow(); };
    }

private:
    const qint64 m_lag;
    QElapsedTimer m_clock;
    QList<QPair<qint64, QPointer<QWindow>>> m_changes;
};

inline void send(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWindow* window = keyboardWindow()();
    if (!window)
        return;
    QKeyEvent event(type, code, modifiers, text);
    event.setTimestamp(clock());
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event); // as sent, spontaneous
}

inline void key(int code, const QString& text, quint64 step)
{
    clock() += step;
    send(QEvent::KeyPress, code, Qt::NoModifier, text);
    send(QEvent::KeyRelease, code, Qt::NoModifier, text);
}

// A capital comes with the shift key pressed just before it and released just after, as a keyboard (and a
// scanner, which is one) types it.
inline void character(QChar c, quint64 step)
{
    if (!c.isUpper()) {
        key(c.toUpper().unicode(), QString(c), step);
        return;
    }
    clock() += step;
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, QString());
    send(QEvent::KeyPress, c.unicode(), Qt::ShiftModifier, QString(c));
    send(QEvent::KeyRelease, c.unicode(), Qt::ShiftModifier, QString(c));
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString());
}

// The code and Enter, 1 ms a key.
inline void scan(const QString& code)
{
    clock() += 1000;
    for (QChar c : code)
        character(c, 1);
    key(Qt::Key_Return, QStringLiteral("\r"), 1);
}

// The text at a person's pace.
inline void typeSlowly(const QString& text)
{
    for (QChar c : text)
        character(c, 100);
}

inline void slowKey(Qt::Key code)
{
    key(code, code == Qt::Key_Return ? QStringLiteral("\r") : QString(), 100);
}

// One key of a typed text: a character, or a key named in braces ("{Tab}"), the time since the key before.
struct TimedKey {
    QString typed;
    quint64 gap;
};

// "secret1{Tab}secret1{Return}": each key `gap` ms after the one before, the Enter `enterGap` after its.
inline QList<TimedKey> timed(const QString& script, quint64 gap, quint64 enterGap)
{
    QList<TimedKey> keys;
    for (qsizetype at = 0; at < script.size();) {
        const qsizetype length = script.at(at) == u'{' ? script.indexOf(u'}', at) - at + 1 : 1;
        const QString typed = script.mid(at, length);
        keys << TimedKey{typed, typed == u"{Return}" ? enterGap : gap};
        at += length;
    }
    return keys;
}

inline void type(const TimedKey& key)
{
    if (key.typed.size() == 1) {
        character(key.typed.at(0), key.gap);
        return;
    }
    const int code = QKeySequence::fromString(key.typed.mid(1, key.typed.size() - 2))[0].key();
    ScannerKeys::key(code, code == Qt::Key_Return ? QStringLiteral("\r") : QString(), key.gap);
}

// Plays keys at their own pace in real time, each to the window that has the focus at that moment; a key
// that opens a modal window (and waits in it) does not hold up the next.
class Typist : public QObject
{
public:
    explicit Typist(QList<TimedKey> keys) : m_keys(std::move(keys)) {}
    void start() { next(); }
    // Every key has been typed (a key may still be at work in a window it opened).
    bool typed() const { return m_next == m_keys.size(); }

private:
    void next()
    {
        if (m_next == m_keys.size())
            return;
        const TimedKey key = m_keys.at(m_next);
        QTimer::singleShot(int(key.gap), this, [this, key] {
            ++m_next;
            next();
            type(key);
        });
    }

    QList<TimedKey> m_keys;
    qsizetype m_next = 0;
};

} // namespace ScannerKeys
