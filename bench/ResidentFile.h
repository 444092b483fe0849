#pragma once

#include <QString>

#include <cstddef>

// A file held in memory while the object lives: mapped and locked, so that its pages stay in the system's
// cache whatever else runs. A report benchmark holds the embedded shop's file this way: a machine whose
// kernel pages out what was not touched for a while (a memory daemon on a virtual machine) would otherwise
// give a report that reads the file the time of the disk for the pages another report read a minute
// before, and the figures would depend on the order of the lines rather than on the reports.
class ResidentFile
{
public:
    // Maps and locks the file; where the system refuses (no such file, a lock limit), holds nothing and
    // `error()` says why.
    explicit ResidentFile(const QString& path);
    ~ResidentFile();
    ResidentFile(const ResidentFile&) = delete;
    ResidentFile& operator=(const ResidentFile&) = delete;

    bool held() const { return m_address != nullptr; }
    const QString& error() const { return m_error; }

private:
    void* m_address = nullptr;
    std::size_t m_length = 0;
    QString m_error;
};
