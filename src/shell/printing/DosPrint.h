#pragma once

#include <QString>

// The preview's "&DOS" printing: the report is copied to "KZ4Tmp/Tmprep.prn" under the program folder
// (replacing an earlier copy) and handed to the CUPS command "lp" with the copy's path as its last
// argument, started directly, without a command interpreter. The default printer gets it as text with the
// pitch and margins that print every line whole and every page on one sheet of its paper
// (TextSheetLayout); a raw text printer named by the settings file's DOSPRINTER (section APATH) gets the
// file as it is ("lp -d <printer> -o raw"), as the shop's DOS print command sent it to the printer.
namespace DosPrint
{

QString folder();
QString copyPath();

// Waits for the print command's answer (a few seconds at most). Throws ReportError when the copy cannot
// be made (75), the print command cannot be started (53), or it refuses the file or does not answer:
// 482 with the command's own text ("lp: Error - No default destination.") or "Printer error".
void print(const QString& reportFile);

// The print command ("lp"); tests put a recording program in its place.
QString printProgram();
void setPrintProgram(const QString& program);

} // namespace DosPrint
