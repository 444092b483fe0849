/*
 * Puts a size-limited tmpfs on a folder and exhausts its space on demand. The factory isolates the
 * mounts before it creates one, and hands out an object only once the mount stands, so the other
 * methods can rely on it. Filling, emptying and resizing keep no state but the folder's path: the
 * ballast file itself records how much is taken.
 */
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(const QString& folder, qint64 bytes, QString& why)
{
    const QByteArray path = QFile::encodeName(folder);
    // Reads errno, so it must run before any other call can change it.
    const auto failed = [&why](const char* step) {
        why = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    };
    // The mounts of the new namespace stay in it: none reaches the rest of the machine.
    if (::unshare(CLONE_NEWNS) != 0)
        return failed("unshare");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("mount --make-rprivate /");
    if (!QDir().mkpath(folder))
        return failed("mkdir");
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("kz4-soak", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        // The reason is taken before rmdir, which may overwrite errno.
        failed("mount tmpfs");
        QDir().rmdir(folder);
        return nullptr;
    }
    return std::unique_ptr<SmallFileSystem>(new SmallFileSystem(folder));
}

// MNT_DETACH takes the mount off the folder even while files on it are open; rmdir would fail on a
// mount point.
SmallFileSystem::~SmallFileSystem()
{
    ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    QDir().rmdir(m_folder);
}

QString SmallFileSystem::ballast() const
{
    return m_folder + QStringLiteral("/ballast");
}

qint64 SmallFileSystem::fill()
{
    // O_APPEND lets a repeated fill extend the ballast already there.
    const int file =
        ::open(QFile::encodeName(ballast()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return 0;
    static const char zeros[1 << 16] = {};
    // Large blocks first, then single bytes up to the last page the file system still gives.
    for (size_t block : {sizeof zeros, size_t(1)}) {
        // With 102,400 bytes left, the writes take 65,536, then 36,864, then fail, and the single
        // bytes follow.
        while (::write(file, zeros, block) > 0 || errno == EINTR) {
        }
    }
    // The whole file's length, earlier fills included.
    const off_t size = ::lseek(file, 0, SEEK_END);
    ::close(file);
    return qint64(size);
}

void SmallFileSystem::makeRoom()
{
    QFile::remove(ballast());
}

bool SmallFileSystem::resize(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // A remount replaces the flags, so they are repeated; the files stay, and tmpfs refuses a size
    // below what they use.
    return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                   MS_REMOUNT | MS_NOSUID | MS_NODEV, options.constData()) == 0;
}
