#include "ReportFileName.h"

#include "ProgramFolder.h"
#include "ReportError.h"

#include <QDir>
#include <QFileInfo>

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

QString ReportFileName::path()
{
    if (chosen())
        return m_path;
    for (int number = 1; number <= LastNumber; ++number) {
        const QString candidate = pathForNumber(number);
        if (QFileInfo::exists(candidate))
            continue;
        auto hold = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
        hold->setStaleLockTime(0); // held as long as its holder runs, however long that is
        if (!hold->tryLock(0))
            continue;
        if (QFileInfo::exists(candidate))
            continue; // written by a window that took the number just before us
        m_hold = std::move(hold);
        m_path = candidate;
        return m_path;
    }
    throw ReportError::badFileName();
}
