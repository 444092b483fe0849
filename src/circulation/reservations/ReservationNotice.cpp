/*
 * Turns the outcome of a save into one line of text per disc, then shows that text in a box and
 * starts the sending of queued messages.
 */
#include "ReservationNotice.h"

#include "Messages.h"
#include "sms/RunSmsJob.h"

#include <QStringList>

namespace ReservationNotice
{

namespace
{

QString discPrefix(const QString& mediaCode)
{
    return QStringLiteral("CD ") + mediaCode + QStringLiteral(": ");
}

} // namespace

QString setAsideText(const QList<SetAside>& discs, bool nameDiscs)
{
    QStringList lines;
    for (const SetAside& disc : discs)
        lines << (nameDiscs ? discPrefix(disc.mediaCode) : QString()) + disc.message();
    return lines.join(QLatin1Char('\n'));
}

QString passedOnText(const QList<PassedOn>& discs)
{
    QStringList lines;
    for (const PassedOn& disc : discs) {
        // A disc with no next reservation has no member to be kept for.
        if (disc.next)
            lines << discPrefix(disc.mediaCode) + disc.next->message();
        else
            lines << QStringLiteral("CD ") + disc.mediaCode + QStringLiteral(" goes back to the shelf");
    }
    return lines.join(QLatin1Char('\n'));
}

void afterCommit(const QString& words, bool smsQueued)
{
    // An empty list joins to an empty text, so a save that set nothing aside opens no box.
    if (!words.isEmpty())
        Messages::show(words, QString(), Messages::Icon::Information);
    if (smsQueued)
        SendSmsQueueLater();
}

} // namespace ReservationNotice
