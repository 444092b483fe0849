#pragma once

#include "PrinterCodePage.h"

#include <QString>
#include <QStringList>

// The texts of a receipt printer's slip as the printer prints them, and broken into its lines.
namespace SlipLines
{

// A stored text as the printer prints it, one character a column (stand-ins, marks folded or dropped):
// every width a slip is laid out to counts these.
QString shown(const QString& text, PrinterCodePage page);

// The text after its label, broken into lines of at most `width` characters at its blanks (a word longer
// than a line is broken inside); each line after the first stands behind blanks as wide as the label.
QStringList wrapped(const QString& label, const QString& text, int width);

} // namespace SlipLines
