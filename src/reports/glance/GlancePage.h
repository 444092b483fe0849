#pragma once

#include "GlanceFigures.h"
#include "GlancePeriod.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// What the window shows, and so what its page, picture and printout show: the period and the day the
// charts were read for, and for each chart either its figures or why it has none (still being read, the
// reading cancelled or failed). A new reading begins a new page with every chart waiting for its figures,
// so that no chart ever shows the figures of another period than the page's.
class GlancePage
{
public:
    enum Chart { Takings, DiscsOut, TopTitles, MoneyOwed, ChartCount };
    enum class State { Reading, Drawn, Cancelled, Failed };

    GlancePage() = default;
    // Every chart being read for the period, the discs out and the money owed counted on `today`.
    GlancePage(const GlancePeriod& period, const QDate& today);

    const GlancePeriod& period() const { return m_period; }
    QDate today() const { return m_today; }
    State state(Chart chart) const { return m_states.at(chart); }
    bool isDrawn(Chart chart) const { return state(chart) == State::Drawn; }
    bool allDrawn() const;

    void setTakings(const GlanceFigures::Takings& takings);
    void setDiscsOut(const GlanceFigures::DiscsOut& out);
    void setTopTitles(const QList<GlanceFigures::TitleIssues>& titles);
    void setMoneyOwed(const GlanceFigures::MoneyOwed& owed);
    // The reading ended: the charts still waiting for figures get none, for the reason given (Cancelled
    // or Failed).
    void endReading(State reason);

    // The figures of a drawn chart (empty otherwise).
    const std::optional<GlanceFigures::Takings>& takings() const { return m_takings; }
    const std::optional<GlanceFigures::DiscsOut>& discsOut() const { return m_discsOut; }
    const std::optional<QList<GlanceFigures::TitleIssues>>& topTitles() const { return m_topTitles; }
    const std::optional<GlanceFigures::MoneyOwed>& moneyOwed() const { return m_moneyOwed; }

    // "Shop at a Glance, 02/03/2024 to 31/03/2024": the heading of the page.
    QString heading() const;

private:
    GlancePeriod m_period;
    QDate m_today;
    std::array<State, ChartCount> m_states{State::Reading, State::Reading, State::Reading, State::Reading};
    std::optional<GlanceFigures::Takings> m_takings;
    std::optional<GlanceFigures::DiscsOut> m_discsOut;
    std::optional<QList<GlanceFigures::TitleIssues>> m_topTitles;
    std::optional<GlanceFigures::MoneyOwed> m_moneyOwed;
};
