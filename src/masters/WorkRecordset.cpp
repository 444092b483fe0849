/*
 * Keeps the edits of a window as a list searched by code, and settles for each row what a save has
 * to do with it.
 */
#include "WorkRecordset.h"

void WorkRecordset::addLoaded(const QString& code, const QString& description, const QString& third)
{
    // Only the code is trimmed here; description and third value stay as loaded until store()
    // replaces them.
    m_records.append({code.trimmed(), description, third, Loaded, false});
}

void WorkRecordset::store(const QString& code, const QString& description, const QString& third, bool marked)
{
    Record* record = findMutable(code);
    if (!record) {
        m_records.append({code.trimmed(), description.trimmed(), third.trimmed(), Added, true});
        return;
    }
    record->description = description.trimmed();
    record->third = third.trimmed();
    if (marked)
        record->mode = Deleted;
    else
        record->mode = record->addedHere ? Added : Updated;
}

const WorkRecordset::Record* WorkRecordset::find(const QString& code) const
{
    for (const Record& record : m_records) {
        if (sameCode(record.code, code))
            return &record;
    }
    return nullptr;
}

WorkRecordset::Record* WorkRecordset::findMutable(const QString& code)
{
    // The cast only drops the const that find() adds. The pointer holds until the list is next
    // changed, since an append can move the records.
    return const_cast<Record*>(std::as_const(*this).find(code));
}

bool WorkRecordset::sameCode(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
