#include "SaveRefusal.h"

#include "DbError.h"
#include "Messages.h"

bool showIfSaveRefused(const std::exception& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    const QString refusal = db ? db->saveRefusalText() : QString();
    if (refusal.isEmpty())
        return false;
    Messages::show(refusal, QString(), Messages::Icon::Exclamation);
    return true;
}
