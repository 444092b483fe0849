#pragma once

#include "ImportKind.h"

#include <QString>
#include <QStringList>

// The column headings chosen for the fields of each kind, kept in the counter's settings file (section
// IMPORT, key "<kind>.<field>") so that the next file of the kind is read the same way.
namespace ImportSettings
{

// A heading for each field of the kind, in the order of its fields (empty where none is kept).
QStringList rememberedHeadings(const QString& settingsFile, ImportKind kind);
// Keeps the headings (one for each field; empty for a field no column gives). False when the file could
// not be written.
bool remember(const QString& settingsFile, ImportKind kind, const QStringList& headings);

} // namespace ImportSettings
