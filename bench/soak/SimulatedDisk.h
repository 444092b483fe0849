#pragma once

#include <optional>
#include <string>

// A folder on a disk that can lose its power or fill up: what the soak's power cuts and the tests of the
// files the program writes run on. The layer that processes load to write into the folder
// (SimulatedDiskLayer.cpp) describes the model; this is the disk's side of it, shared by the layer, by the
// soak that cuts the power and by the tests that ask what a cut would leave.
//
// The disk is kept beside the folder, in a folder of its own (the image):
//   entries     what the folder's folders hold on the disk, one line each: "f <key> <path>" for a file,
//               "d - <path>" for a folder (paths relative to the modelled folder)
//   data/<key>  the bytes the disk holds of one file (key: its inode and the moment it was made)
//   lock        taken while the image changes, by every process alike
//   full        present while the disk has no room left
class SimulatedDisk
{
public:
    // The environment a process reads the modelled folder and its image from, when it runs on the disk.
    static constexpr const char* FolderVariable = "KZ4_SIMULATED_DISK_FOLDER";
    static constexpr const char* ImageVariable = "KZ4_SIMULATED_DISK_IMAGE";

    SimulatedDisk(std::string folder, std::string image);
    // The disk of this process (from the environment above), if it runs on one.
    static std::optional<SimulatedDisk> ofThisProcess();
    // Runs this program again (its arguments given) with the disk's layer loaded (the layer's path), on a
    // new disk whose folder is a new temporary one that also serves as the folder for every temporary
    // file; removes the folder and the disk afterwards and answers the run's exit status. The tests that
    // run on the disk start so.
    static int runAgainOnNewDisk(char** argv, const char* layer);

    const std::string& folder() const { return m_folder; }
    const std::string& image() const { return m_image; }
    // Whether a path (absolute, without "." or ".." parts) lies in the modelled folder or is the folder.
    bool holds(const std::string& path) const;

    // Everything the folder holds now is on the disk: the start of a run, and the moment after the power
    // came back. It opens and closes every file of the folder, so the calling process gives up any lock it
    // held on one: a moment when no other process uses the folder.
    void syncEverything() const;
    // The power comes back after a cut: the folder holds what the disk held, nothing else, and that is all
    // on the disk.
    void restoreAfterPowerCut() const;
    // The bytes a power cut now would leave under a path of the folder; nothing when it would leave no file
    // there.
    std::optional<std::string> durableContent(const std::string& path) const;

    // A full disk refuses every write that needs room the file does not have yet.
    void setFull(bool full) const;
    bool isFull() const;

    // The layer's two syncs: the bytes of an open file as they are now (read through `reader`, a
    // descriptor of the same file open for reading: the file's own, or one kept open beside it, since
    // closing any descriptor of a file gives up the process's locks on it), and the entries of a folder of
    // the modelled folder (given by its path) as they are now.
    void syncFile(int descriptor, int reader) const;
    void syncFolder(const std::string& path) const;

private:
    std::string relative(const std::string& path) const;
    std::string dataPath(const std::string& key) const;

    std::string m_folder; // absolute, without a trailing "/"
    std::string m_image;
};
