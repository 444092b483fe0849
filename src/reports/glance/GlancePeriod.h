#pragma once

#include "ReportDates.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The period the shop-at-a-glance charts cover: both days included. Chosen at the top of the window as
// one of the named periods or as two dates; the takings are drawn per day, or per month once the period
// is longer than MaxDaysByDay days.
class GlancePeriod
{
public:
    enum class Choice { Last30Days, ThisMonth, LastMonth, Last12Months, Dates };
    static constexpr int MaxDaysByDay = 62;

    // The choices as the period list shows them, in the order of Choice.
    static QStringList choiceTexts();

    // A named period ending on (or holding) `today`; for Dates, from..to as given.
    static GlancePeriod of(Choice choice, const QDate& today, const QDate& from = {}, const QDate& to = {});

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    bool isValid() const { return m_from.isValid() && m_to.isValid() && m_from <= m_to; }
    qint64 days() const { return m_from.daysTo(m_to) + 1; }
    bool byMonth() const { return days() > MaxDaysByDay; }
    // The first day of each bar of the takings chart, in order: every day, or the first of every month
    // (the period's first day for the first bar).
    QList<QDate> barStarts() const;
    // The first day of the bar that holds the date.
    QDate barOf(const QDate& date) const;
    // A bar's caption: "14/03" for a day, "Mar 2024" for a month.
    QString barText(const QDate& start) const;
    // "01/03/2024 to 30/03/2024", as the reports write their dates.
    QString text() const;
    // The range as a report window would read it, for the statements.
    ReportDates reportDates() const;

private:
    QDate m_from;
    QDate m_to;
};
