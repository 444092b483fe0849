#include "ReportFile.h"

#include "ReportError.h"

#include <QRandomGenerator>

#include <cstdio>
#include <unistd.h>

ReportFile::ReportFile(const QString& path, Durability durability) : m_path(path), m_durability(durability)
{
    // A name of its own beside the real one, so that the rename stays on one file system; created
    // exclusively, so two writers never share it.
    for (int attempt = 0; attempt < 8 && !m_pending; ++attempt) {
        m_file.setFileName(QStringLiteral("%1.%2.tmp")
                               .arg(path)
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        m_pending = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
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

void ReportFile::writeLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (m_file.write(bytes) != bytes.size() || m_file.write("\r\n", 2) != 2)
        throw ReportError::fileAccess();
}

void ReportFile::commit()
{
    bool written = m_file.flush();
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
