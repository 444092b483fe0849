#pragma once

#include "ImportKind.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which column of the file gives each field of a kind: an index into the file's headings for each field,
// in the order of the kind's fields, -1 for a field no column gives.
using ColumnChoice = QList<int>;

namespace ColumnChoices
{

// A heading as it is compared: its letters and digits only, in small letters ("Mobile No." and
// "mobile  no" are both "mobileno").
QString comparable(const QString& heading);

// The column proposed for each field: the heading remembered for the field from an earlier file of the
// kind where this file has it, else the first heading free so far that is the field's caption or one of
// its other names (compared as above; captions first, so that "Name" goes to the field named so before
// another field takes it as another name). `remembered` holds a heading for each field, or an empty text.
ColumnChoice propose(ImportKind kind, const QStringList& headings, const QStringList& remembered = {});

// The headings chosen, one for each field (empty where none), as they are remembered.
QStringList chosenHeadings(const ColumnChoice& choice, const QStringList& headings);

} // namespace ColumnChoices
