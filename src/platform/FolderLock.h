#pragma once

#include <QString>

#include <optional>

// A lock on a folder that one process holds at a time: the system's advisory lock (flock) on the folder
// itself, so that nothing is written into it. Held from take() until the object ends; the system lets it
// go when the process ends, however it ends. The lock belongs to the object's own opening of the folder:
// two objects of one process exclude each other as two processes do.
class FolderLock
{
public:
    // Takes the lock without waiting. Nothing where another holds it. A folder that cannot be opened or
    // locked at all (a file system without locks) gives a lock that holds nothing: there is nothing to wait
    // for then.
    static std::optional<FolderLock> tryTake(const QString& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Whether the lock is held (false for one that holds nothing).
    bool held() const { return m_descriptor >= 0; }

private:
    explicit FolderLock(int descriptor) : m_descriptor(descriptor) {}
    void release();

    int m_descriptor = -1;
};
