#pragma once

#include "CirculationCriteria.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Dialect;

// The issue rows both issued-list reports read: every circulation row issued in the range (and of the
// category) whose disc, member and disc language exist, with the disc's columns from the disc register.
namespace IssuedRows
{

enum Column {
    DocNo,
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    Actors,
    MediaType,
    LangDesc,
    IssueDate,
    ReturnDate,
    IssuedBy,
    ReceivedBy
};

// orderBy: the text columns of CIRCULATE to sort on after nothing else, in order ("FDOI" sorts as a date).
QString statement(const Dialect& dialect, const CirculationCriteria& criteria, bool pendingOnly,
                  const QStringList& orderBy);
QVariantList params(const CirculationCriteria& criteria);

} // namespace IssuedRows
