/*
 * Answers the time from one shared override moment, or from the system clock while that moment is
 * invalid.
 */
#include "Clock.h"

#include <QtGlobal>

#include <ctime>

namespace
{
QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

namespace Clock
{

QDateTime now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void useSystem()
{
    fixedMoment() = QDateTime();
}

void cacheLocalTimeZone()
{
    // An empty TZ is replaced like an unset one, before tzset() reads it.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace Clock
