#include "ReportFileName.h"

#include "ProgramFolder.h"
#include "ReportError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace
{
constexpr int LastNumber = 999;
}

ReportFileName::ReportFileName() = default;
ReportFileName::~ReportFileName() = default;

QString ReportFileName::pathForNumber(int number)
{
    return ProgramFolder::file(QStringLiteral("REP%1.Prn").arg(number, 3, 10, QLatin1Char('0')));
}

void ReportFileName::removeLocksOfEndedRuns(const QString& folder)
{
    const QFileInfoList locks = QDir(folder).entryInfoList({QStringLiteral("REP???.Prn.lock")},
                                                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : locks) {
        // Taking the lock over succeeds only when its holder is gone; releasing it removes the file.
        QLockFile lock(file.absoluteFilePath());
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            lock.unlock();
    }
}

// A lock file that cannot be written (its pid written into it on a full disk, or made in a folder that
// may not be written) is no number taken by another window: the refusal is the disk's, told as such.
ReportFileName::Taken ReportFileName::take(const QString& candidate, bool ownFileMayExist)
{
    if (!ownFileMayExist && QFileInfo::exists(candidate))
        return Taken::ByAnother;
    auto hold = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
    hold->setStaleLockTime(0); // held as long as its holder runs, however long that is
    if (!hold->tryLock(0)) {
        const int refusal = errno;
        if (hold->error() == QLockFile::LockFailedError)
            return Taken::ByAnother;
        throw ReportError::ofFile(refusal);
    }
    if (!ownFileMayExist && QFileInfo::exists(candidate))
        return Taken::ByAnother; // written by a window that took the number just before us
    m_hold = std::move(hold);
    m_path = candidate;
    return Taken::Yes;
}

QString ReportFileName::path()
{
    if (held())
        return m_path;
    // The window's own number again, when no other window took it meanwhile; a file of that name is the
    // window's own, left by a preview that could not delete it.
    if (chosen() && take(m_path, true) == Taken::Yes)
        return m_path;
    for (int number = 1; number <= LastNumber; ++number) {
        if (take(pathForNumber(number), false) == Taken::Yes)
            return m_path;
    }
    throw ReportError::badFileName();
}

void ReportFileName::release()
{
    m_hold.reset();
}
