#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Statements sent to the database together and answered together: on the server in one exchange, one
// round trip however many they are (with the writes waiting, Connection::executeLater, before them); on
// the embedded database one after another. Queue them, send(), then read each one's answer through the
// handle its queueing returned. They run in the order queued, each seeing what the ones before it did.
//
// Outside a transaction each stands on its own. Inside one they stand or fall with it: the first that
// fails fails send() with its DbError and dooms the transaction (only its rollback remains), so a save
// sends its checks together, decides on their answers, then sends its writes with its commit.
class Exchange
{
public:
    explicit Exchange(Connection& connection) : m_connection(connection) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // A statement's answer, read after send().
    class Rows
    {
    public:
        const Recordset& operator*() const { return m_exchange->answer(m_index).rows; }
        const Recordset* operator->() const { return &m_exchange->answer(m_index).rows; }
        // The first column of the first row, or a null value when there is no row (Connection::scalar).
        QVariant scalar() const;

    private:
        friend class Exchange;
        Rows(const Exchange* exchange, int index) : m_exchange(exchange), m_index(index) {}
        const Exchange* m_exchange;
        int m_index;
    };
    class Count
    {
    public:
        // The rows the statement changed.
        int operator*() const { return m_exchange->answer(m_index).changed; }

    private:
        friend class Exchange;
        Count(const Exchange* exchange, int index) : m_exchange(exchange), m_index(index) {}
        const Exchange* m_exchange;
        int m_index;
    };

    Rows query(const QString& sql, const QVariantList& params = {});
    Count execute(const QString& sql, const QVariantList& params = {});
    // Sends what is queued (nothing when nothing is). Throws DbError. An exchange is sent once; what is
    // queued after its sending goes with a second send().
    void send();

    Connection& connection() const { return m_connection; }
    bool sent() const { return m_sent == m_statements.size(); }

private:
    const Connection::Answer& answer(int index) const;

    Connection& m_connection;
    QList<Connection::Statement> m_statements;
    QList<Connection::Answer> m_answers;
    qsizetype m_sent = 0;
};
