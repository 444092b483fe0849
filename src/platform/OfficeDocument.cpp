#include "OfficeDocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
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

QString newDocumentPath(const QString& fileName)
{
    // The folder outlives this call on purpose: the desktop's program reads the file after we return.
    QTemporaryDir dir(QDir::tempPath() + QLatin1String("/KZ4-XXXXXX"));
    dir.setAutoRemove(false);
    return dir.isValid() ? dir.filePath(fileName) : QDir::temp().filePath(fileName);
}

bool open(const QString& path)
{
    if (openerSlot())
        return openerSlot()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpener(std::function<bool(const QString&)> opener)
{
    openerSlot() = std::move(opener);
}

} // namespace OfficeDocument
