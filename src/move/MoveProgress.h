#pragma once

#include "ProgressDialog.h"

#include <QString>

// The progress of a move of the shop, for the lifetime of the object: once the move has run for a moment,
// a modal dialog under the move's caption shows its step and, in its bar, how far the move has come, with
// Cancel (Escape or a press of the button, never Enter); from then on the windows are repainted while it goes
// on. step() answers false once the owner has cancelled (ShopMove::Progress).
class MoveProgress
{
public:
    static constexpr int ShowAfterMs = 400;

    explicit MoveProgress(const QString& caption);
    ~MoveProgress();
    MoveProgress(const MoveProgress&) = delete;
    MoveProgress& operator=(const MoveProgress&) = delete;

    bool step(const QString& words, qint64 done, qint64 total);

    // Tests: how long the move runs before the dialog shows (ShowAfterMs when negative).
    static void setShowAfter(int milliseconds);

private:
    PacedProgress m_progress;
};
