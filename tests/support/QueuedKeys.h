#pragma once

// Keys the window system has read for a window and the program has not handled yet: each press with its
// release queued for the event loop to deliver, as the window system queues them, with the moments a clerk
// typed them. A test that uses it links Qt's private GUI interface (the platform's queue).

#include "ScannerKeys.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace ScannerKeys
{

// "{Ctrl+R}{F4}r001{Return}" typed at the window, each key `gap` ms after the one before.
inline void queue(QWindow* window, const QString& script, quint64 gap)
{
    for (const TimedKey& typed : timed(script, gap, gap)) {
        clock() += typed.gap;
        const bool character = typed.typed.size() == 1;
        const QKeyCombination key =
            character ? QKeyCombination(Qt::Key(typed.typed.at(0).toUpper().unicode()))
                      : QKeySequence::fromString(typed.typed.mid(1, typed.typed.size() - 2))[0];
        const QString text = character                     ? typed.typed
                             : key.key() == Qt::Key_Return ? QStringLiteral("\r")
                                                           : QString();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, ulong(clock()), type, key.key(), key.keyboardModifiers(), text);
    }
}

} // namespace ScannerKeys
