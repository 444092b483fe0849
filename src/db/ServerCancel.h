#pragma once

#include <libpq-fe.h>

// Asks the server, on a connection of its own, to stop the statement the session is running. A cancel
// that fails, or reaches the server before the statement began, leaves the statement to end by itself.
inline void askServerToCancel(PGconn* session)
{
    if (PGcancel* cancel = PQgetCancel(session)) {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }
}
