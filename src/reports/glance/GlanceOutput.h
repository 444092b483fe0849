#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The four charts as a picture, a PDF page and a printed page. The picture puts the charts' views in two
// rows of two, each in a cell as large as the largest view; the page is one A4 sheet, landscape, with the
// caption and the period above the four charts.
namespace GlanceOutput
{

// The file names in the program folder, with the date: "Glance_20240315.png" and ".pdf".
QString pictureFile(const QDate& date);
QString pdfFile(const QDate& date);

QImage picture(const QList<QWidget*>& views);
// Writes the picture / the page as a whole file (never half a file under the name). False on failure.
bool savePicture(const QList<QWidget*>& views, const QString& path);
bool savePdf(const QList<QWidget*>& views, const QString& heading, const QString& path);
// Prints the page on the printer, A4 landscape. False when the printer cannot be used.
bool print(const QList<QWidget*>& views, const QString& heading, QPrinter& printer);

// Tests and the program's defaults: what a printer is made ready with before the page is printed (the
// tests print into a file). None by default.
using PrinterPreparer = std::function<void(QPrinter&)>;
void setPrinterPreparer(PrinterPreparer preparer);
const PrinterPreparer& printerPreparer();

} // namespace GlanceOutput
