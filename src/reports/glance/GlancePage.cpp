/*
 * Keeps each chart's state in step with its figures: a setter stores the figures and marks that
 * chart Drawn, and endReading settles the charts still waiting.
 */
#include "GlancePage.h"

#include <algorithm>

GlancePage::GlancePage(const GlancePeriod& period, const QDate& today) : m_period(period), m_today(today) {}

bool GlancePage::allDrawn() const
{
    return std::all_of(m_states.cbegin(), m_states.cend(), [](State s) { return s == State::Drawn; });
}

void GlancePage::setTakings(const GlanceFigures::Takings& takings)
{
    m_takings = takings;
    // Takings is here the Chart enumerator that indexes m_states, not the figures type of the same
    // name.
    m_states[Takings] = State::Drawn;
}

void GlancePage::setDiscsOut(const GlanceFigures::DiscsOut& out)
{
    m_discsOut = out;
    m_states[DiscsOut] = State::Drawn;
}

void GlancePage::setTopTitles(const QList<GlanceFigures::TitleIssues>& titles)
{
    m_topTitles = titles;
    m_states[TopTitles] = State::Drawn;
}

void GlancePage::setMoneyOwed(const GlanceFigures::MoneyOwed& owed)
{
    m_moneyOwed = owed;
    m_states[MoneyOwed] = State::Drawn;
}

void GlancePage::endReading(State reason)
{
    for (State& s : m_states) {
        // Charts already drawn keep their state and figures, so a cancelled page can still show
        // some charts.
        if (s == State::Reading)
            s = reason;
    }
}

QString GlancePage::heading() const
{
    return QStringLiteral("Shop at a Glance, ") + m_period.text();
}
