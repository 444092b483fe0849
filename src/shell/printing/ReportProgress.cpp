#include "ReportProgress.h"

#include "Connection.h"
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

QString labelFor(qint64 rowsRead)
{
    return QStringLiteral("%1\n\nRows read: %2")
        .arg(ReportProgress::Caption, QLocale::c().toString(rowsRead));
}

} // namespace

void ReportProgress::setShowAfter(int milliseconds)
{
    showAfter() = milliseconds;
}

ReportProgress::ReportProgress(Connection* connection)
{
    if (!connection || connection->watch())
        return;
    m_connection = connection;
    m_clock.start();
    m_nextTurn = showAfter() < 0 ? ShowAfterMs : showAfter();
    m_connection->setWatch(this);
}

ReportProgress::~ReportProgress()
{
    if (m_connection)
        m_connection->setWatch(nullptr);
}

bool ReportProgress::keepGoing(qint64 rowsRead)
{
    if (m_cancelled)
        return false;
    // Most calls end here: the clock is all a call costs until the next turn is due.
    const qint64 now = m_clock.elapsed();
    if (now < m_nextTurn)
        return true;
    m_nextTurn = now + TurnMs;
    if (!m_dialog)
        showDialog();
    m_dialog->setLabelText(labelFor(rowsRead));
    QCoreApplication::processEvents();
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

void ReportProgress::showDialog()
{
    m_dialog = openProgressDialog(Caption, labelFor(0), 0);
}
