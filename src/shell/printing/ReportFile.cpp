#include "ReportFile.h"

#include "ReportError.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

ReportFile::ReportFile(const QString& path, Durability durability) : m_path(path), m_durability(durability)
{
    // A name of its own beside the real one, so that the rename stays on one file system; created
    // exclusively, so two writers never share it.
    for (int attempt = 0; attempt < 8 && !m_pending; ++attempt) {
        m_file.setFileName(QStringLiteral("%1.%2.tmp")
                               .arg(path)
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        m_pending = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    if (!m_pending)
        throw ReportError::fileAccess();
}

ReportFile::~ReportFile()
{
    if (m_pending)
        discard();
}

void ReportFile::discard()
{
    m_file.close();
    m_file.remove();
    m_pending = false;
}

bool ReportFile::writeBuffer()
{
    const bool written = m_file.write(m_buffer) == m_buffer.size();
    m_buffer.resize(0); // keeps its room for the next block
    return written;
}

void ReportFile::writeLine(const QString& text)
{
    // Lines are encoded straight into one buffer and reach the file in blocks of about this size. The
    // buffer grows to it as lines come (a short report never takes the whole block: taking and giving
    // back 64 KiB made the C library grow and trim its heap for every report).
    constexpr qsizetype BlockSize = 64 * 1024;
    const qsizetype most = m_utf8.requiredSpace(text.size()) + 2;
    if (m_buffer.size() + most > BlockSize && !m_buffer.isEmpty() && !writeBuffer())
        throw ReportError::fileAccess();
    const qsizetype start = m_buffer.size();
    if (m_buffer.capacity() < start + most)
        m_buffer.reserve(std::min(std::max(2 * m_buffer.capacity(), start + most + 1024), BlockSize + most));
    m_buffer.resize(start + most);
    char* end = m_utf8.appendToBuffer(m_buffer.data() + start, text);
    std::memcpy(end, "\r\n", 2);
    m_buffer.resize(end + 2 - m_buffer.constData());
}

void ReportFile::commit()
{
    bool written = m_buffer.isEmpty() || writeBuffer();
    if (written && m_durability == Durability::Synced)
        written = ::fsync(m_file.handle()) == 0;
    m_file.close();
    const QByteArray target = QFile::encodeName(m_path);
    // A working copy takes the place of an earlier one by removing it first: renaming over an existing
    // file makes ext4 write the new file's data out at once (its safeguard for replaced files), the wait
    // the missing sync was meant to spare. The name is still never seen on a part of the file.
    if (written && m_durability == Durability::WorkingCopy)
        ::unlink(target.constData());
    written = written && m_file.error() == QFileDevice::NoError &&
              std::rename(QFile::encodeName(m_file.fileName()).constData(), target.constData()) == 0;
    if (!written) {
        discard();
        throw ReportError::fileAccess();
    }
    m_pending = false;
}
