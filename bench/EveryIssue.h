#pragma once

#include "Connection.h"
#include "ReportBenchShop.h"
#include "issued/IssuedListReport.h"

#include <QDate>

// The issued list over every year of the shop, the longest report of the benchmarks.
inline IssuedListReport everyIssue(Connection& db)
{
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date();
    return IssuedListReport(db, {{reportDates(last.addYears(-11), last), QStringLiteral("All")}, false});
}
