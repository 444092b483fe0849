#pragma once

#include <QByteArray>
#include <QString>

// The character tables a receipt printer prints the shop's Latin text in: PC437 (the printers' own
// default) and PC858 (PC850 with the euro sign).
enum class PrinterCodePage { Pc437, Pc858 };

namespace PrinterCodePages
{

// The table's name as the settings and the settings window write it ("PC437", "PC858"), and back; an
// unknown name reads as PC437.
QString name(PrinterCodePage page);
PrinterCodePage fromName(const QString& name);

// The number of the table that ESC t selects.
int tableNumber(PrinterCodePage page);

// The text in the table's bytes. A character the table lacks is printed as a stand-in, never as another
// table's byte: its letter without the accent ("ő" as "o"), the usual ASCII for typographic signs (quotes,
// dashes, "…" as "...", "€" as "EUR" in PC437), otherwise "?". A control character (ESC, DLE, a line
// break ...) is never sent: it prints as a blank, so a stored text cannot give the printer a command.
QByteArray encode(const QString& text, PrinterCodePage page);
// The text as the printer prints it from encode()'s bytes, one character a column: stand-ins in place of
// the characters the table lacks, marks folded into their letters or dropped, control characters as blanks.
// A layout that counts this text's characters counts the printer's columns.
QString printed(const QString& text, PrinterCodePage page);

} // namespace PrinterCodePages
