#pragma once

class Connection;

// Runs the lightest of reads on the connection, so that work which reads and writes the database in
// several steps (a window being opened, a save with its checks and dialogs, a backup) can first make sure
// the database answers: on the server a session found dropped is opened anew, and a server that cannot be
// reached fails here with DbError::serverUnreachable() before any step has begun. Throws DbError.
void verifyReachable(Connection& connection);
