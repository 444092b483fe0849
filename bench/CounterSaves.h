#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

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
};
