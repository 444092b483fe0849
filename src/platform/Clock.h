#pragma once

#include <QDate>
#include <QDateTime>

// The workstation's clock. Tests fix it with setFixed() so dates and times are predictable.
namespace Clock {

QDateTime now();
QDate today();
void setFixed(const QDateTime& moment);
void useSystem();

} // namespace Clock
