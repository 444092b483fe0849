/*
 * Picks the lock timeout out of other failures by exception type and number; the caller handles
 * the rest.
 */
#include "BusyRefusal.h"

#include "DbError.h"
#include "Messages.h"

bool showIfDatabaseBusy(const std::exception& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    if (!db || db->number() != DbErrorNumber::LockTimeout)
        return false;
    Messages::show(DbError::LockTimeoutText, QString(), Messages::Icon::Exclamation);
    return true;
}
