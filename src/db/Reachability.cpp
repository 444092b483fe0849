/*
 * Passes the check on to the connection's own verifySession.
 */
#include "Reachability.h"

#include "Connection.h"

void verifyReachable(Connection& connection)
{
    connection.verifySession();
}
