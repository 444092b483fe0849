#pragma once

#include "LabelSheet.h"

// The label sheets of this counter, kept in its settings file ("Quellbar.INI", section LABELS), since each
// counter has its own printer and its own sheets: the sheet chosen last (SHEET) and, for each kind of sheet,
// its margins and gaps in millimetres ("A4-3X8.TOP", ".LEFT", ".COLUMNGAP", ".ROWGAP"; the roll also
// ".WIDTH" and ".HEIGHT"). A value missing or not a number of millimetres reads as the sheet's standard.
namespace LabelSettings
{

LabelSheet::Kind lastKind(const QString& settingsFile);
LabelSheet sheet(const QString& settingsFile, LabelSheet::Kind kind);
// Writes the sheet and makes it the last chosen. False when the file could not be written.
bool save(const QString& settingsFile, const LabelSheet& sheet);

} // namespace LabelSettings
