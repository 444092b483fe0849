#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>

class Connection;

// The counter's saves the catalogue must not slow: the issue of five free discs of the shop to a member
// and their return, each saved as the counter saves it, then undone, so that the shop ends as it began
// (CONTROL's counters put back when it ends). Throws DbError.
class CounterSaves
{
public:
    CounterSaves(Connection& db, const QDate& day);
    ~CounterSaves();
    CounterSaves(const CounterSaves&) = delete;
    CounterSaves& operator=(const CounterSaves&) = delete;

    // The issue saved, then the return: their times in milliseconds.
    std::pair<double, double> issueAndReturn();

    // Called after the issue's commit (`out` true) and after the return's (false), with the discs' codes,
    // outside the times: a benchmark waits there for the saves to show elsewhere.
    using Saved = std::function<void(const QStringList& codes, bool out)>;
    void setSaved(Saved saved) { m_saved = std::move(saved); }

    // A load that runs as long as the object started for it lives.
    using LoadStarter = std::function<std::shared_ptr<void>()>;
    // The issue and the return saved `count` times each way in turns, without and with the load running
    // (without, with, with, without, ...), and their medians printed as two timed lines, the load's time to
    // the time without it (target 1.1x); `during` names the load in the lines. Each save follows the same
    // pause, the load running or not, as a clerk's save follows the typing of it: a save right after another
    // finds the processor and its caches warm, one after a pause does not, and only the load may differ.
    void compareUnderLoad(int count, const LoadStarter& startLoad, const QString& during);

private:
    struct FreeDisc {
        QString code;
        QString category;
    };

    Connection& m_db;
    QDate m_day;
    QList<FreeDisc> m_discs;
    QString m_member;
    QString m_employee;
    QVariantList m_counters; // CONTROL's FDOCNO and FRECNO before the first save
    Saved m_saved;
};
