#include "ReportFile.h"

#include "FileSync.h"
#include "OneLine.h"
#include "PartFile.h"
#include "ReportError.h"
#include "ReportText.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ReportFile::ReportFile(const QString& path, Durability durability) : m_path(path), m_durability(durability)
{
    // A part file beside the real one, so that the rename stays on one file system; created exclusively,
    // so two writers never share it. The file is written through its descriptor alone: a report is a
    // handful of system calls, and each one counts in a short report.
    const PartFile::Created part = PartFile::create(path);
    m_temporaryPath = QFile::encodeName(part.path);
    m_descriptor = part.descriptor;
    if (m_descriptor < 0)
        throw ReportError::fileAccess();
    m_pending = true;
}

ReportFile::~ReportFile()
{
    if (m_pending)
        discard();
}

void ReportFile::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    ::unlink(m_temporaryPath.constData());
    m_pending = false;
}

bool ReportFile::writeBuffer()
{
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    m_buffer.resize(0); // keeps its room for the next block
    return true;
}

namespace
{
// Lines are encoded straight into one buffer and reach the file in blocks of about this size. The buffer
// grows by itself as lines come, so a short report never takes the whole block (taking and giving back
// 64 KiB made the C library grow and trim its heap for every report).
constexpr qsizetype BlockSize = 64 * 1024;
} // namespace

char* ReportFile::room(qsizetype size)
{
    if (m_buffer.size() + size > BlockSize && !m_buffer.isEmpty() && !writeBuffer())
        throw ReportError::ofFile(errno);
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + size);
    return m_buffer.data() + start;
}

void ReportFile::writeLine(const QString& line)
{
    const QString text = ReportText::oneLine(line);
    char* end = m_utf8.appendToBuffer(room(m_utf8.requiredSpace(text.size()) + 2), text);
    std::memcpy(end, "\r\n", 2);
    m_buffer.resize(end + 2 - m_buffer.constData());
}

void ReportFile::writeLine(QByteArrayView utf8)
{
    // A line's UTF-8 bytes are copied as they are: no byte of a character beyond ASCII is a CR, LF or TAB.
    char* out = copyAsOneLine(utf8.data(), utf8.data() + utf8.size(), room(utf8.size() + 2));
    std::memcpy(out, "\r\n", 2);
    m_buffer.resize(out + 2 - m_buffer.constData());
}

bool ReportFile::takeRealName() const
{
    const QByteArray target = QFile::encodeName(m_path);
    if (m_durability == Durability::Synced)
        return std::rename(m_temporaryPath.constData(), target.constData()) == 0;
    // A working copy never replaces an earlier one by the rename: renaming over an existing file makes
    // ext4 write the new file's data out at once (its safeguard for replaced files), the wait the missing
    // sync was meant to spare. The earlier copy is removed first; the name is still never seen on a part
    // of the file.
    if (::renameat2(AT_FDCWD, m_temporaryPath.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) // the last two: a file system without it
        return false;
    ::unlink(target.constData());
    return std::rename(m_temporaryPath.constData(), target.constData()) == 0;
}

void ReportFile::commit()
{
    bool written = m_buffer.isEmpty() || writeBuffer();
    if (written && m_durability == Durability::Synced)
        written = FileSync::file(m_descriptor);
    int error = written ? 0 : errno;
    if (::close(m_descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    m_descriptor = -1;
    if (written && !takeRealName()) {
        written = false;
        error = errno;
    }
    if (!written) {
        discard();
        throw ReportError::ofFile(error);
    }
    m_pending = false;
    // A synced file counts as written once its name is on the disk too.
    if (m_durability == Durability::Synced && !FileSync::folderOf(m_path))
        throw ReportError::ofFile(errno);
}
