#include "ResidentFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString systemError(const char* step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ResidentFile::ResidentFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = systemError("open");
        return;
    }
    struct stat status;
    const bool statted = ::fstat(fd, &status) == 0;
    if (!statted || status.st_size == 0) {
        m_error = statted ? QStringLiteral("empty file") : systemError("fstat");
        ::close(fd);
        return;
    }
    m_length = std::size_t(status.st_size);
    // MAP_POPULATE reads the file in at once; the lock keeps it in.
    void* address = ::mmap(nullptr, m_length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED) {
        m_error = systemError("mmap");
        return;
    }
    if (::mlock(address, m_length) != 0) {
        m_error = systemError("mlock");
        ::munmap(address, m_length);
        return;
    }
    m_address = address;
}

ResidentFile::~ResidentFile()
{
    if (m_address)
        ::munmap(m_address, m_length); // unmapping unlocks
}
