#pragma once

#include "confirm/ConfirmUser.h"

#include <QList>
#include <QString>

// Stands in for the confirm-user dialog while it lives: each showing takes the next scripted answer,
// a user who confirms (ConfirmedUser set to the name) or Cancel (ConfirmedUser left empty). An
// unscripted showing answers as Cancel.
class ConfirmUserStub
{
public:
    ConfirmUserStub();
    ~ConfirmUserStub();
    ConfirmUserStub(const ConfirmUserStub&) = delete;
    ConfirmUserStub& operator=(const ConfirmUserStub&) = delete;

    void confirmAs(const QString& user) { m_answers << user; }
    void cancel() { m_answers << QString(); }

    int calls() const { return m_calls; }

private:
    QList<QString> m_answers;
    int m_calls = 0;
};
