#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;

// A barcode scanner is a keyboard that types a code and Enter within a few milliseconds a key. A burst is
// that: at least MinLength printable characters, on average at most MeanGapMs apart and none more than
// MaxCharGapMs after the one before, and then Enter at most MaxGapMs after the last, by the key events' own
// time stamps (the moments the window system saw the keys pressed, however late the program reads them). A
// person does not type so; the shift keys a scanner presses for capitals are passed over. Keys without a
// time stamp (typed by the program itself) are never part of a burst. A key repeated by holding it down
// repeats slower than a scanner types; a code's same character twice in a row may be reported as such a
// repeat, and counts as any other.
class KeyBurst
{
public:
    // A scanner types a key every few milliseconds, and a person's fastest keys come several times slower;
    // on a busy machine the window system sees now and then a key of a scan this much later than the one
    // before: an Enter MaxGapMs, a character, whose code's pace the mean still holds to a scanner's,
    // MaxCharGapMs (a pause longer than that begins a new burst).
    static constexpr qint64 MeanGapMs = 35;
    static constexpr qint64 MaxGapMs = 100;
    static constexpr qint64 MaxCharGapMs = 200;
    static constexpr int MinLength = 4;

    // True for a key whose press follows the press before it within maxGapMs.
    static bool follows(quint64 before, quint64 timestamp, qint64 maxGapMs);
    static bool isPrintable(const QKeyEvent& key);
    static bool isEnter(const QKeyEvent& key);
    static bool isModifierKey(int key);

    // A key press: true when it is the Enter that ends a burst, whose characters scanned() then gives.
    bool press(const QKeyEvent& key);
    // True when the last key pressed (shift keys passed over) began what may be a burst: a printable
    // character after a pause or after a key that is no character.
    bool began() const { return m_began; }
    // True while characters are coming that may still be a burst's.
    bool running() const { return !m_chars.isEmpty(); }
    QString scanned() const { return m_scanned; }
    void reset();

private:
    QString m_chars;
    QString m_scanned;
    quint64 m_first = 0;
    quint64 m_last = 0;
    bool m_began = false;
};
