#include "ShowPreview.h"

#include "DialogOwner.h"
#include "PREVIEWFRM.h"
#include "ProgramState.h"

namespace
{
PreviewHandler& installedHandler()
{
    static PreviewHandler handler;
    return handler;
}

// Empties PreviewFile however the preview ends.
struct PreviewFileScope {
    explicit PreviewFileScope(const QString& file) { PreviewFile = file; }
    ~PreviewFileScope() { PreviewFile.clear(); }
    PreviewFileScope(const PreviewFileScope&) = delete;
    PreviewFileScope& operator=(const PreviewFileScope&) = delete;
};
} // namespace

void setPreviewHandler(PreviewHandler handler)
{
    installedHandler() = std::move(handler);
}

void ShowPreview(const QString& file)
{
    const PreviewFileScope scope(file);
    if (installedHandler()) {
        installedHandler()(file);
        return;
    }
    PREVIEWFRM preview(dialogOwner());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}
