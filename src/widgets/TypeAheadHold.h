#pragma once

#include "KeyBurst.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QKeyEvent;
class QWidget;
class QWindow;

// A scanner goes on typing while the window refuses a code it scanned with a message box: the codes it
// types then are for the window, not for the box. While a message box that the window opened as it handled
// a scan (ScanHandling) stands, the keys typed at the window under it, and the scans that begin at the box,
// are held back and given, in the order they were typed, to that window once the box has closed, together
// with every key typed at that window after them until all are given. A scan is judged as KeyBurst tells
// it, by the keys' own moments, across the keys typed at the window and at the box (the focus may pass to
// the box in the middle of a code). Keys of such a box that make no scan are the box's: a person's keys
// answer it, and those typed at the window under it are dropped; a character is kept back only until it
// is known that no scan's Enter follows it.
//
// Nothing else is held: keys typed into any other modal window (a sign-in, a password, a typed value's
// refusal) are that window's at any pace, and keys typed at a window it blocks are dropped. Held keys go
// only to the window they belong to; they are dropped when it is gone, or when it has been free for a while
// without taking the focus back. Installed once on the application.
class TypeAheadHold : public QObject
{
    Q_OBJECT
public:
    static void install();
    // The keys held back, waiting to be given or judged (tests).
    static int heldKeys();

    // While one lives, the window of `part` handles a scan: a message box that opens meanwhile is the
    // scan's box (its refusal). Does nothing when the hold is not installed.
    class ScanHandling
    {
    public:
        explicit ScanHandling(const QWidget* part);
        ~ScanHandling();
        ScanHandling(const ScanHandling&) = delete;
        ScanHandling& operator=(const ScanHandling&) = delete;

    private:
        QPointer<QWindow> m_outer;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BlockedWindowKeys;

    struct HeldKey {
        QPointer<QWindow> window; // the window it is for
        bool atBox = false;       // typed at a scan's box: the box's unless it is part of a scan
        int type = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat = false;
        quint64 timestamp = 0;
    };
    struct ScanBox {
        QPointer<QWidget> box;
        QPointer<QWindow> under;
    };

    TypeAheadHold();
    const ScanBox* openScanBox() const;
    static bool blocked(const QWindow* window);
    bool holdsFor(const QWindow* window) const;
    bool keyEvent(QWindow* window, const QKeyEvent& key);
    bool runKey(const QKeyEvent& key, QWindow* window, bool atBox);
    static HeldKey held(const QKeyEvent& key, QWindow* window, bool atBox);
    static bool pressIn(const QList<HeldKey>& keys, int key);
    void settleRun();
    void scanBoxShown(QWidget* box);
    void scanBoxHidden(QWidget* box);
    void dropKeysFor(const QWindow* window);
    void scheduleGiving();
    void giveHeldKeys();
    static void give(QWidget* target, const HeldKey& key);

    // The scan being handled: depth and the window handling it.
    int m_scanDepth = 0;
    QPointer<QWindow> m_scanWindow;
    QList<ScanBox> m_scanBoxes;
    // The keys of the run of keys at an open scan's box, until an Enter makes them a scan or they are known
    // to be none.
    KeyBurst m_run;
    QList<HeldKey> m_runKeys;
    QTimer m_settleTimer;
    // Keys waiting to be given to their window.
    QList<HeldKey> m_held;
    QElapsedTimer m_waitingForFocus;
    bool m_giving = false;
    bool m_overriding = false;
    bool m_scheduled = false;
};
