#pragma once

#include "SqlValue.h"

#include <QDate>
#include <QString>
#include <QVariantList>

// The date range of a report window as read once from its two date boxes: the texts as typed (for the
// report's criteria line) and the dates they hold. Statements take both days whole, whatever time of day
// a row stores: From <= date < To + 1 day.
struct ReportDates {
    QString fromText;
    QString toText;
    QDate from;
    QDate to;

    // The two bounds of "column >= ? AND column < ?", in that order.
    QVariantList bounds() const { return {SqlValue::date(from), SqlValue::date(to.addDays(1))}; }
};
