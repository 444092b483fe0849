#pragma once

#include "ImportCheck.h"

#include <QString>

// The list of the rows a check refused, as a text report for the preview (which saves and prints it):
// for each refusal the row's number in the file, the field, the value and why, under the file's name and
// the counts of rows read, to be imported and refused. 132 wide.
namespace RefusalReport
{

constexpr int Width = 132;

// Writes the list into the file. Throws ReportError.
void write(const QString& path, const ImportCheck& check, const QString& fileName);

} // namespace RefusalReport
