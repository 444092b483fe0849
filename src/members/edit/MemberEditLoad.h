#pragma once

#include "Exchange.h"
#include "Money.h"
#include "Recordset.h"

#include <QString>

// What the member edit dialog shows of a member as it opens: his row, the name of his profession, the row
// of the member who referred him and what he owes, read in one exchange with the server. A window that
// checks the member as the dialog opens queues these reads with its own check (queue), and hands the
// answers to the dialog.
struct MemberEditLoad {
    Recordset member;   // empty where the code names no member
    QString profession; // FPROFDESC of the member's FPROFCODE; empty where there is none
    Recordset referrer; // the member named by his FREFBY; empty where there is none
    Money outstanding;  // OutstandingBalance of the member

    // The answers of queued reads, taken after the exchange is sent.
    class Queued
    {
    public:
        MemberEditLoad taken() const;

    private:
        friend struct MemberEditLoad;
        Queued(Exchange::Rows member, Exchange::Rows profession, Exchange::Rows referrer,
               Exchange::Rows outstanding)
            : m_member(member), m_profession(profession), m_referrer(referrer), m_outstanding(outstanding)
        {
        }
        Exchange::Rows m_member;
        Exchange::Rows m_profession;
        Exchange::Rows m_referrer;
        Exchange::Rows m_outstanding;
    };
    // The code as the dialog takes it (blanks at either end left off). Throws DbError (read).
    static Queued queue(Exchange& exchange, const QString& code);
    static MemberEditLoad read(Connection& connection, const QString& code);
};
