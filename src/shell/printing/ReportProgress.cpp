/*
 * Ties a running statement's row count to a paced dialog. The constructor takes the connection's
 * watch, keepGoing() turns row counts into the dialog's text and answers whether to go on, and the
 * destructor gives the watch back.
 */
#include "ReportProgress.h"

#include "Connection.h"

#include <QLocale>

namespace
{

int& showAfter()
{
    static int milliseconds = -1;
    return milliseconds;
}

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
    : m_progress(Caption, 0, showAfter() < 0 ? ShowAfterMs : showAfter())
{
    // m_connection stays null when the watch was not taken, so destroying a nested object leaves
    // the outer one's watch in place.
    if (!connection || connection->watch())
        return;
    m_connection = connection;
    m_connection->setWatch(this);
}

ReportProgress::~ReportProgress()
{
    if (m_connection)
        m_connection->setWatch(nullptr);
}

bool ReportProgress::keepGoing(qint64 rowsRead)
{
    // Most calls end here: the clock is all a call costs until the next turn is due.
    if (!m_progress.due())
        return !m_progress.cancelled();
    return m_progress.show(labelFor(rowsRead), 0);
}
