// The layer that puts one folder on a disk that can lose its power or fill up (SimulatedDisk.h). A process
// loads it with LD_PRELOAD, with the folder and its image named in the environment; it stands between the
// process and the C library's calls that open, write, sync and close files. Outside the folder every call
// goes through unchanged.
//
// The model, a disk with a write cache, as the kernel's rules for fsync describe it:
// - What a process writes reaches the file at once, as the page cache takes it: every process sees it.
//   None of it is on the disk yet.
// - fsync or fdatasync of a file puts all of its bytes as they are at that moment on the disk, whichever
//   process wrote them (one page cache serves them all), and its length with them. It changes nothing
//   else: the locks the process holds on the file stay as they were (the embedded database's locks between
//   counters are such locks).
// - A name is on the disk only once its folder has been synced: a new file, a file renamed into place or
//   a file removed stays as the disk had it until fsync of its folder records every entry of the folder
//   as it is then. A file whose name is on the disk but whose bytes never were comes back empty.
// - A power cut kills every process on the disk at once; the folder then holds what the disk holds and
//   nothing else. Every write not yet synced is lost, all of it: a real disk may keep some, but losing
//   it all is the outcome that shows a missing sync. A cut while a file is being synced leaves some of its
//   blocks new and the rest old.
// - SQLite's write-ahead log and database file come back as they were synced. Its shared-memory index
//   (the -shm file, never synced) comes back as the disk holds it, mostly empty, and SQLite rebuilds it
//   from the log, as after any crash; nothing depends on it surviving.
// - A full disk refuses with ENOSPC every write that needs room a file does not have yet, as ext4 and
//   tmpfs do: room is taken in blocks (st_blksize) as a write reaches them, so a write past the end of
//   the block that holds the file's last byte, or into a hole (a region the file was lengthened over
//   without writing) needs room. A write over bytes the file has, or into the rest of its last block,
//   still succeeds, and so does lengthening a file without writing to it, which takes no room. A write
//   that begins where there is room and runs on past it writes what fits and returns the shorter count.
//   Room being taken as the bytes are written, a sync never fails for the lack of it. A new folder needs
//   a block for its entries, as on ext4: a full disk refuses mkdir with ENOSPC (tmpfs, which keeps
//   folders in memory alone, would take it).
//
// The calls it stands in: open, open64, openat, openat64 (and their checked forms) to know which
// descriptors are files or folders of the folder; close; write, pwrite, pwrite64, mkdir and mkdirat for
// the full disk; fsync and fdatasync, which for a descriptor of the folder do the disk's sync instead of
// the kernel's.
// These are all the calls SQLite's unix file system and Qt's files write with; everything that writes into
// the folder must run with the layer and write through them. Descriptors above 65,535 are not followed.
#include "SimulatedDisk.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>

namespace
{

enum Kind : unsigned char { Untracked, File, Folder };
std::array<std::atomic<unsigned char>, 1 << 16> kinds;
// A file of the folder open for writing only is read through a descriptor of the layer's own when it is
// synced (number + 1; 0 for none). That descriptor stays open until the file's own is closed (or its
// number serves another file): closing a descriptor of a file gives up every lock the process holds on it
// (POSIX record locks belong to the process and the file, not to the descriptor), and a sync must not.
std::array<std::atomic<int>, 1 << 16> readers;

// Set while the disk of the process is being found: the calls it makes itself (it makes the image's
// folders) go through unchanged.
thread_local bool findingDisk = false;

const std::optional<SimulatedDisk>& disk()
{
    static const std::optional<SimulatedDisk> ofProcess = [] {
        findingDisk = true;
        std::optional<SimulatedDisk> found = SimulatedDisk::ofThisProcess();
        findingDisk = false;
        return found;
    }();
    return ofProcess;
}

template <class Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

Kind kindOf(int descriptor)
{
    return descriptor >= 0 && size_t(descriptor) < kinds.size() ? Kind(kinds[size_t(descriptor)].load())
                                                                : Untracked;
}

void setKind(int descriptor, Kind kind)
{
    if (descriptor >= 0 && size_t(descriptor) < kinds.size())
        kinds[size_t(descriptor)] = kind;
}

std::string pathOf(int descriptor)
{
    char path[PATH_MAX];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// Closes the reading descriptor kept for a descriptor, if there is one: the descriptor is closed, or its
// number serves a new file (the earlier one closed by a way the layer does not see, as a stream's fclose).
void forgetReader(int descriptor)
{
    static const auto real = next<int (*)(int)>("close");
    if (descriptor >= 0 && size_t(descriptor) < readers.size()) {
        if (const int reader = readers[size_t(descriptor)].exchange(0) - 1; reader >= 0)
            real(reader);
    }
}

// A path as given to a call, made absolute from the folder it is relative to (the current one for
// AT_FDCWD).
std::string absoluteOf(int folder, const char* path)
{
    std::string absolute = path ? path : "";
    if (absolute.empty() || absolute[0] != '/') {
        std::string base;
        if (folder == AT_FDCWD) {
            char cwd[PATH_MAX];
            base = ::getcwd(cwd, sizeof cwd) ? cwd : "";
        } else {
            base = pathOf(folder);
        }
        absolute = base + '/' + absolute;
    }
    return absolute;
}

// A new folder takes a block for its entries: a full disk has none (ext4 refuses so; tmpfs takes no room
// for a folder, and the model follows the disk that refuses).
bool folderRefused(int folder, const char* path)
{
    if (findingDisk || !disk() || !disk()->isFull() || !disk()->holds(absoluteOf(folder, path)))
        return false;
    errno = ENOSPC;
    return true;
}

// Follows a descriptor just opened: a file or folder of the modelled folder, or anything else (the number
// may have served one of the folder's files before).
int opened(int descriptor, int folder, const char* path)
{
    if (descriptor < 0 || !disk())
        return descriptor;
    forgetReader(descriptor);
    const std::string absolute = absoluteOf(folder, path);
    Kind kind = Untracked;
    struct stat status;
    if (disk()->holds(absolute) && ::fstat(descriptor, &status) == 0)
        kind = S_ISDIR(status.st_mode) ? Folder : S_ISREG(status.st_mode) ? File : Untracked;
    setKind(descriptor, kind);
    return descriptor;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, unsigned int))
                                                                 : 0;
}

// The first byte at or after `at` that lies in a hole of the file, short of its end; -1 for none.
off_t holeAfter(int descriptor, off_t at, off_t size)
{
    if (at >= size)
        return -1;
    // Looked up through the descriptor's own offset, which is put back (the descriptor may be write-only).
    const off_t offset = ::lseek(descriptor, 0, SEEK_CUR);
    const off_t hole = ::lseek(descriptor, at, SEEK_HOLE);
    ::lseek(descriptor, offset, SEEK_SET);
    return hole >= at && hole < size ? hole : -1;
}

// How many bytes of a write of so many at that place the disk takes: all of them unless it is full; on
// a full disk those before the first byte that needs room the file does not have (none: ENOSPC).
ssize_t roomFor(int descriptor, size_t count, off_t at)
{
    if (kindOf(descriptor) != File || count == 0 || !disk()->isFull())
        return ssize_t(count);
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return ssize_t(count);
    if (at < 0)
        at = (::fcntl(descriptor, F_GETFL) & O_APPEND) ? status.st_size : ::lseek(descriptor, 0, SEEK_CUR);
    const off_t block = status.st_blksize > 0 ? status.st_blksize : 4096;
    const off_t hole = holeAfter(descriptor, at, status.st_size);
    const off_t room = hole >= 0 ? hole : (status.st_size + block - 1) / block * block;
    if (at >= room) {
        errno = ENOSPC;
        return -1;
    }
    return ssize_t(std::min<off_t>(off_t(count), room - at));
}

// A descriptor that reads the file of a descriptor of the folder: the descriptor itself unless it was
// opened for writing only.
int readerOf(int descriptor)
{
    if ((::fcntl(descriptor, F_GETFL) & O_ACCMODE) != O_WRONLY || size_t(descriptor) >= readers.size())
        return descriptor;
    std::atomic<int>& reader = readers[size_t(descriptor)];
    if (reader.load() == 0) {
        static const auto real = next<int (*)(const char*, int, ...)>("open");
        const int opened =
            real(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), O_RDONLY | O_CLOEXEC);
        if (opened >= 0)
            reader = opened + 1;
    }
    return reader.load() - 1;
}

// The disk's sync of a descriptor of the folder; false for any other descriptor.
bool syncedOnDisk(int descriptor)
{
    switch (kindOf(descriptor)) {
    case File:
        disk()->syncFile(descriptor, readerOf(descriptor));
        return true;
    case Folder:
        disk()->syncFolder(pathOf(descriptor));
        return true;
    case Untracked:
        break;
    }
    return false;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return opened(real(path, flags, mode), AT_FDCWD, path);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return opened(real(path, flags, mode), AT_FDCWD, path);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return opened(real(folder, path, flags, mode), folder, path);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return opened(real(folder, path, flags, mode), folder, path);
}

int __open_2(const char* path, int flags)
{
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    return opened(real(path, flags), AT_FDCWD, path);
}

int __open64_2(const char* path, int flags)
{
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    return opened(real(path, flags), AT_FDCWD, path);
}

int __openat_2(int folder, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
    return opened(real(folder, path, flags), folder, path);
}

int __openat64_2(int folder, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("__openat64_2");
    return opened(real(folder, path, flags), folder, path);
}

int mkdir(const char* path, mode_t mode)
{
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    return folderRefused(AT_FDCWD, path) ? -1 : real(path, mode);
}

int mkdirat(int folder, const char* path, mode_t mode)
{
    static const auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    return folderRefused(folder, path) ? -1 : real(folder, path, mode);
}

int close(int descriptor)
{
    static const auto real = next<int (*)(int)>("close");
    setKind(descriptor, Untracked);
    forgetReader(descriptor);
    return real(descriptor);
}

ssize_t write(int descriptor, const void* data, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t room = roomFor(descriptor, count, -1);
    return room < 0 ? -1 : real(descriptor, data, size_t(room));
}

ssize_t pwrite(int descriptor, const void* data, size_t count, off_t at)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t room = roomFor(descriptor, count, at);
    return room < 0 ? -1 : real(descriptor, data, size_t(room), at);
}

ssize_t pwrite64(int descriptor, const void* data, size_t count, off_t at)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    const ssize_t room = roomFor(descriptor, count, at);
    return room < 0 ? -1 : real(descriptor, data, size_t(room), at);
}

int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    return syncedOnDisk(descriptor) ? 0 : real(descriptor);
}

int fdatasync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return syncedOnDisk(descriptor) ? 0 : real(descriptor);
}

} // extern "C"
