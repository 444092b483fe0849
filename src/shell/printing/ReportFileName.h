#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The report file of a report or list window: "REP", the first free number from 001 to 999 and ".Prn" in
// the program folder, chosen at the window's first report and used again by its later ones.
//
// A number is free when its file does not exist and no other window holds it. A window holds its number
// with a lock file beside the report ("REPnnn.Prn.lock", created exclusively; one left by a program that
// died is recognised as stale and taken over) from the moment the number is chosen until its preview has
// deleted the file, so two windows, of this program or of another copy in the same folder, never write the
// same file. Once the preview has closed the lock goes with the file (release()), and the window's next
// report takes its number again, or the first free one when another window took it meanwhile.
class ReportFileName
{
public:
    ReportFileName();
    ~ReportFileName();
    ReportFileName(const ReportFileName&) = delete;
    ReportFileName& operator=(const ReportFileName&) = delete;

    // The window's report file, held: its number taken at the first call (and again after release()).
    // Throws ReportError when the lock file cannot be written (the disk full: "61 Disk full"; any other
    // refusal: "75 Path/File access error"), or when all 999 numbers are taken ("52 Bad file name or
    // number"); the next call searches again.
    QString path();
    // Whether the window has chosen a number, and whether it holds it now.
    bool chosen() const { return !m_path.isEmpty(); }
    bool held() const { return m_hold != nullptr; }
    // The report file is gone (its preview deleted it): the lock goes too, the number remembered.
    void release();

    static QString pathForNumber(int number);
    // At start-up: removes the lock files ("REPnnn.Prn.lock") in the folder that programs which are over
    // left behind. A lock still held, by a window of a program running on this computer or on another
    // one that shares the folder, stays.
    static void removeLocksOfEndedRuns(const QString& folder);

private:
    enum class Taken { Yes, ByAnother };
    // Takes the number of the file; a refusal of the disk throws.
    Taken take(const QString& candidate, bool ownFileMayExist);

    QString m_path;
    std::unique_ptr<QLockFile> m_hold;
};
