#include "OfficeDocument.h"

#include "AtomicFile.h"
#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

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

namespace
{

// The document moved into the program folder, its temporary folder gone with it; empty when it could not
// be moved (it then stays where it is).
QString keepInProgramFolder(const QString& path)
{
    const QFileInfo document(path);
    const QString kept = ProgramFolder::file(document.fileName());
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly) || !AtomicFile::copy(source, kept))
        return QString();
    source.close();
    QFile::remove(path);
    QDir().rmdir(document.absolutePath());
    return kept;
}

} // namespace

void show(const QString& path, const QString& kind)
{
    if (open(path))
        return;
    const QString kept = keepInProgramFolder(path);
    if (kept.isEmpty())
        throw std::runtime_error(
            QStringLiteral("No program to open the %1 could be started.").arg(kind).toStdString());
    throw std::runtime_error(QStringLiteral("The %1 was saved as %2; no program to open it was found.")
                                 .arg(kind, QDir::toNativeSeparators(kept))
                                 .toStdString());
}

} // namespace OfficeDocument
