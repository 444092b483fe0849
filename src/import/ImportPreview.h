#pragma once

#include "ImportCheck.h"

#include <QList>
#include <QStringList>

// The rows a check accepted as they will be stored: the codes the shop keeps (a language named by its
// name given its code), amounts as the reports print them, dates as dd/mm/yyyy, in the columns of the
// kind's fields.
namespace ImportPreview
{

// The captions of the columns: the kind's fields.
QStringList headings(ImportKind kind);
// The first `limit` rows.
QList<QStringList> rows(const ImportCheck& check, int limit);

} // namespace ImportPreview
