#pragma once

#include <QSaveFile>
#include <QString>

// A report or export file written line by line: UTF-8, every line ending in CR LF. The lines go to a
// temporary file beside the real one, which takes the real name only at commit(); a report that fails or
// is abandoned leaves whatever stood under the real name untouched.
class ReportFile
{
public:
    // Throws ReportError when the file cannot be created.
    explicit ReportFile(const QString& path);
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile(); // without commit(): the temporary file is dropped

    const QString& path() const { return m_path; }

    // Writes the text and CR LF. Throws ReportError when the disk refuses it.
    void writeLine(const QString& text);
    // Puts the finished file under its real name. Throws ReportError when it cannot.
    void commit();

private:
    QString m_path;
    QSaveFile m_file;
};
