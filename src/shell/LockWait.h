#pragma once

class Connection;

// While a statement of the connection waits for a lock another counter holds, the windows stay painted
// under the busy cursor, and what the operator types meanwhile is held back until the wait is over. The
// cursor returns shortly after the last step of the wait.
void keepPaintedDuringLockWaits(Connection& connection);
