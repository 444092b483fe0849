#pragma once

#include <QString>

#include <stdexcept>

// The member photos under the program folder: Photos/<code>.bmp for each member who has one, captures in
// progress in Photos/temp/<PhotoCustCode>.bmp, and the placeholder Photos/nophoto.jpg shown for a
// referring member without a photo. Nothing here deletes a member's photo.
namespace MemberPhotos
{

// The placeholder's file name.
inline const QString PlaceholderName = QStringLiteral("nophoto.jpg");

// A file the photos could not be read from or written to. Carries the classic run-time error number
// (53 a file not found, 75 any other failure) and a description.
class PhotoFileError : public std::runtime_error
{
public:
    PhotoFileError(int number, const QString& text);
    int number() const { return m_number; }
    QString text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

QString photosFolder();
// Photos/<code>.bmp: the member's photo.
QString memberPhoto(const QString& memberCode);
// Photos/temp/<photoCustCode>.bmp: the file a capture for that code is written to.
QString captureFile(const QString& photoCustCode);
// Photos/nophoto.jpg.
QString placeholder();

// Creates Photos and Photos/temp when missing. Throws PhotoFileError.
void prepareCaptureFolder();

// Writes the placeholder built into the program into Photos/ when the folder holds none (the install
// step). Throws PhotoFileError.
void installPlaceholder();

// Drops a capture not saved with a member: deletes the file CapturedPhotoFile names and empties it and
// PhotoCustCode. Nothing when CapturedPhotoFile is empty.
void discardCapture();

// A capture on its way to a member's photo. stage() copies the capture under a temporary name into
// Photos/ before the saving transaction; place() renames that copy over the member's photo once the save
// has committed and then deletes the capture. A staged copy that is never placed is removed, so a failed
// save leaves the old photo and the capture as they were.
class StagedPhoto
{
public:
    StagedPhoto() = default;
    ~StagedPhoto();
    StagedPhoto(StagedPhoto&& other) noexcept;
    StagedPhoto& operator=(StagedPhoto&& other) noexcept;
    StagedPhoto(const StagedPhoto&) = delete;
    StagedPhoto& operator=(const StagedPhoto&) = delete;

    // Copies the capture into Photos/ under a temporary name. Throws PhotoFileError.
    static StagedPhoto stage(const QString& captureFile);

    bool isEmpty() const { return m_staged.isEmpty(); }
    // Renames the copy over Photos/<code>.bmp (replacing an older photo in one step), deletes the capture
    // and empties CapturedPhotoFile and PhotoCustCode. Throws PhotoFileError; the copy is removed then.
    void place(const QString& memberCode);

private:
    void removeStaged();

    QString m_capture;
    QString m_staged;
};

} // namespace MemberPhotos
