#include "SaveRefusal.h"

#include "DbError.h"
#include "Messages.h"

bool showIfSaveRefused(const std::exception& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    if (!db || (db->number() != DbErrorNumber::LockTimeout && db->number() != DbErrorNumber::DiskFull))
        return false;
    Messages::show(db->text(), QString(), Messages::Icon::Exclamation);
    return true;
}
