/*
 * Answers confirm-user requests from a scripted list, through a handler installed for the object's
 * lifetime.
 */
#include "ConfirmUserStub.h"

#include "ProgramState.h"

ConfirmUserStub::ConfirmUserStub()
{
    ConfirmUser::setHandler([this] {
        ++m_calls;
        ConfirmedUser = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

ConfirmUserStub::~ConfirmUserStub()
{
    // The handler captures this, so it must go before the object does.
    ConfirmUser::setHandler(nullptr);
}
