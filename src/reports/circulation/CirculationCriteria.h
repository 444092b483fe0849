#pragma once

#include "ReportDates.h"

#include <QString>

// What the circulation lists are asked for: a date range (both days included) and a media category.
struct CirculationCriteria {
    ReportDates dates;
    QString category; // "All" (in any case) for every category, else CIRCULATE.FMEDIATYPE

    bool allCategories() const { return category.toUpper() == QLatin1String("ALL"); }
    QString rangeTitle() const
    {
        return QStringLiteral("from ") + dates.fromText + QStringLiteral(" to ") + dates.toText;
    }
};
