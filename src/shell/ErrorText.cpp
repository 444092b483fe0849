/*
 * Sorts a caught exception by its dynamic type, trying DbError, then ReportError, and falls back
 * to what(), read as UTF-8.
 */
#include "ErrorText.h"

#include "DbError.h"
#include "printing/ReportError.h"

long errorNumber(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->number();
    if (const auto* report = dynamic_cast<const ReportError*>(&error))
        return report->number();
    return 0;
}

QString errorText(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->text();
    if (const auto* report = dynamic_cast<const ReportError*>(&error))
        return report->text();
    return QString::fromUtf8(error.what());
}

bool isCancellation(const std::exception& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    // A failed cast leaves db null, so an exception of another type is no cancellation.
    return db && db->number() == DbErrorNumber::Cancelled;
}
