#include "AtomicFile.h"

#include "FileSync.h"
#include "PartFile.h"

#include <QFile>
#include <QFileInfo>

namespace AtomicFile
{

bool write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    return write(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, permissions);
}

namespace
{

// A link is followed to the file it leads to, which is replaced; the link stays.
QString linkedFile(const QString& path)
{
    QFileInfo file(path);
    for (int links = 0; file.isSymLink() && links < 128; ++links)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

} // namespace

bool write(const QString& linkOrPath, const Filler& fill, QFileDevice::Permissions permissions)
{
    const QString path = linkedFile(linkOrPath);
    // The shop's files are its user's alone, also where an older version left the file readable by others.
    PartFile part(path, 0600);
    if (!part.exists())
        return false;
    if (permissions != QFileDevice::Permissions() && !QFile::setPermissions(part.path(), permissions))
        return false;
    {
        QFile file;
        if (!file.open(part.descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return false;
        // Written out and synced here, before the rename: a power cut after it finds the whole file.
        if (!fill(file) || !file.flush() || !FileSync::file(part.descriptor()))
            return false;
    }
    return part.close() && part.renameOver(path) && FileSync::folderOf(path);
}

bool copy(QIODevice& source, const QString& to)
{
    return write(to, [&source](QIODevice& device) {
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 got = source.read(chunk.data(), chunk.size());
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            if (device.write(chunk.constData(), got) != got)
                return false;
        }
    });
}

} // namespace AtomicFile
