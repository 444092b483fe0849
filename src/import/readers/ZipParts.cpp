/*
 * Opens a zip archive with libzip and unpacks its parts chunk by chunk with zlib, within limits on
 * the number of entries, the size of one part, the size of all together and the packing ratio. A
 * Part fetches the packed bytes and inflates them itself, which lets it weigh packed against
 * unpacked size as it goes. Its output is added to a total in the ZipParts, shared by all parts
 * opened from it, including one opened twice. The ZipParts must therefore outlive its parts.
 */
#include "ZipParts.h"

#include "ImportLimits.h"
#include "ImportRefusal.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

using ImportRefusal::refuse;

namespace
{

constexpr qint64 PackedChunk = 64 * 1024;
constexpr qint64 UnpackedChunk = 256 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// Starts at the last byte, the most significant: the bytes 02 01 give 0x0102, or 258. The caller
// makes sure that `size` bytes are there.
quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The number of entries the archive's end record states, read before libzip reads the whole index of them;
// -1 where no end record is found (libzip then says what is wrong).
qint64 statedEntries(QFile& file)
{
    const qint64 tail = std::min<qint64>(file.size(), 22 + 65535); // the end record and its longest comment
    if (!file.seek(file.size() - tail))
        return -1;
    const QByteArray bytes = file.read(tail);
    // The search goes from the back because the record closes the file, and the 22 bytes of its
    // fixed fields must be there before they are read.
    const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + 22 > bytes.size())
        return -1;
    const quint64 entries = littleEndian(bytes, end + 10, 2);
    const qsizetype locator = end - 20; // a zip64 archive's locator of its own end record
    // In a 16-bit count, 0xFFFF says that the real one is in the zip64 end record, found through
    // the 20-byte locator just before this record. Without a locator, 65535 is taken as it stands.
    if (entries != 0xFFFF || locator < 0 || !bytes.mid(locator, 4).startsWith("PK\x06\x07"))
        return qint64(entries);
    if (!file.seek(qint64(littleEndian(bytes, locator + 8, 8))))
        return -1;
    const QByteArray zip64End = file.read(56);
    // Capping the count at 2^62 keeps it positive as a qint64; a larger one could turn negative
    // and slip under the limit.
    return zip64End.size() == 56 && zip64End.startsWith("PK\x06\x06")
               ? qint64(std::min<quint64>(littleEndian(zip64End, 32, 8), quint64(1) << 62))
               : -1;
}

[[noreturn]] void refuseTooManyEntries(qint64 count, const QString& kind)
{
    refuse(QStringLiteral("The file holds %1 parts, far more than %2 has; it is not read.")
               .arg(count)
               .arg(kind));
}

[[noreturn]] void refuseTooLarge(const QString& part, qint64 limit)
{
    refuse(QStringLiteral("The file's part \"%1\" unpacks to more than %2 MB, far more than a spreadsheet's "
                          "needs; the file is not read.")
               .arg(part, megabytes(limit)));
}

} // namespace

// ---- the archive

ZipParts::ZipParts(const QString& path, const QString& kind) : m_kind(kind)
{
    QFile file(path);
    ImportRefusal::open(file);
    // This has to come before zip_open(), which reads the whole index. A result of -1 passes here
    // and is left to libzip.
    if (const qint64 stated = statedEntries(file); stated > ImportLimits::ZipEntries)
        refuseTooManyEntries(stated, kind);
    file.close();
    int error = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_archive) {
        // A file that starts as a zip but does not open is called damaged; any other is simply not
        // of the expected kind.
        if (looksLikeZip(path))
            refuse(QStringLiteral("The file is damaged: it is cut short or its parts are not where its "
                                  "index says, so it cannot be read as %1.")
                       .arg(kind));
        refuse(QStringLiteral("The file is not %1.").arg(kind));
    }
    // Counted again from the index libzip read, since the end record may not have been found or
    // may state another number.
    if (const zip_int64_t count = zip_get_num_entries(m_archive, 0); count > ImportLimits::ZipEntries)
        refuseTooManyEntries(count, kind);
}

ZipParts::~ZipParts()
{
    // Closes the archive without writing anything back.
    if (m_archive)
        zip_discard(m_archive);
}

// Tests for the signature of a first entry, so an archive without entries does not match; nor does
// a file that cannot be opened.
bool ZipParts::looksLikeZip(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

bool ZipParts::contains(const QString& name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

// Gives 0 for a part that is absent or whose packed size libzip does not know, so the result can
// go straight into a sum.
qint64 ZipParts::packedSize(const QString& name) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) < 0 ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
        return 0;
    return qint64(stat.comp_size);
}

std::unique_ptr<ZipParts::Part> ZipParts::open(const QString& name)
{
    return std::unique_ptr<Part>(new Part(*this, name));
}

QByteArray ZipParts::readSmall(const QString& name, qint64 limit)
{
    const std::unique_ptr<Part> part = open(name);
    QByteArray bytes;
    for (QByteArray chunk = part->next(); !chunk.isEmpty(); chunk = part->next()) {
        bytes += chunk;
        // Checked after each chunk, so no more than one chunk beyond the limit is ever held.
        if (bytes.size() > limit)
            refuseTooLarge(name, limit);
    }
    return bytes;
}

// ---- one part

struct ZipParts::Part::Unpacker {
    zip_file_t* file = nullptr;
    bool deflated = false;
    z_stream stream{};
    bool streamReady = false;
    QByteArray packed;
    bool packedEnded = false;
    uLong crc = crc32(0, nullptr, 0);
    zip_stat_t stat{};

    // Also cleans up after a Part constructor left halfway by an exception: this member is
    // complete by then, and the flag and the pointer tell what was set up.
    ~Unpacker()
    {
        if (streamReady)
            inflateEnd(&stream);
        if (file)
            zip_fclose(file);
    }
};

ZipParts::Part::Part(ZipParts& parts, QString name)
    : m_parts(parts), m_name(std::move(name)), m_unpacker(std::make_unique<Unpacker>())
{
    zip* archive = parts.m_archive;
    const zip_int64_t index = zip_name_locate(archive, m_name.toUtf8().constData(), 0);
    if (index < 0)
        refuse(QStringLiteral("The file is not %1: it holds no part \"%2\".").arg(parts.kind(), m_name));
    Unpacker& u = *m_unpacker;
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &u.stat) < 0)
        refuseDamaged();
    if ((u.stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && u.stat.encryption_method != ZIP_EM_NONE)
        ImportRefusal::refusePassword();
    if (!(u.stat.valid & ZIP_STAT_COMP_METHOD) ||
        (u.stat.comp_method != ZIP_CM_STORE && u.stat.comp_method != ZIP_CM_DEFLATE))
        refuse(QStringLiteral("The file's part \"%1\" is packed in a way this program does not read.")
                   .arg(m_name));
    // What the archive says of the part is enough to refuse it; what it unpacks to is counted below all the
    // same, for an archive that understates it.
    if (u.stat.valid & ZIP_STAT_SIZE) {
        // Capping at one past the limit keeps the conversion and the sum below in range, while an
        // oversized part still fails the check.
        const qint64 stated =
            qint64(std::min<zip_uint64_t>(u.stat.size, zip_uint64_t(ImportLimits::PartBytes) + 1));
        // The stated size is only tried against the total here; next() adds what is really
        // produced. Where the packed size is unknown, the stated size stands in for it, which
        // makes the ratio 1.
        checkBounds(stated, m_parts.m_unpacked + stated,
                    (u.stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(u.stat.comp_size) : stated);
    }
    // With this flag libzip hands out the bytes as packed and leaves the checksum to the reader,
    // so next() both inflates and verifies.
    u.file = zip_fopen_index(archive, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!u.file)
        refuseDamaged();
    u.deflated = u.stat.comp_method == ZIP_CM_DEFLATE;
    if (u.deflated) {
        // Negative window bits tell zlib to expect a raw deflate stream, as zip entries hold,
        // without zlib's own header and checksum.
        if (inflateInit2(&u.stream, -MAX_WBITS) != Z_OK)
            refuseDamaged();
        u.streamReady = true;
    }
}

// Defined here because destroying the unique_ptr needs the complete Unpacker.
ZipParts::Part::~Part() = default;

void ZipParts::Part::refuseDamaged() const
{
    refuse(QStringLiteral("The file is damaged: its part \"%1\" cannot be unpacked.").arg(m_name));
}

// Fills a chunk of up to 256 KB; only the last one may be shorter, and an empty one means the part
// has ended.
QByteArray ZipParts::Part::next()
{
    if (m_finished)
        return {};
    Unpacker& u = *m_unpacker;
    QByteArray out(UnpackedChunk, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < out.size() && !m_finished) {
        // The buffer is refilled only once it is used up, because next_in points into it. A read
        // of 0 bytes marks the end of the packed data.
        if (u.stream.avail_in == 0 && !u.packedEnded) {
            u.packed.resize(PackedChunk);
            const zip_int64_t read = zip_fread(u.file, u.packed.data(), zip_uint64_t(u.packed.size()));
            if (read < 0)
                refuseDamaged();
            u.packedEnded = read == 0;
            m_packedRead += read;
            u.stream.next_in = reinterpret_cast<Bytef*>(u.packed.data());
            u.stream.avail_in = uInt(read);
        }
        qint64 produced = 0;
        // Stored bytes are copied as they are, with the zlib stream's fields serving as a mere
        // cursor. The end shows only when a further read returns nothing.
        if (!u.deflated) {
            produced = std::min<qint64>(u.stream.avail_in, out.size() - filled);
            std::memcpy(out.data() + filled, u.stream.next_in, size_t(produced));
            u.stream.next_in += produced;
            u.stream.avail_in -= uInt(produced);
            m_finished = u.packedEnded && u.stream.avail_in == 0;
        } else {
            u.stream.next_out = reinterpret_cast<Bytef*>(out.data() + filled);
            u.stream.avail_out = uInt(out.size() - filled);
            const int result = inflate(&u.stream, Z_NO_FLUSH);
            produced = out.size() - filled - u.stream.avail_out;
            if (result == Z_STREAM_END)
                m_finished = true;
            else if (result == Z_BUF_ERROR ? u.packedEnded && u.stream.avail_in == 0 : result != Z_OK)
                refuseDamaged(); // cut short, or not a deflated stream
        }
        u.crc = crc32(u.crc, reinterpret_cast<const Bytef*>(out.constData() + filled), uInt(produced));
        filled += produced;
        m_produced += produced;
        m_parts.m_unpacked += produced;
        // Checked after every step on the counted bytes, so an excess shows within one chunk.
        checkBounds(m_produced, m_parts.m_unpacked, m_packedRead);
    }
    out.truncate(filled);
    // Checksum and size can be compared only once the whole part is unpacked, after earlier chunks
    // have been handed out.
    if (m_finished && (((u.stat.valid & ZIP_STAT_CRC) && u.crc != u.stat.crc) ||
                       ((u.stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(m_produced) != u.stat.size)))
        refuseDamaged();
    return out;
}

void ZipParts::Part::checkBounds(qint64 partBytes, qint64 allBytes, qint64 packedBytes) const
{
    if (partBytes > ImportLimits::PartBytes)
        refuseTooLarge(m_name, ImportLimits::PartBytes);
    if (allBytes > ImportLimits::UnpackedBytes)
        refuse(QStringLiteral("The file unpacks to more than %1 MB, far more than a spreadsheet's needs; "
                              "it is not read.")
                   .arg(megabytes(ImportLimits::UnpackedBytes)));
    // Small parts may pack extremely well, so the ratio counts only past the grace size. If it
    // were 100, 1 MB of packed data could give up to 100 MB.
    if (partBytes > ImportLimits::RatioGraceBytes && partBytes > ImportLimits::PackingRatio * packedBytes)
        refuse(QStringLiteral("The file's part \"%1\" unpacks to more than %2 times its packed size, as no "
                              "spreadsheet does; the file is not read.")
                   .arg(m_name)
                   .arg(ImportLimits::PackingRatio));
}
