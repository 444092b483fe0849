#pragma once

class Connection;

// Makes sure the database answers before work which reads and writes it in several steps (a window being
// opened, a save with its checks and dialogs, a backup): on the server a session found dropped (the
// server's notice of its end read as it lies, without an exchange) is opened anew, and a server that
// cannot be reached fails here with DbError::serverUnreachable() before any step has begun; on the
// embedded database the lightest of reads runs. Throws DbError.
void verifyReachable(Connection& connection);
