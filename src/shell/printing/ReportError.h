#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of a report file (cannot be created or written, no free report name), with the runtime's error
// number so the writers' messages read as designed.
class ReportError : public std::exception
{
public:
    ReportError(long number, QString text);

    long number() const { return m_number; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_what.constData(); }

    static ReportError badFileName(); // no name could be chosen
    static ReportError fileAccess();  // the file cannot be created, written or replaced
    static ReportError diskFull();    // the disk has no room for the file
    // The failure of a file the system refused with the error number (errno): a full disk, or access.
    static ReportError ofFile(int error);
    static ReportError fileNotFound(); // a file or program to open is missing
    static ReportError printerError(); // the printer cannot be used

private:
    long m_number;
    QString m_text;
    QByteArray m_what;
};

// The message of every report writer and of printing: "Error Message  : Err No. ", the number, two blanks
// and the text; OK button only, no icon, the program's title as caption.
void showReportWriterError(long number, const QString& text);
