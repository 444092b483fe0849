/*
 * Maps a whole file read-only and locks its pages, with m_held set only after both steps have
 * succeeded.
 */
#include "ResidentFile.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>

ResidentFile::ResidentFile(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = m_file.errorString();
        return;
    }
    const qint64 size = m_file.size();
    // An empty file cannot be mapped, so it is kept from map() and gets an error text of its own.
    uchar* const address = size > 0 ? m_file.map(0, size) : nullptr;
    if (!address) {
        m_error = size > 0 ? m_file.errorString() : QStringLiteral("empty file");
        return;
    }
    // Locking reads every page in and keeps it there.
    if (::mlock(address, size_t(size)) != 0) {
        m_error = QStringLiteral("mlock: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_file.unmap(address);
        return;
    }
    m_held = true;
}
