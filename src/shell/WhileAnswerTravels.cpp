#include "WhileAnswerTravels.h"

#include "Connection.h"

#include <utility>

WhileAnswerTravels::WhileAnswerTravels(Connection& connection, std::function<void()> work)
    : m_work(std::move(work))
{
    if (connection.watch())
        return;
    m_connection = &connection;
    m_connection->setWatch(this);
}

WhileAnswerTravels::~WhileAnswerTravels()
{
    if (m_connection)
        m_connection->setWatch(nullptr);
}

bool WhileAnswerTravels::keepGoing(qint64)
{
    // What the work fails at is left for the window to make after the answer, as without a wait.
    if (const std::function<void()> work = std::exchange(m_work, {})) {
        try {
            work();
        } catch (const std::exception&) {
        }
    }
    return true;
}
