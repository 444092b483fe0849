/*
 * Pairs each kind of report or printer failure with a fixed number and text, so throwing code only
 * picks the kind and catching code can show both.
 */
#include "ReportError.h"

#include "Messages.h"

#include <cerrno>

// m_what is built from m_text because text has already been moved from; this needs m_text declared
// before m_what in the class.
ReportError::ReportError(long number, QString text)
    : m_number(number), m_text(std::move(text)),
      m_what(QStringLiteral("%1  %2").arg(number).arg(m_text).toUtf8())
{
}

ReportError ReportError::badFileName()
{
    return ReportError(52, QStringLiteral("Bad file name or number"));
}

ReportError ReportError::fileAccess()
{
    return ReportError(75, QStringLiteral("Path/File access error"));
}

ReportError ReportError::diskFull()
{
    return ReportError(61, QStringLiteral("Disk full"));
}

ReportError ReportError::ofFile(int error)
{
    // A used-up disk quota (EDQUOT) counts as a full disk.
    return error == ENOSPC || error == EDQUOT ? diskFull() : fileAccess();
}

ReportError ReportError::fileNotFound()
{
    return ReportError(53, QStringLiteral("File not found"));
}

ReportError ReportError::printerError()
{
    return ReportError(482, QStringLiteral("Printer error"));
}

void showReportWriterError(long number, const QString& text)
{
    Messages::show(QStringLiteral("Error Message  : Err No. %1  %2").arg(number).arg(text));
}
