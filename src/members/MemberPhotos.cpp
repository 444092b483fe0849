/*
 * Keeps member pictures as files under the Photos folder and carries a new capture to its final
 * name there. A capture is copied by stage() into a temporary file and renamed by place(), while a
 * StagedPhoto destroyed in between deletes its copy. CapturedPhotoFile and PhotoCustCode are
 * program-wide state naming the pending capture; place() and discardCapture() both empty them.
 * Failures are thrown as PhotoFileError.
 */
#include "MemberPhotos.h"

#include "AtomicFile.h"
#include "PartFile.h"
#include "ProgramFolder.h"
#include "ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace MemberPhotos
{

namespace
{

constexpr int FileNotFound = 53;
constexpr int FileAccessError = 75;

void makeFolder(const QString& path)
{
    // mkpath() also succeeds for a folder that exists already, so callers need not test first.
    if (!QDir().mkpath(path))
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(path));
}

} // namespace

PhotoFileError::PhotoFileError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), m_number(number), m_text(text)
{
}

QString photosFolder()
{
    return ProgramFolder::file(QStringLiteral("Photos"));
}

QString memberPhoto(const QString& memberCode)
{
    return photosFolder() + QLatin1Char('/') + memberCode + QStringLiteral(".bmp");
}

QString captureFile(const QString& photoCustCode)
{
    return photosFolder() + QStringLiteral("/temp/") + photoCustCode + QStringLiteral(".bmp");
}

QString placeholder()
{
    return photosFolder() + QLatin1Char('/') + PlaceholderName;
}

void prepareCaptureFolder()
{
    makeFolder(photosFolder());
    makeFolder(photosFolder() + QStringLiteral("/temp"));
}

void installPlaceholder()
{
    // A file already there is kept whatever it holds, so repeated calls never overwrite it.
    if (QFileInfo::exists(placeholder()))
        return;
    makeFolder(photosFolder());
    QFile builtIn(QStringLiteral(":/members/nophoto.jpg"));
    if (!builtIn.open(QIODevice::ReadOnly) || !AtomicFile::write(placeholder(), builtIn.readAll()))
        throw PhotoFileError(FileAccessError,
                             QStringLiteral("Path/File access error: %1").arg(placeholder()));
}

void discardCapture()
{
    if (CapturedPhotoFile.isEmpty())
        return;
    QFile::remove(CapturedPhotoFile);
    CapturedPhotoFile.clear();
    PhotoCustCode.clear();
}

// ---- StagedPhoto

StagedPhoto::~StagedPhoto()
{
    removeStaged();
}

StagedPhoto::StagedPhoto(StagedPhoto&& other) noexcept
    : m_capture(std::move(other.m_capture)), m_staged(std::move(other.m_staged))
{
    // Emptied so that the source's destructor cannot delete the copy that now belongs to this
    // object.
    other.m_capture.clear();
    other.m_staged.clear();
}

StagedPhoto& StagedPhoto::operator=(StagedPhoto&& other) noexcept
{
    if (this != &other) {
        // The copy held so far goes before its path is overwritten; otherwise it would stay in
        // Photos with nothing left to remove it.
        removeStaged();
        m_capture = std::move(other.m_capture);
        m_staged = std::move(other.m_staged);
        other.m_capture.clear();
        other.m_staged.clear();
    }
    return *this;
}

StagedPhoto StagedPhoto::stage(const QString& captureFile)
{
    QFile capture(captureFile);
    // Tested before anything is created, so a missing capture gives 53 and later failures 75.
    if (!capture.exists())
        throw PhotoFileError(FileNotFound, QStringLiteral("File not found: %1").arg(captureFile));
    makeFolder(photosFolder());
    if (!capture.open(QIODevice::ReadOnly))
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(captureFile));
    // Held by the staged photo from here on: removed again unless placed.
    StagedPhoto staged;
    staged.m_capture = captureFile;
    // Readable by its owner only, as the placed photo stays.
    const PartFile::Created copy = PartFile::create(photosFolder() + QStringLiteral("/staged.bmp"), 0600);
    if (copy.descriptor < 0)
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(captureFile));
    // From here on, a throw below deletes the copy through the destructor of staged.
    staged.m_staged = copy.path;
    QFile file;
    if (!file.open(copy.descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(copy.descriptor);
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(copy.path));
    }
    const QByteArray bytes = capture.readAll();
    // A short write counts as failure, and flush() brings out errors of buffered data here, before
    // the copy is handed on.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(copy.path));
    return staged;
}

void StagedPhoto::place(const QString& memberCode)
{
    const QString target = memberPhoto(memberCode);
    // Replaces an existing target, which QFile::rename() would refuse to do.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_staged).constData(), QFile::encodeName(target).constData(),
                            error);
    if (error) {
        removeStaged();
        throw PhotoFileError(FileAccessError, QStringLiteral("Path/File access error: %1").arg(target));
    }
    // The temporary name no longer exists, so the destructor must not act on it. The capture is
    // deleted only now, after the rename succeeded, so a failed one leaves it in place.
    m_staged.clear();
    QFile::remove(m_capture);
    CapturedPhotoFile.clear();
    PhotoCustCode.clear();
}

void StagedPhoto::removeStaged()
{
    if (!m_staged.isEmpty())
        QFile::remove(m_staged);
    m_staged.clear();
}

} // namespace MemberPhotos
