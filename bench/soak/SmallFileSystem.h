#pragma once

#include <QString>

#include <memory>

// A real file system of a fixed size for the soak's shop, which a ballast file fills: a tmpfs of its own,
// mounted in a mount namespace that only the soak and the workers it starts see, so that it goes with
// them however they end. Mounting needs root.
class SmallFileSystem
{
public:
    // Mounts a file system of so many bytes on the folder (made when missing), in a new mount namespace of
    // this process; nullptr where it cannot (the reason in `why`). Call it while the process has no other
    // thread: the namespace is the calling thread's, and that of the processes it starts.
    static std::unique_ptr<SmallFileSystem> mount(const QString& folder, qint64 bytes, QString& why);
    ~SmallFileSystem(); // unmounted; the folder removed when empty
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const QString& folder() const { return m_folder; }

    // Fills the room left with the ballast file, to the last byte the file system takes; answers the
    // ballast's size.
    qint64 fill();
    // Removes the ballast again.
    void makeRoom();
    // Makes the file system so many bytes large (false where it cannot).
    bool resize(qint64 bytes);

private:
    explicit SmallFileSystem(QString folder) : m_folder(std::move(folder)) {}
    QString ballast() const;

    QString m_folder;
};
