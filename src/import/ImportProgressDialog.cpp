#include "ImportProgressDialog.h"

#include "ProgressDialog.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace
{

int& showAfter()
{
    static int milliseconds = -1;
    return milliseconds;
}

// How often the windows are repainted and the dialog asked while the work goes on.
constexpr qint64 TurnMs = 50;

} // namespace

void ImportProgressDialog::setShowAfter(int milliseconds)
{
    showAfter() = milliseconds;
}

ImportProgressDialog::ImportProgressDialog(QString what) : m_what(std::move(what))
{
    m_clock.start();
    m_nextTurn = showAfter() < 0 ? ShowAfterMs : showAfter();
}

ImportProgressDialog::~ImportProgressDialog() = default;

bool ImportProgressDialog::step(qint64 done, qint64 total, const QString& unit)
{
    if (m_cancelled)
        return false;
    const qint64 now = m_clock.elapsed();
    if (now < m_nextTurn)
        return true;
    m_nextTurn = now + TurnMs;
    if (!m_dialog)
        m_dialog = openProgressDialog(Caption, m_what, 100);
    const int percent = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0;
    m_dialog->setValue(percent);
    m_dialog->setLabelText(
        unit.isEmpty() ? m_what
                       : QStringLiteral("%1\n\n%2 %3 of %4")
                             .arg(m_what, QLocale::c().toString(done), unit, QLocale::c().toString(total)));
    QCoreApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}
