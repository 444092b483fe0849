#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The report file of a report or list window: "REP", the first free number from 001 to 999 and ".Prn" in
// the program folder, chosen at the window's first report and kept while the window (this object) lives,
// also after the preview has deleted the file.
//
// A number is free when its file does not exist and no other window holds it. A window holds its number
// with a lock file beside the report ("REPnnn.Prn.lock", created exclusively, released when the window
// goes; one left by a program that died is recognised as stale and taken over), so two windows, of this
// program or of another copy in the same folder, never choose the same number, even while the preview has
// deleted one of their files.
class ReportFileName
{
public:
    ReportFileName();
    ~ReportFileName();
    ReportFileName(const ReportFileName&) = delete;
    ReportFileName& operator=(const ReportFileName&) = delete;

    // The window's report file; chooses and holds a number at the first call. Throws ReportError when all
    // 999 numbers are taken (the next call searches again).
    QString path();
    bool chosen() const { return !m_path.isEmpty(); }

    static QString pathForNumber(int number);
    // At start-up: removes the lock files ("REPnnn.Prn.lock") in the folder that programs which are over
    // left behind. A lock still held, by a window of a program running on this computer or on another
    // one that shares the folder, stays.
    static void removeLocksOfEndedRuns(const QString& folder);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_hold;
};
