#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;

// The parts of a zip archive (.xlsx, .ods) read without trusting what the archive says of them: the
// entries are counted, each part is unpacked here chunk by chunk and refused as soon as it unpacks to more
// than a part may, to more than its packed size can honestly give, or to other bytes than its checksum
// says. Every refusal is an ImportFileError in words.
class ZipParts
{
public:
    // Opens the archive; `kind` is what the file was taken for ("an .xlsx workbook"), for the messages.
    ZipParts(const QString& path, const QString& kind);
    ~ZipParts();
    ZipParts(const ZipParts&) = delete;
    ZipParts& operator=(const ZipParts&) = delete;

    // Whether a file begins as a zip archive does.
    static bool looksLikeZip(const QString& path);

    bool contains(const QString& name) const;
    // The part's packed size as the archive states it (0 for a part it does not hold).
    qint64 packedSize(const QString& name) const;

    class Part;
    // The part, ready to be unpacked; refused when the archive does not hold it.
    std::unique_ptr<Part> open(const QString& name);
    // The part whole, for the small parts (a part list, a workbook): held to `limit` bytes.
    QByteArray readSmall(const QString& name, qint64 limit);

    const QString& kind() const { return m_kind; }

private:
    zip* m_archive = nullptr;
    QString m_kind;
    qint64 m_unpacked = 0; // by all the parts read so far
};

// One part being unpacked.
class ZipParts::Part
{
public:
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    const QString& name() const { return m_name; }
    // The next bytes of the part; empty once it is read to its end (its size and checksum then checked).
    QByteArray next();
    bool atEnd() const { return m_finished; }
    // The packed bytes taken from the archive so far.
    qint64 packedRead() const { return m_packedRead; }

private:
    friend class ZipParts;
    struct Unpacker;
    Part(ZipParts& parts, QString name);

    [[noreturn]] void refuseDamaged() const;
    // Refuses the part once it is larger than a part may be, the parts read together larger than they may
    // be, or the part larger than its packed bytes can honestly give.
    void checkBounds(qint64 partBytes, qint64 allBytes, qint64 packedBytes) const;

    ZipParts& m_parts;
    QString m_name;
    std::unique_ptr<Unpacker> m_unpacker;
    qint64 m_packedRead = 0;
    qint64 m_produced = 0;
    bool m_finished = false;
};
