#pragma once

#include "GlancePage.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QGraphicsScene;
class QPrinter;

// The page of the four charts as the window shows them (GlancePage): the heading with the period, then the
// charts placed as in the window (GlanceLayout), each drawn anew at the page's size, so that the page
// names every bar as the window does. One drawing serves the PDF file, the printout (one A4 sheet,
// landscape) and the picture, which is the page at five dots a millimetre.
namespace GlanceOutput
{

// "Glance_20261201-20261215.pdf": the page's name with its period.
QString fileName(const GlancePeriod& period, const QString& suffix);

// The page laid out as a scene of that size, in the screen's units (fonts take their size on the screen):
// the heading, then the charts where the window has them.
std::unique_ptr<QGraphicsScene> pageScene(const GlancePage& page, const QSizeF& size);

QImage picture(const GlancePage& page);
QByteArray pictureBytes(const GlancePage& page);
QByteArray pdfBytes(const GlancePage& page);
// Prints the page on the printer, A4 landscape. False when the printer cannot be used.
bool print(const GlancePage& page, QPrinter& printer);

// Writes the bytes as the whole file (never half a file under the name). Empty when written, else the
// system's reason ("Permission denied").
QString write(const QString& path, const QByteArray& bytes);

// The picture's resolution: five dots a millimetre.
constexpr int PictureDpi = 127;

// Tests and the program's defaults: what a printer is made ready with before the page is printed (the
// tests print into a file). None by default.
using PrinterPreparer = std::function<void(QPrinter&)>;
void setPrinterPreparer(PrinterPreparer preparer);
const PrinterPreparer& printerPreparer();

} // namespace GlanceOutput
