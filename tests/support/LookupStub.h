#pragma once

#include "lookup/ShowLookupList.h"

#include <QList>
#include <QString>

// Stands in for the lookup pick-list while it lives: each ShowLookupList call takes the next scripted
// answer, a choice (code and name into LookupCode and LookupName, LookupTable emptied) or Esc (all three
// emptied). An unscripted call answers as Esc. Every request is recorded.
class LookupStub
{
public:
    LookupStub();
    ~LookupStub();
    LookupStub(const LookupStub&) = delete;
    LookupStub& operator=(const LookupStub&) = delete;

    void choose(const QString& code, const QString& name);
    void escape();

    const QList<LookupRequest>& requests() const { return m_requests; }
    int calls() const { return int(m_requests.size()); }

private:
    struct Answer {
        bool chosen;
        QString code;
        QString name;
    };
    QList<Answer> m_answers;
    QList<LookupRequest> m_requests;
};
