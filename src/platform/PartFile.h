#pragma once

#include "ProgramRun.h"

#include <QString>

#include <optional>
#include <sys/types.h>

// The file a writer fills before it takes the place of the real one (a backup, an export, a report file,
// the settings file, a photo): a part file. It lies beside the real file, so that the rename stays on one
// file system, and is named after it with a mark of its own and the run that writes it:
// "<real name>.~kz4-<workstation>-<process id>-<process start>-<8 hexadecimal digits>". No other file the
// program writes, and no name it gives a file, ends so; the part files that runs which are over left
// behind (a run killed half way through a backup) are told apart from every other file by their names,
// and removed at the next start.
//
// An object holds one part file for its lifetime: made exclusively at construction, removed again at
// destruction unless it took the real name.
class PartFile
{
public:
    // Makes a new part file of the target with the mode given (before the umask), open for writing.
    // exists() tells whether it could (errno why not).
    explicit PartFile(const QString& target, mode_t mode = 0666);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool exists() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    // Open for writing until close(); -1 afterwards.
    int descriptor() const { return m_descriptor; }
    // False when the file system refuses (errno why).
    bool close();
    // Renames the part file over the target in one step. False when that fails (errno why); the part file
    // is then still removed at destruction.
    bool renameOver(const QString& target);

    // ---- for writers that keep the file themselves
    // A new part file of the target, made as above; its path (empty when it could not be made) and its
    // descriptor open for writing (-1 then). The caller closes and removes it.
    struct Created {
        QString path;
        int descriptor = -1;
    };
    static Created create(const QString& target, mode_t mode = 0666);

    // ---- the part files left behind
    // The run that wrote the part file of that name. A database written into a part file (a backup's
    // copy, a database about to be restored) has companion files while it is open: its name followed by
    // "-journal", "-wal" or "-shm" counts as the part file's. Nothing for any other name.
    static std::optional<ProgramRun> writerOf(const QString& fileName);
    // At start-up: removes the part files in the folder and in the folders directly in it (Bkp, Photos,
    // KZ4Tmp ... of the program folder) that runs of this computer which are over left behind. The part
    // files of runs that go on, here or on another computer that shares the folder, stay, and so does
    // every file of any other name.
    static void removeLeftByEndedRuns(const QString& folder);

private:
    QString m_path;
    int m_descriptor = -1;
    bool m_renamed = false;
};
