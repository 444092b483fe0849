#pragma once

#include <QtGlobal>

// What long database work reports to while it runs, so that the program can keep its windows painted,
// show how far the work has come and let the operator cancel it. Set on a connection for the length of
// the work (Connection::setWatch).
class StatementWatch
{
public:
    virtual ~StatementWatch() = default;

    // Asked again and again while a statement runs and as rows are read, with the rows the connection's
    // streams have read since the watch was set. False ends the work: the running statement is cancelled
    // (on the server as well) and fails with DbErrorNumber::Cancelled. It must not use the connection.
    virtual bool keepGoing(qint64 rowsRead) = 0;
};
