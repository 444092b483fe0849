/*
 * Queues scripted answers and hands them out in order through a handler set in LookupList; the
 * handler captures this object, so the destructor takes it out.
 */
#include "LookupStub.h"

#include "ProgramState.h"

LookupStub::LookupStub()
{
    LookupList::setHandler([this](const LookupRequest& request) {
        m_requests << request;
        const Answer answer = m_answers.isEmpty() ? Answer{false, {}, {}} : m_answers.takeFirst();
        LookupCode = answer.code;
        LookupName = answer.name;
        LookupTable.clear();
    });
}

LookupStub::~LookupStub()
{
    LookupList::setHandler(nullptr);
}

void LookupStub::choose(const QString& code, const QString& name)
{
    m_answers << Answer{true, code, name};
}

void LookupStub::escape()
{
    m_answers << Answer{false, {}, {}};
}
