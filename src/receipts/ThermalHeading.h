#pragma once

#include "EscPosWriter.h"
#include "ReceiptPrinterSettings.h"
#include "ShopHeading.h"

#include <QString>

// The head of every paper the receipt printer prints: the shop's name and address as its control row
// gives them, centred, then an empty line, the paper's title and a rule across the columns.
//
// The name prints in double size (twice as wide, each line holding half the columns) where it fits one
// line so; otherwise on two double-size lines broken at a blank where each part fits; otherwise at normal
// size, broken at its blanks where it is longer than the columns (a word longer than a line broken inside
// it). It is never cut. The address is the address lines that are not blank joined by ", ", broken at its
// blanks; no line where both are blank.
namespace ThermalHeading
{

// Written centred; the lines after it are left-aligned.
void write(EscPosWriter& out, const ShopHeading& shop, const QString& title,
           const ReceiptPrinterSettings& printer);

} // namespace ThermalHeading
