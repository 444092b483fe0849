/*
 * Models a disk that loses unsynced changes at a power cut: programs work in an ordinary live
 * folder, while a separate image folder holds what has reached the disk. The image keeps names
 * apart from bytes: its entries file maps a path to a kind and an inode key, and data/ stores
 * bytes under that key. Syncing a file updates only bytes and syncing a folder only names, so a
 * new file comes back with its content only after both. A restore empties the live folder,
 * rebuilds it from the image and records the result afresh. The state lies in files, so processes
 * can share it under a lock.
 */
#include "SimulatedDisk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{

// What the disk holds under a path of the folder: a file (its key names its bytes in data/) or a folder
// (its key tells it from a later folder of the same name).
struct Entry {
    // 'f' for a file, 'd' for a folder; it is written as the first character of a line in the
    // entries file.
    char kind = 'f';
    std::string key;
};
using Entries = std::map<std::string, Entry>; // by path relative to the folder; a folder before its files

// "a/b/x" gives "a/b", and a name without a slash gives the empty string, which stands for the top
// folder.
std::string parentOf(const std::string& relative)
{
    const std::string::size_type slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// An empty part adds no slash, so joining with the top folder's empty path gives "x" and not "/x".
std::string join(const std::string& folder, const std::string& name)
{
    return name.empty() ? folder : folder.empty() ? name : folder + '/' + name;
}

// An inode as made once: its number and the moment it was made (numbers are used again).
std::string keyOf(int folder, const char* path, int flags)
{
    // Inode 812 made at 90 s and 7 ns gives "812-90.7". Where the file system reports no birth
    // time the key is the number alone, and a failed statx gives an empty key.
    struct statx status;
    if (::statx(folder, path, flags, STATX_INO | STATX_BTIME, &status) != 0)
        return {};
    std::string key = std::to_string(status.stx_ino);
    if (status.stx_mask & STATX_BTIME)
        key += '-' + std::to_string(status.stx_btime.tv_sec) + '.' + std::to_string(status.stx_btime.tv_nsec);
    return key;
}

// Owns a descriptor and closes it at the end of the scope; a negative one, from a failed open, is
// left alone. Copying is barred because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Held while the image changes, by every process on the disk.
class ImageLock
{
public:
    explicit ImageLock(const std::string& image)
        : m_file(::open((image + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // A signal can interrupt the wait, so it is taken up again. The lock belongs to this open
        // of the file and ends when m_file closes it.
        while (m_file.get() >= 0 && ::flock(m_file.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    Descriptor m_file;
};

std::string readAll(int descriptor)
{
    std::string bytes;
    char block[1 << 16];
    // Reading at explicit offsets leaves the descriptor's own position where its user had it.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(descriptor, block, sizeof block, at);
        if (got <= 0)
            return bytes;
        bytes.append(block, size_t(got));
        at += got;
    }
}

std::string readFile(const std::string& path)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.get() < 0 ? std::string() : readAll(file.get());
}

void writeAll(int descriptor, const char* data, size_t size, off_t at)
{
    // A short write goes on from where it stopped: if 60 of 100 bytes are written, the next turn
    // writes 40 bytes, 60 further on.
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, data, size, at);
        if (written <= 0 && errno != EINTR)
            return;
        if (written > 0) {
            data += written;
            size -= size_t(written);
            at += written;
        }
    }
}

// Puts a file's bytes into place under another name in one step.
void replaceFile(const std::string& path, const std::string& bytes)
{
    const std::string part = path + ".part";
    {
        // O_TRUNC clears what an interrupted call may have left in the .part file, since a shorter
        // text would otherwise keep the old tail. The block closes the file before the rename.
        const Descriptor file(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        writeAll(file.get(), bytes.data(), bytes.size(), 0);
    }
    ::rename(part.c_str(), path.c_str());
}

// Brings the copy up to the source's bytes, writing only the blocks that differ: a process killed by a
// cut while it syncs leaves some blocks new and the others old, as a disk may.
void copyChanged(int source, const std::string& copy)
{
    const Descriptor target(::open(copy.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    constexpr size_t Block = 1 << 16;
    std::vector<char> from(Block);
    std::vector<char> to(Block);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(source, from.data(), Block, at);
        if (got <= 0)
            break;
        // A block past the end of the copy, or one only partly there, gives a count other than got
        // and is written too. In a source of 200000 bytes with a change at byte 70000, only the
        // block from 65536 is written.
        const ssize_t had = ::pread(target.get(), to.data(), size_t(got), at);
        if (had != got || std::memcmp(from.data(), to.data(), size_t(got)) != 0)
            writeAll(target.get(), from.data(), size_t(got), at);
        at += got;
    }
    // Cuts off what the copy held beyond the source's end, for a file that has shrunk since its
    // last sync.
    if (::ftruncate(target.get(), at) != 0)
        return;
}

Entries readEntries(const std::string& image)
{
    Entries entries;
    const std::string text = readFile(image + "/entries");
    for (std::string::size_type at = 0; at < text.size();) {
        std::string::size_type end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The key starts at index 2 and ends at the next space. As keys hold no spaces, the rest
        // of the line is the path, spaces included: "f 812-90.7 logs/a b" gives the key "812-90.7"
        // and the path "logs/a b".
        const std::string::size_type space = line.find(' ', 2);
        if (line.size() < 4 || space == std::string::npos)
            continue;
        entries[line.substr(space + 1)] = Entry{line[0], line.substr(2, space - 2)};
    }
    return entries;
}

void writeEntries(const std::string& image, const Entries& entries)
{
    std::string text;
    for (const auto& [path, entry] : entries)
        text += std::string(1, entry.kind) + ' ' + entry.key + ' ' + path + '\n';
    replaceFile(image + "/entries", text);
}

// Whether every folder on the way to the path is on the disk.
bool reachable(const Entries& entries, const std::string& relative)
{
    // For "a/b/x" this checks "a/b" and then "a"; a path at the top has nothing to check and is
    // reachable.
    for (std::string folder = parentOf(relative); !folder.empty(); folder = parentOf(folder)) {
        const auto it = entries.find(folder);
        if (it == entries.end() || it->second.kind != 'd')
            return false;
    }
    return true;
}

// The entries of one folder as they are now (files and folders; anything else is passed over).
std::map<std::string, Entry> listFolder(const std::string& path)
{
    std::map<std::string, Entry> found;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return found;
    while (const dirent* item = ::readdir(folder)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status;
        // Links are not followed, so a link to a folder is not taken for a folder and
        // removeContents does not descend through it.
        if (::fstatat(dirfd(folder), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
            found[name] = Entry{S_ISDIR(status.st_mode) ? 'd' : 'f',
                                keyOf(dirfd(folder), item->d_name, AT_SYMLINK_NOFOLLOW)};
    }
    ::closedir(folder);
    return found;
}

void removeContents(const std::string& path)
{
    // Empties the folder but leaves the folder itself. The listing is complete before the first
    // removal, so deleting does not disturb the reading of the folder.
    for (const auto& [name, entry] : listFolder(path)) {
        const std::string inside = join(path, name);
        if (entry.kind == 'd') {
            removeContents(inside);
            ::rmdir(inside.c_str());
        } else {
            ::unlink(inside.c_str());
        }
    }
}

} // namespace

// The folder is resolved because holds() compares path text, and a link on the way would make
// equal places look different. The image's folders must exist before the first lock or copy, as
// opening a file there does not create them.
SimulatedDisk::SimulatedDisk(std::string folder, std::string image) : m_image(std::move(image))
{
    char resolved[PATH_MAX];
    m_folder = ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    ::mkdir(m_image.c_str(), 0700);
    ::mkdir((m_image + "/data").c_str(), 0700);
}

std::optional<SimulatedDisk> SimulatedDisk::ofThisProcess()
{
    const char* folder = std::getenv(FolderVariable);
    const char* image = std::getenv(ImageVariable);
    if (!folder || !image || !*folder || !*image)
        return std::nullopt;
    return SimulatedDisk(folder, image);
}

// Runs this program again in a child with the layer preloaded and a new folder and image, then
// removes both and returns the child's exit code. A child that could not exec gives 127; one ended
// by a signal gives 1, as does a failed fork.
int SimulatedDisk::runAgainOnNewDisk(char** argv, const char* layer)
{
    char folder[] = "/tmp/kz4-disk-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    // The image lies beside the folder, not in it, so listing or emptying the folder never touches
    // it.
    const std::string image = std::string(folder) + ".image";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("LD_PRELOAD", layer, 1);
        ::setenv(FolderVariable, folder, 1);
        ::setenv(ImageVariable, image.c_str(), 1);
        ::setenv("TMPDIR", folder, 1);
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    // Should waitpid fail for another reason than a signal, this start value does not read as a
    // normal exit, so the result is 1.
    int status = 1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    for (const std::string& made : {std::string(folder), image}) {
        removeContents(made);
        ::rmdir(made.c_str());
    }
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

bool SimulatedDisk::holds(const std::string& path) const
{
    // The character after the prefix must be a slash: with the folder "/tmp/a", the path
    // "/tmp/a/x" is held and "/tmp/ab" is not.
    return path.compare(0, m_folder.size(), m_folder) == 0 &&
           (path.size() == m_folder.size() || path[m_folder.size()] == '/');
}

std::string SimulatedDisk::relative(const std::string& path) const
{
    // Expects a path that holds() accepts; the folder itself becomes the empty string, and the
    // extra one skips the slash.
    return path.size() <= m_folder.size() ? std::string() : path.substr(m_folder.size() + 1);
}

std::string SimulatedDisk::dataPath(const std::string& key) const
{
    return m_image + "/data/" + key;
}

void SimulatedDisk::syncEverything() const
{
    const ImageLock lock(m_image);
    // Starting from empty data also drops the bytes of inodes that no longer have a name.
    removeContents(m_image + "/data");
    Entries entries;
    // Folders still to be listed, beginning with the top one; subfolders join the list as they are
    // found.
    std::vector<std::string> folders{std::string()};
    while (!folders.empty()) {
        const std::string relative = folders.back();
        folders.pop_back();
        for (const auto& [name, entry] : listFolder(join(m_folder, relative))) {
            const std::string inside = join(relative, name);
            entries[inside] = entry;
            if (entry.kind == 'd') {
                folders.push_back(inside);
                continue;
            }
            const Descriptor file(::open(join(m_folder, inside).c_str(), O_RDONLY | O_CLOEXEC));
            if (file.get() >= 0)
                copyChanged(file.get(), dataPath(entry.key));
        }
    }
    writeEntries(m_image, entries);
}

void SimulatedDisk::restoreAfterPowerCut() const
{
    {
        // The lock must end before syncEverything takes its own: a second open of the lock file in
        // the same process would wait on the first for ever.
        const ImageLock lock(m_image);
        const Entries entries = readEntries(m_image);
        removeContents(m_folder);
        for (const auto& [relative, entry] : entries) {
            // Syncing "a/b" without its parents records "a/b/x" while "a" is unknown to the disk;
            // such an entry is lost in the cut.
            if (!reachable(entries, relative))
                continue;
            const std::string path = join(m_folder, relative);
            // A folder sorts before the paths inside it, so it exists by the time its files are
            // put in place.
            if (entry.kind == 'd')
                ::mkdir(path.c_str(), 0700);
            else
                replaceFile(path, readFile(dataPath(entry.key)));
        }
    }
    // The rebuilt files are new inodes, so the keys in the image no longer match them and are
    // recorded anew.
    syncEverything();
}

std::optional<std::string> SimulatedDisk::durableContent(const std::string& path) const
{
    char resolved[PATH_MAX];
    // Only the parent is resolved, so the question can be asked of a file that is gone from the
    // live folder. For "/tmp/d/x" the tail "/x" is put after the resolved "/tmp/d".
    const std::string absolute = ::realpath(parentOf(path).c_str(), resolved)
                                     ? std::string(resolved) + path.substr(parentOf(path).size())
                                     : path;
    if (!holds(absolute))
        return std::nullopt;
    const ImageLock lock(m_image);
    const Entries entries = readEntries(m_image);
    const std::string relative = this->relative(absolute);
    const auto it = entries.find(relative);
    if (it == entries.end() || it->second.kind != 'f' || !reachable(entries, relative))
        return std::nullopt;
    // A name synced before its file has no bytes in data/ yet and gives an empty string, unlike
    // nullopt, which means the disk has no such file.
    return readFile(dataPath(it->second.key));
}

void SimulatedDisk::setFull(bool full) const
{
    // The state is the mere existence of a file in the image, so processes sharing the image see
    // the same answer.
    const std::string flag = m_image + "/full";
    if (full)
        ::close(::open(flag.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    else
        ::unlink(flag.c_str());
}

bool SimulatedDisk::isFull() const
{
    return ::access((m_image + "/full").c_str(), F_OK) == 0;
}

// The key comes from descriptor and the bytes from reader, so both must be open on the same file,
// the reader for reading. No name is recorded here; that is left to syncFolder.
void SimulatedDisk::syncFile(int descriptor, int reader) const
{
    const std::string key = keyOf(descriptor, "", AT_EMPTY_PATH);
    if (key.empty() || reader < 0)
        return;
    const ImageLock lock(m_image);
    copyChanged(reader, dataPath(key));
}

void SimulatedDisk::syncFolder(const std::string& path) const
{
    if (!holds(path))
        return;
    const std::string folder = relative(path);
    const ImageLock lock(m_image);
    Entries entries = readEntries(m_image);
    const std::map<std::string, Entry> now = listFolder(path);
    // The folder's entries as they were on the disk give way to those it holds now; a folder that went
    // (or was made anew under the same name) takes what the disk held in it along.
    for (auto it = entries.begin(); it != entries.end();) {
        const std::string& relative = it->first;
        // Only direct entries are replaced; what lies deeper stays as its own folder's last sync
        // left it, unless that folder is gone or remade.
        const bool inFolder = !relative.empty() && parentOf(relative) == folder;
        if (!inFolder) {
            ++it;
            continue;
        }
        const std::string name = relative.substr(folder.empty() ? 0 : folder.size() + 1);
        const auto still = now.find(name);
        if (it->second.kind == 'd' && (still == now.end() || still->second.key != it->second.key)) {
            const std::string prefix = relative + '/';
            // The search is needed because a folder's contents need not follow it directly: "a-b"
            // sorts between "a" and "a/x". The range lies wholly after it, so erasing it leaves
            // that iterator valid.
            for (auto inside = entries.lower_bound(prefix);
                 inside != entries.end() && inside->first.compare(0, prefix.size(), prefix) == 0;)
                inside = entries.erase(inside);
        }
        it = entries.erase(it);
    }
    for (const auto& [name, entry] : now)
        entries[join(folder, name)] = entry;
    writeEntries(m_image, entries);
}
