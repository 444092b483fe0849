#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QPrinter;

// The preview's "&Windows" printing: the report's text on A4 paper, portrait, margins 0.5 inch at top and
// bottom and 0.8 inch left and right, in a fixed-pitch font; a form feed in the report starts a new page.
namespace PagePrint
{

void setUpPage(QPrinter& printer);
// The font of the printout and of the preview: "Lucida Console" where installed, else a fixed-pitch font of
// the system, at 9.75 points.
QFont fixedFont();

// Whether the system's default printer is there and ready to print (not stopped).
bool defaultPrinterReady();
// Tests: the answer in place of the system's (nullptr: the system's again).
void setDefaultPrinterReady(std::function<bool()> answer);

// Prints the file on a printer whose page is set up. A line wider than the page makes the font smaller
// so that no line wraps. Throws ReportError when the file or the printer cannot be used.
void printFile(const QString& file, QPrinter& printer);

} // namespace PagePrint
