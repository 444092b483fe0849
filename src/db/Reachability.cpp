#include "Reachability.h"

#include "Connection.h"

void verifyReachable(Connection& connection)
{
    connection.scalar(QStringLiteral("SELECT 1"));
}
