#pragma once

// The database engines the program runs on: the embedded file ("ACCESS") and the server ("SQLSRVR").
enum class Backend { Sqlite, Postgres };
