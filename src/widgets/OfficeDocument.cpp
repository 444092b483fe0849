/*
 * Opens a kept document through a replaceable opener, or the desktop's where none is set, and
 * words the outcome. The file must be saved before show() is called, as its message says so either
 * way.
 */
#include "OfficeDocument.h"

#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace OfficeDocument
{

namespace
{
std::function<bool(const QString&)>& openerSlot()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}
} // namespace

QString documentPath(const QString& fileName)
{
    return ProgramFolder::file(fileName);
}

bool open(const QString& path)
{
    if (openerSlot())
        return openerSlot()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// An empty function brings the desktop's opener back, since open() tests the slot first.
void setOpener(std::function<bool(const QString&)> opener)
{
    openerSlot() = std::move(opener);
}

Shown show(const QString& path, const QString& kind)
{
    Shown shown;
    shown.opened = open(path);
    shown.message =
        QStringLiteral("The %1 was saved as %2").arg(kind, QDir::toNativeSeparators(path)) +
        (shown.opened ? QStringLiteral(".") : QStringLiteral("; no program to open it was found."));
    return shown;
}

} // namespace OfficeDocument
