#pragma once

#include <QString>

#include <functional>

// Shows a report file in the modal preview window PREVIEWFRM: sets PreviewFile to it, returns when the
// preview has closed (which deletes the file) and empties PreviewFile again.
void ShowPreview(const QString& file);
// The same for a window's report file, whose number is given back with the file once the preview has
// deleted it; a file the preview left is still the window's, which deletes it when it closes.
class ReportFileName;
void ShowPreview(ReportFileName& report);

// Tests put a recorder in place of the window; an empty handler restores the window. The handler runs
// while PreviewFile names the file.
using PreviewHandler = std::function<void(const QString& file)>;
void setPreviewHandler(PreviewHandler handler);
