#pragma once

#include "ImportTable.h"

// The progress of one read: the bytes taken from the file so far out of all it will take, told to the
// caller's progress function as they grow; its "stop" ends the read with ImportCancelled.
class ReadProgress
{
public:
    ReadProgress(ImportProgress progress, qint64 total) : m_progress(std::move(progress)), m_total(total) {}

    void advance(qint64 bytes)
    {
        m_done += bytes;
        if (m_progress && !m_progress(qMin(m_done, m_total), m_total))
            throw ImportCancelled();
    }

    // Tells the caller the read is done, whatever of the file it did not need to read.
    void finish() { advance(m_total - m_done); }

private:
    ImportProgress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};
