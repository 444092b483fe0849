#include "ShowPreview.h"

#include "DialogOwner.h"
#include "PREVIEWFRM.h"
#include "ProgramState.h"
#include "ReportFileName.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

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
    // The window manager maximises it; where the screen has none, it is given the work area here, as the
    // main window is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void ShowPreview(ReportFileName& report)
{
    const QString file = report.path();
    ShowPreview(file);
    if (!QFileInfo::exists(file))
        report.release();
}
