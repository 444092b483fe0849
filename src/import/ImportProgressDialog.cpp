/*
 * Passes the state of a long task to a paced dialog and brings the clerk's cancel back to the
 * caller. step() is meant to be called often: the text and the percentage are made only when the
 * dialog is due, and other calls just answer whether to go on.
 */
#include "ImportProgressDialog.h"

#include <QLocale>

#include <algorithm>

namespace
{

// One value shared by all dialogs. It is read in the constructor, so a change reaches only dialogs
// made afterwards.
int& showAfter()
{
    static int milliseconds = -1;
    return milliseconds;
}

} // namespace

void ImportProgressDialog::setShowAfter(int milliseconds)
{
    showAfter() = milliseconds;
}

ImportProgressDialog::ImportProgressDialog(QString what)
    : m_what(std::move(what)), m_progress(Caption, 100, showAfter() < 0 ? ShowAfterMs : showAfter())
{
}

ImportProgressDialog::~ImportProgressDialog() = default;

bool ImportProgressDialog::step(qint64 done, qint64 total, const QString& unit)
{
    if (!m_progress.due())
        return !m_progress.cancelled();
    // A total of 0 gives 0 percent instead of a division by zero, and a count past the total stays
    // at 100. For example, 50 of 200 gives 25.
    const int percent = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0;
    return m_progress.show(
        unit.isEmpty() ? m_what
                       : QStringLiteral("%1\n\n%2 %3 of %4")
                             .arg(m_what, QLocale::c().toString(done), unit, QLocale::c().toString(total)),
        percent);
}
