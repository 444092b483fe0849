#include "AtomicFile.h"

#include "FileSync.h"

#include <QSaveFile>

namespace AtomicFile
{

bool write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    return write(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, permissions);
}

bool write(const QString& path, const Filler& fill, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    // Written out and synced here: the commit tells neither a write refused as it flushes nor a refused
    // sync.
    if (!fill(file) || !file.flush() || !FileSync::file(int(file.handle()))) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && FileSync::folderOf(path);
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
