/*
 * Turns a move's row counts into a bar position and tells the move whether to go on.
 */
#include "MoveProgress.h"

#include <algorithm>

namespace
{

int& showAfter()
{
    static int milliseconds = -1;
    return milliseconds;
}

// Per mille of the work, so that any number of rows fits the bar.
constexpr int Steps = 1000;

} // namespace

void MoveProgress::setShowAfter(int milliseconds)
{
    showAfter() = milliseconds;
}

MoveProgress::MoveProgress(const QString& caption)
    : m_progress(caption, Steps, showAfter() < 0 ? ShowAfterMs : showAfter())
{
}

MoveProgress::~MoveProgress() = default;

bool MoveProgress::step(const QString& words, qint64 done, qint64 total)
{
    // Until the dialog is due, nothing is drawn and only the cancel state is answered.
    if (!m_progress.due())
        return !m_progress.cancelled();
    QString label = words;
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    // 512 of 2048 rows give 250 of 1000; a total not yet known (0) keeps the bar empty.
    const int value = total > 0 ? int(std::min<qint64>(Steps, done * Steps / total)) : 0;
    return m_progress.show(label, value);
}
