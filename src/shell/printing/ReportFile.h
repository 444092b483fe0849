#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>

// A report or export file written line by line: UTF-8, every line ending in CR LF. The lines go to a
// temporary file beside the real one, which takes the real name only at commit() (one rename, which
// replaces an earlier synced file in a single step); a report that fails or is abandoned leaves whatever
// stood under the real name untouched and no temporary file behind.
class ReportFile
{
public:
    // Whether commit() waits until the bytes and the name are on the disk. A file the shop keeps (an
    // export) is synced, so a system crash just after the rename cannot leave a part of it under the real
    // name, nor take it back once it is reported written. A report made for the preview and the printer
    // is not: the preview deletes it when it closes, and a system crash ends the preview that would show
    // it (the copy the printer gets is written synced); whatever happens to the program, it is still
    // never seen under its real name before it is whole (an earlier working copy is removed just before
    // the rename, so for that moment the name stands on no file).
    enum class Durability { Synced, WorkingCopy };

    // Throws ReportError when the file cannot be created.
    explicit ReportFile(const QString& path, Durability durability = Durability::Synced);
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile(); // without commit(): the temporary file is removed

    const QString& path() const { return m_path; }

    // Writes the line and CR LF; a line break or TAB inside it is written as one blank
    // (ReportText::oneLine()), so it stays one line. Throws ReportError when the disk refuses it
    // (ReportError::diskFull() when it has no room).
    void writeLine(const QString& line);
    // The same for a line given in UTF-8 (a line a LineBuilder put together), written as it is but for
    // its line breaks and TABs.
    void writeLine(QByteArrayView utf8);
    // Puts the finished file under its real name. Throws ReportError when it cannot (the temporary file
    // is removed and the real name keeps what it held), ReportError::diskFull() when the disk has no room.
    void commit();

private:
    void discard();
    // Writes the lines gathered so far; false when the disk refuses them.
    bool writeBuffer();
    // Room for `size` more bytes in the buffer, writing out what it holds first when a block is full.
    char* room(qsizetype size);
    // Gives the written temporary file the real name; false when that fails.
    bool takeRealName() const;

    QString m_path;
    Durability m_durability;
    QByteArray m_temporaryPath; // in the file system's encoding
    int m_descriptor = -1;      // the temporary file, open for writing while lines come
    QByteArray m_buffer;        // lines encoded and not yet written
    QStringEncoder m_utf8{QStringEncoder::Utf8};
    bool m_pending = false; // the temporary file exists and has not taken the real name
};
