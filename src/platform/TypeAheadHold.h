#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QKeyEvent;

// What a scanner types while a message box or another dialog is open goes to the window under it, not into
// the box: a scan (KeyBurst: the characters and the Enter that ends them) typed into an open modal window
// is held back and given, in the order it was typed, to the window that has the focus once the modal
// window has closed, together with every key typed after it until all are given. Keys typed at a person's
// pace go to the box as before; characters typed quickly are kept back only until it is known whether an
// Enter ends them as a scan (a few milliseconds), and go to the box when none does. A dialog that takes
// scans itself (ScanWatch) gets them as any other key. Installed once on the application.
class TypeAheadHold : public QObject
{
    Q_OBJECT
public:
    static void install();
    // The keys held back, waiting to be given (tests).
    static int heldKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        int type = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat = false;
        quint64 timestamp = 0;
    };

    TypeAheadHold();
    bool guarded() const;
    bool keyEvent(QKeyEvent* key);
    bool modalKeyPress(const QKeyEvent& key);
    bool modalKeyRelease(const QKeyEvent& key);
    static HeldKey held(const QKeyEvent& key);
    static bool pressIn(const QList<HeldKey>& keys, int key);
    void giveTentative();
    void focusMoved();
    void scheduleGiving();
    void giveHeldKeys();
    static void give(const HeldKey& key);

    // Scans (and the keys after them) waiting for the modal window to close.
    QList<HeldKey> m_held;
    // Characters typed quickly into a modal window, with their releases, until an Enter makes them a scan
    // or the timer gives them to the window.
    QList<HeldKey> m_tentative;
    int m_tentativeCharacters = 0;
    QTimer m_tentativeTimer;
    quint64 m_lastPress = 0;
    // Keys typed at the window under the modal window reached it: the scanner is still typing.
    bool m_scannerTypingOn = false;
    bool m_giving = false;
    bool m_overriding = false;
    bool m_scheduled = false;
};
