/*
 * Queues statements and hands the unsent ones to the connection in one call; each handle finds its
 * answer by its statement's position in the queue.
 */
#include "Exchange.h"

QVariant Exchange::Rows::scalar() const
{
    const Recordset& rows = **this;
    return rows.isEmpty() || rows.fieldCount() == 0 ? QVariant() : rows.rows().constFirst().value(0);
}

Exchange::Rows Exchange::query(const QString& sql, const QVariantList& params)
{
    m_statements << Connection::Statement{sql, params, true};
    return Rows(this, int(m_statements.size() - 1));
}

Exchange::Count Exchange::execute(const QString& sql, const QVariantList& params)
{
    m_statements << Connection::Statement{sql, params, false};
    return Count(this, int(m_statements.size() - 1));
}

void Exchange::send()
{
    if (m_sent == m_statements.size())
        return;
    // With three queued and two already sent, mid(2) takes only the third, whose answer then lands
    // at index 2, as its handle expects.
    const QList<Connection::Statement> unsent = m_statements.mid(m_sent);
    // Moved on before the call, so that after a throw another send() does not run these statements
    // again.
    m_sent = m_statements.size();
    m_answers += m_connection.runTogether(unsent, Connection::Together::AsOne);
}

const Connection::Answer& Exchange::answer(int index) const
{
    if (index >= m_answers.size())
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("A statement's answer was read before it was sent."));
    return m_answers.at(index);
}
