/*
 * Turns a choice into a first and last day and cuts that span into bars of a day or a month.
 * barStarts and barOf must agree on the first day of each bar, because readTakings looks up the
 * one's result in the other's list and skips a row without a match.
 */
#include "GlancePeriod.h"

#include <QLocale>

namespace
{

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QStringList GlancePeriod::choiceTexts()
{
    return {QStringLiteral("Last 30 days"), QStringLiteral("This month"), QStringLiteral("Last month"),
            QStringLiteral("Last 12 months"), QStringLiteral("Between two dates")};
}

GlancePeriod GlancePeriod::of(Choice choice, const QDate& today, const QDate& from, const QDate& to)
{
    GlancePeriod period;
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (choice) {
    case Choice::Last30Days:
        // Both ends count, so 29 days back makes 30: 31/03/2024 gives 02/03/2024.
        period.m_from = today.addDays(-29);
        period.m_to = today;
        break;
    case Choice::ThisMonth:
        period.m_from = firstOfMonth;
        period.m_to = today;
        break;
    case Choice::LastMonth:
        period.m_from = firstOfMonth.addMonths(-1);
        // The day before this month's first ends last month whatever its length: 15/03/2024 gives
        // 01/02/2024 to 29/02/2024.
        period.m_to = firstOfMonth.addDays(-1);
        break;
    case Choice::Last12Months:
        // This month so far and the eleven whole months before it.
        period.m_from = firstOfMonth.addMonths(-11);
        period.m_to = today;
        break;
    case Choice::Dates:
        period.m_from = from;
        period.m_to = to;
        break;
    }
    return period;
}

QDate GlancePeriod::barOf(const QDate& date) const
{
    if (!byMonth())
        return date;
    const QDate first(date.year(), date.month(), 1);
    // A period by month may start inside one: from 15/01/2024, the date 20/01/2024 belongs to the
    // bar of 15/01/2024.
    return first < m_from ? m_from : first;
}

QList<QDate> GlancePeriod::barStarts() const
{
    QList<QDate> starts;
    if (!isValid())
        return starts;
    for (QDate d = m_from; d <= m_to;) {
        starts << d;
        // Going back to the first before adding a month puts later bars on the 1st: 15/01, 01/02,
        // 01/03.
        d = byMonth() ? QDate(d.year(), d.month(), 1).addMonths(1) : d.addDays(1);
    }
    return starts;
}

QString GlancePeriod::barText(const QDate& start) const
{
    // The C locale keeps month names English on any system.
    return byMonth() ? QLocale::c().toString(start, QStringLiteral("MMM yyyy"))
                     : start.toString(QStringLiteral("dd/MM"));
}

QString GlancePeriod::text() const
{
    return dayText(m_from) + QStringLiteral(" to ") + dayText(m_to);
}

ReportDates GlancePeriod::reportDates() const
{
    return {dayText(m_from), dayText(m_to), m_from, m_to};
}
