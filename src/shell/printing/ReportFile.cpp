#include "ReportFile.h"

#include "ReportError.h"

ReportFile::ReportFile(const QString& path) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw ReportError::fileAccess();
}

ReportFile::~ReportFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void ReportFile::writeLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + QByteArrayLiteral("\r\n");
    if (m_file.write(bytes) != bytes.size())
        throw ReportError::fileAccess();
}

void ReportFile::commit()
{
    if (!m_file.commit())
        throw ReportError::fileAccess();
}
