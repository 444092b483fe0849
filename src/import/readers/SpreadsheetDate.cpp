#include "SpreadsheetDate.h"

#include <cmath>

namespace SpreadsheetDate
{

namespace
{
// The number after 31/12/9999 (2958465 in the 1900 system), the last day a spreadsheet counts.
constexpr double PastLastDay = 2958466;
} // namespace

QDate fromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < (date1904 ? 0 : 1) || serial >= PastLastDay)
        return {};
    const auto day = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day == 60)
        return {};
    return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
}

} // namespace SpreadsheetDate
