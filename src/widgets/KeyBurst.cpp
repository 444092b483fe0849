/*
 * Gathers printable key presses into a run by their time stamps and decides whether the key that
 * ends the run is the Enter of a scan. A character that comes too late starts the run anew, and
 * any key but a stamped character or a modifier ends it, whatever the verdict. The code found
 * outlives the run until the next such key overwrites it.
 */
#include "KeyBurst.h"

#include <QKeyEvent>

bool KeyBurst::follows(quint64 before, quint64 timestamp, qint64 maxGapMs)
{
    // The order is tested before the subtraction, which would wrap around on these unsigned
    // values.
    return before != 0 && timestamp != 0 && timestamp >= before && timestamp - before <= quint64(maxGapMs);
}

bool KeyBurst::isPrintable(const QKeyEvent& key)
{
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool KeyBurst::isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() &
             (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
}

bool KeyBurst::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

bool KeyBurst::press(const QKeyEvent& key)
{
    if (isModifierKey(key.key())) {
        // The run goes on, but began() must turn false, or ScanWatch would note its box again with
        // the first character already in it.
        m_began = false;
        return false;
    }
    const quint64 timestamp = key.timestamp();
    if (isPrintable(key) && timestamp != 0) {
        m_began = !follows(m_last, timestamp, MaxCharGapMs);
        if (m_began) {
            m_chars.clear();
            m_first = timestamp;
        }
        m_chars += key.text();
        m_last = timestamp;
        return false;
    }
    // The characters' run at a scanner's pace, its gaps only: the Enter may follow the last at once.
    const qsizetype gaps = m_chars.size() - 1;
    // Characters at 1000, 1030, 1060 and 1090 span 90 ms against 35 * 3 = 105, so an Enter up to
    // 1190 ends a scan. With an empty run m_last is 0 and follows() fails before the gaps of -1
    // count.
    const bool ended = isEnter(key) && follows(m_last, timestamp, MaxGapMs) && m_chars.size() >= MinLength &&
                       m_last - m_first <= quint64(MeanGapMs * gaps);
    m_scanned = ended ? m_chars : QString();
    reset();
    return ended;
}

void KeyBurst::reset()
{
    m_chars.clear();
    m_first = 0;
    m_last = 0;
    m_began = false;
}
