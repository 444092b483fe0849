#pragma once

#include "Connection.h"
#include "GlancePeriod.h"
#include "Money.h"
#include "balance/BalanceItems.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

class Dialect;

// The figures of the four shop-at-a-glance charts, each read by a few set-based statements and each equal
// to the figures of the report it summarises: the takings to the Paid total of the daily collection (every
// category), the discs out to the discs the pending summary lists, the money owed to the balance list's
// summary of every member.
namespace GlanceFigures
{

// ---- Takings: what was paid per day (or month), by entry mode of the ledger line.
struct TakingsBar {
    QDate start;
    Money returns;  // "D": paid at returns
    Money advances; // "A"
    Money balances; // "B": balance payments
    Money other;    // any other entry mode (none in a shop the program kept)
    Money total() const { return returns + advances + balances + other; }
};
struct Takings {
    QList<TakingsBar> bars; // one for every day (or month) of the period, in order
    Money total() const;
    bool hasOther() const;
};
QString takingsStatement(const Dialect& dialect);
QVariantList takingsParams(const GlancePeriod& period);
Takings readTakings(Connection& connection, const GlancePeriod& period);

// ---- Discs out now, by the days since their issue (today minus the issue date).
struct DiscsOut {
    static constexpr int Bands = 5;
    // "0-7 days" (a later issue date counts here, as 0 days would), "8-14 days", "15-30 days",
    // "31-90 days", "over 90 days".
    static const QStringList& bandTexts();
    static int bandOf(qint64 days);
    std::array<qint64, Bands> counts{};
    qint64 total() const;
};
QString discsOutStatement(const Dialect& dialect);
DiscsOut readDiscsOut(Connection& connection, const QDate& today);

// ---- The titles issued most in the period: a title is a disc name in its category. Beside its issues, the
// reservations waiting for it now.
struct TitleIssues {
    QString name;
    QString category;
    QString firstCode; // the lowest disc code of the title, which breaks ties
    qint64 issues = 0;
    qint64 waiting = 0;
};
static constexpr int TopTitles = 10;
QString topTitlesStatement(const Dialect& dialect);
// A year's loans grouped by title: on the server, parallel workers share it.
constexpr Connection::StreamMemory TopTitlesMemory = Connection::StreamMemory::LargeSortsInParallel;
QVariantList topTitlesParams(const GlancePeriod& period);
// The reservations waiting for one title (its category and name bound, as the columns compare).
QString waitingReservationsStatement();
QList<TitleIssues> readTopTitles(Connection& connection, const GlancePeriod& period);

// ---- Money owed: the open balances of every member, as the balance list's summary lists them.
struct MoneyOwed {
    static constexpr int Bands = 4;
    // "up to 100", "100-500", "500-2,000", "over 2,000" rupees; a band holds its upper bound.
    static const QStringList& bandTexts();
    static int bandOf(const Money& owed);
    Money total;
    qint64 members = 0;
    std::array<qint64, Bands> counts{};
};
// The balance list's criteria for every member, every issue date and every category; none when neither
// the ledger nor the loans name a member.
QString memberCodeBoundsStatement();
std::optional<BalanceCriteria> everyMemberCriteria(Connection& connection);
MoneyOwed readMoneyOwed(Connection& connection);

} // namespace GlanceFigures
