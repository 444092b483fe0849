#pragma once

#include <QDate>
#include <QDateTime>

// The workstation's clock. Tests fix it with setFixed() so dates and times are predictable.
namespace Clock
{

QDateTime now();
QDate today();
void setFixed(const QDateTime& moment);
void useSystem();

// Makes the C library read the local time zone once instead of checking /etc/localtime at every
// conversion (a sevenfold cost on every date read). Call first thing in main(); a TZ already set is kept.
void cacheLocalTimeZone();

} // namespace Clock
