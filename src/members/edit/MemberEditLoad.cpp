/*
 * Queues four reads on an exchange and unpacks their answers once it has been sent; read runs the
 * whole sequence on an exchange of its own.
 */
#include "MemberEditLoad.h"

#include "BlankText.h"
#include "MemberData.h"
#include "OutstandingBalance.h"

MemberEditLoad::Queued MemberEditLoad::queue(Exchange& exchange, const QString& code)
{
    const QString member = trimBlanks(code);
    return Queued(MemberData::queueMember(exchange, member), MemberData::queueProfessionOf(exchange, member),
                  MemberData::queueReferrerOf(exchange, member), queueOutstandingBalance(exchange, member));
}

MemberEditLoad MemberEditLoad::Queued::taken() const
{
    MemberEditLoad load;
    load.member = *m_member;
    // No row means no matching profession, and the name then keeps its empty default.
    if (!m_profession->isEmpty())
        load.profession = m_profession->text(QStringLiteral("FPROFDESC"));
    load.referrer = *m_referrer;
    load.outstanding = outstandingBalanceOf(*m_outstanding);
    return load;
}

MemberEditLoad MemberEditLoad::read(Connection& connection, const QString& code)
{
    Exchange exchange(connection);
    const Queued queued = queue(exchange, code);
    exchange.send();
    return queued.taken();
}
