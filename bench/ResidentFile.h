#pragma once

#include <QFile>
#include <QString>

// A file held in memory while the object lives: mapped and locked, so that its pages stay in the system's
// cache whatever else runs. A report benchmark holds the embedded shop's file this way: a machine whose
// kernel pages out what was not touched for a while (a memory daemon on a virtual machine) would otherwise
// give a report that reads the file the time of the disk for the pages another report read a minute
// before, and the figures would depend on the order of the lines rather than on the reports.
class ResidentFile
{
public:
    // Maps and locks the file; where the system refuses (no such file, a lock limit), holds nothing and
    // `error()` says why. The mapping, and with it the lock, ends with the file.
    explicit ResidentFile(const QString& path);

    bool held() const { return m_held; }
    const QString& error() const { return m_error; }

private:
    QFile m_file;
    bool m_held = false;
    QString m_error;
};
