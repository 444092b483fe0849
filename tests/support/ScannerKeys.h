#pragma once

// Keys as a barcode scanner and as a person type them, each delivered as the window system delivers a key:
// to the focused window, with the moment it was pressed. The moments are the tests' own clock, so that a
// test machine slowed by other work cannot stretch a scan: a scan is the code and Enter 1 ms a key; a
// person's keys come 100 ms apart.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace ScannerKeys
{

inline quint64& clock()
{
    static quint64 now = 1'000'000;
    return now;
}

inline void key(int code, const QString& text, quint64 step)
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return;
    clock() += step;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, Qt::NoModifier, text);
        event.setTimestamp(clock());
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(window, &event); // as sent, spontaneous
    }
}

inline void character(QChar c, quint64 step)
{
    key(c.toUpper().unicode(), QString(c), step);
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

} // namespace ScannerKeys
