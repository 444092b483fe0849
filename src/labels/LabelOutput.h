#pragma once

#include <QString>

#include <functional>

class LabelRun;
class QPrinter;
class QWidget;

// A run of labels shown in the print preview (the real pages as the printer gets them), printed on one of
// the system's printers, or saved as a PDF file. Tests replace the dialogs: the preview, the print dialog
// that chooses the printer and the save dialog that names the file.
namespace LabelOutput
{

// Writes the whole file or nothing (never half a file under the name). False on failure.
bool savePdf(const LabelRun& run, const QString& path, const QString& title);
// Prints on the printer as it is set up. False when it cannot be used.
bool print(const LabelRun& run, QPrinter& printer);

// The preview dialog over `owner`; its print button prints as print() does.
void preview(const LabelRun& run, QWidget* owner, const QString& title);
// The print dialog: the printer chosen and set up, or false when the clerk cancelled it.
bool choosePrinter(QPrinter& printer, QWidget* owner);
// The save dialog: the file chosen, or an empty text when cancelled.
QString chooseFile(QWidget* owner, const QString& suggested);

using PreviewHandler = std::function<void(const LabelRun&)>;
using PrinterChooser = std::function<bool(QPrinter&)>;
using FileChooser = std::function<QString(const QString& suggested)>;
// Empty handlers restore the dialogs.
void setPreviewHandler(PreviewHandler handler);
void setPrinterChooser(PrinterChooser chooser);
void setFileChooser(FileChooser chooser);

} // namespace LabelOutput
