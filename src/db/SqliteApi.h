#pragma once

// The few functions and constants of the SQLite library that the embedded backend calls directly, on the
// handles the Qt driver opened. The driver links the same run-time library, so only these declarations
// are needed here (no development package).
extern "C" {
struct sqlite3;
struct sqlite3_stmt;

int sqlite3_config(int option, ...);
int sqlite3_db_config(sqlite3* database, int option, ...);

int sqlite3_prepare_v2(sqlite3* database, const char* sql, int bytes, sqlite3_stmt** statement,
                       const char** tail);
int sqlite3_finalize(sqlite3_stmt* statement);
int sqlite3_reset(sqlite3_stmt* statement);
int sqlite3_clear_bindings(sqlite3_stmt* statement);
int sqlite3_step(sqlite3_stmt* statement);
const char* sqlite3_errmsg(sqlite3* database);
int sqlite3_get_autocommit(sqlite3* database);
int sqlite3_changes(sqlite3* database);
int sqlite3_db_readonly(sqlite3* database, const char* name);
int sqlite3_busy_handler(sqlite3* database, int (*handler)(void*, int), void* context);
void sqlite3_progress_handler(sqlite3* database, int instructions, int (*handler)(void*), void* context);

int sqlite3_bind_parameter_count(sqlite3_stmt* statement);
int sqlite3_bind_null(sqlite3_stmt* statement, int index);
int sqlite3_bind_int64(sqlite3_stmt* statement, int index, long long value);
int sqlite3_bind_double(sqlite3_stmt* statement, int index, double value);
int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* text, int bytes,
                      void (*destructor)(void*));
int sqlite3_bind_blob(sqlite3_stmt* statement, int index, const void* data, int bytes,
                      void (*destructor)(void*));

int sqlite3_column_count(sqlite3_stmt* statement);
const char* sqlite3_column_name(sqlite3_stmt* statement, int column);
const char* sqlite3_column_decltype(sqlite3_stmt* statement, int column);
int sqlite3_column_type(sqlite3_stmt* statement, int column);
long long sqlite3_column_int64(sqlite3_stmt* statement, int column);
double sqlite3_column_double(sqlite3_stmt* statement, int column);
const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column);
const void* sqlite3_column_blob(sqlite3_stmt* statement, int column);
int sqlite3_column_bytes(sqlite3_stmt* statement, int column);
}

namespace SqliteApi
{
constexpr int Ok = 0;
constexpr int ConfigMemoryStatistics = 9;         // SQLITE_CONFIG_MEMSTATUS
constexpr int DbConfigNoCheckpointOnClose = 1006; // SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE
constexpr int Error = 1;
constexpr int Busy = 5;
constexpr int Corrupt = 11;
constexpr int Misuse = 21;
constexpr int NotADatabase = 26;
constexpr int Row = 100;
constexpr int Done = 101;

constexpr int Integer = 1;
constexpr int Float = 2;
constexpr int Text = 3;
constexpr int Blob = 4;
constexpr int Null = 5;

// The library copies a bound value before the call returns (SQLITE_TRANSIENT).
inline void (*const transient)(void*) = reinterpret_cast<void (*)(void*)>(-1);
} // namespace SqliteApi
