/*
 * Makes one process-wide library setting and reports any refusal as false.
 */
#include "SqliteLibrary.h"

#include "SqliteApi.h"

namespace SqliteLibrary
{

bool countNoMemory()
{
    return sqlite3_config(SqliteApi::ConfigMemoryStatistics, 0) == SqliteApi::Ok;
}

} // namespace SqliteLibrary
