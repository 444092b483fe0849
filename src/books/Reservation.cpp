/*
 * Turns what a reservation stores into display text and typed text back into a number, without
 * touching the database.
 */
#include "Reservation.h"

#include "BlankText.h"

namespace Reservation
{

QString stateWord(const QString& state)
{
    const QString letter = trimBlanks(state).toUpper();
    if (letter == Waiting)
        return QStringLiteral("waiting");
    if (letter == Ready)
        return QStringLiteral("ready");
    if (letter == Collected)
        return QStringLiteral("collected");
    if (letter == Cancelled)
        return QStringLiteral("cancelled");
    if (letter == Expired)
        return QStringLiteral("expired");
    return state;
}

QString numberText(qint64 number)
{
    // The width is a minimum: 12 gives "00012", while 123456 stays whole.
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

qint64 numberOf(const QString& text)
{
    bool ok = false;
    const qint64 number = trimBlanks(text).toLongLong(&ok);
    // Zero, negative, unreadable or overflowing input gives 0.
    return ok && number > 0 ? number : 0;
}

} // namespace Reservation
