#pragma once

#include "StatementWatch.h"

#include <functional>

class Connection;

// Work done once while the connection waits for the server's answer: a window makes ready what it will
// show with the answer (a dialog built and its window made) while the answer travels, so that it shows as
// soon as the answer is in. The work runs at the first turn of the wait, in the thread that waits, and must
// not use the connection; it is watched for this object's life. Where the connection does not wait (the
// embedded database) or already has a watch, nothing is done here and the window makes it ready after.
class WhileAnswerTravels : public StatementWatch
{
public:
    WhileAnswerTravels(Connection& connection, std::function<void()> work);
    ~WhileAnswerTravels() override;
    WhileAnswerTravels(const WhileAnswerTravels&) = delete;
    WhileAnswerTravels& operator=(const WhileAnswerTravels&) = delete;

    bool keepGoing(qint64 rowsRead) override;

private:
    Connection* m_connection = nullptr; // watched; none when it had a watch already
    std::function<void()> m_work;       // emptied once done
};
