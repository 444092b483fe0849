#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;

// A modal progress dialog in front of the program's windows, shown at once and left open until its owner
// deletes it. Only Esc or a press of its Cancel button cancels, never Enter, typed out of habit. A maximum
// of 0 shows work whose length is not known.
std::unique_ptr<QProgressDialog> openProgressDialog(const QString& caption, const QString& label,
                                                    int maximum);

// The progress of a piece of work asked for often while it runs, for the lifetime of the object: once
// the work has run for a moment the dialog above opens; from then on, at every turn, it shows how far the
// work has come and the windows are repainted, and the rest of the program waits as the dialog is modal.
// Between turns a question costs no more than a look at the clock.
class PacedProgress
{
public:
    // The dialog opens once `showAfterMs` have passed.
    PacedProgress(QString caption, int maximum, int showAfterMs);
    ~PacedProgress();
    PacedProgress(const PacedProgress&) = delete;
    PacedProgress& operator=(const PacedProgress&) = delete;

    // Whether the dialog is to be shown the progress now. False once cancelled.
    bool due()
    {
        if (m_cancelled)
            return false;
        const qint64 now = m_clock.elapsed();
        if (now < m_nextTurn)
            return false;
        m_nextTurn = now + TurnMs;
        return true;
    }
    // Shows the label and the value, where the work's length is known (opening the dialog the first time),
    // and repaints the windows; false once the clerk has cancelled.
    bool show(const QString& label, int value);
    bool cancelled() const { return m_cancelled; }

private:
    // How often the windows are repainted and the dialog asked while the work goes on.
    static constexpr qint64 TurnMs = 50;

    QString m_caption;
    int m_maximum = 0;
    QElapsedTimer m_clock;
    qint64 m_nextTurn = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
