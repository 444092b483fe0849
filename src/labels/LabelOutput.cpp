/*
 * Sends a prepared run to a PDF file, a printer or a preview dialog, with the drawing itself left
 * to LabelRun::print(). The preview and both choosers first look for a replacement function set by
 * the setters and open the real dialog when there is none.
 */
#include "LabelOutput.h"

#include "AtomicFile.h"
#include "FileDialog.h"
#include "LabelRun.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace LabelOutput
{

namespace
{

PreviewHandler& previewHandler()
{
    // Created on first use and kept for the program's life; it starts empty, which means the real
    // dialog.
    static PreviewHandler handler;
    return handler;
}

PrinterChooser& printerChooser()
{
    static PrinterChooser chooser;
    return chooser;
}

FileChooser& fileChooser()
{
    static FileChooser chooser;
    return chooser;
}

} // namespace

bool savePdf(const LabelRun& run, const QString& path, const QString& title)
{
    return AtomicFile::write(path, [&run, &title](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Discovane"));
        // The result of drawing becomes the result of the write callback, so a failed run is
        // reported to AtomicFile.
        return run.print(writer);
    });
}

bool print(const LabelRun& run, QPrinter& printer)
{
    // The paper's corner is the labels' origin, whatever margins the printer keeps.
    printer.setFullPage(true);
    return run.print(printer);
}

void preview(const LabelRun& run, QWidget* owner, const QString& title)
{
    if (previewHandler()) {
        previewHandler()(run);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    // The dialog may ask for the pages again, after a change of paper for instance, and the run is
    // drawn anew. Capturing it by reference holds because exec() blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&run](QPrinter* target) { print(run, *target); });
    dialog.exec();
}

bool choosePrinter(QPrinter& printer, QWidget* owner)
{
    if (printerChooser())
        return printerChooser()(printer);
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

QString chooseFile(QWidget* owner, const QString& suggested)
{
    if (fileChooser())
        return fileChooser()(suggested);
    return FileDialog::saveFileName(owner, QStringLiteral("Save as PDF"), suggested,
                                    QStringLiteral("PDF files (*.pdf)"));
}

void setPreviewHandler(PreviewHandler handler)
{
    // Setting an empty handler brings the dialog back.
    previewHandler() = std::move(handler);
}

void setPrinterChooser(PrinterChooser chooser)
{
    printerChooser() = std::move(chooser);
}

void setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

} // namespace LabelOutput
