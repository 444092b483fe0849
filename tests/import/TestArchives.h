#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>
#include <zlib.h>

#include <stdexcept>

// Archives made in the tests: small .xlsx and .ods files around a part written there, and archives no
// program would write (zip bombs, parts whose header lies).
namespace TestArchives
{

struct Part {
    QString name;
    QByteArray bytes;
};

// A zip archive of the parts, each deflated (libzip).
inline void writeZip(const QString& path, const QList<Part>& parts)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open");
    for (const Part& part : parts) {
        zip_source_t* source =
            zip_source_buffer(archive, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        if (!source || zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add");
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close");
    }
}

// The parts of a one-sheet .xlsx workbook whose sheet is `sheetXml` (the worksheet's children: sheetData
// and the like), with shared texts where given. `workbookXml`, when given, stands for the workbook part.
inline QList<Part> xlsx(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                        const QByteArray& workbookXml = {})
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QList<Part> parts{
        {"[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"" +
             relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", !workbookXml.isEmpty()
                                ? workbookXml
                                : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main +
                                      "\" xmlns:r=\"" + relations +
                                      "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                      "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"" +
             relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             relations + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main +
                                         "\">" + sheetXml + "</worksheet>"},
    };
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", sharedStrings});
    return parts;
}

// The parts of an .ods spreadsheet whose content.xml body holds `tablesXml` (table:table elements).
inline QList<Part> ods(const QByteArray& tablesXml)
{
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>" +
             tablesXml + "</office:spreadsheet></office:body></office:document-content>"},
    };
}

// A raw deflate stream (as a zip archive holds one) packed piece by piece.
class RawDeflate
{
public:
    RawDeflate()
    {
        if (deflateInit2(&m_stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
    }
    ~RawDeflate() { deflateEnd(&m_stream); }
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;

    // The bytes packed, flushed as zlib's `flush` says (Z_FINISH ends the stream).
    QByteArray pack(const QByteArray& in, int flush)
    {
        QByteArray out(int(deflateBound(&m_stream, uLong(in.size()))) + 64, '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        m_stream.avail_in = uInt(in.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(out.size());
        deflate(&m_stream, flush);
        out.truncate(out.size() - m_stream.avail_out);
        return out;
    }

private:
    z_stream m_stream{};
};

inline QByteArray deflated(const QByteArray& bytes)
{
    return RawDeflate().pack(bytes, Z_FINISH);
}

// A raw deflate stream that unpacks to `prefix` and then `megabytes` MiB of blanks, built without
// packing them: a block of a MiB of blanks packs to the same bytes each time, so it is repeated.
inline QByteArray deflatedBomb(const QByteArray& prefix, qint64 megabytes)
{
    RawDeflate stream;
    const QByteArray blanks(1024 * 1024, ' ');
    QByteArray bomb = stream.pack(prefix + blanks, Z_SYNC_FLUSH);
    const QByteArray block = stream.pack(blanks, Z_SYNC_FLUSH);
    if (stream.pack(blanks, Z_SYNC_FLUSH) != block)
        throw std::runtime_error("the blocks differ");
    bomb.reserve(bomb.size() + block.size() * (megabytes - 1) + 16);
    for (qint64 i = 2; i < megabytes; ++i)
        bomb += block;
    bomb += stream.pack(blanks, Z_FINISH);
    return bomb;
}

namespace detail
{

inline void put16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}
inline void put32(QByteArray& bytes, quint32 value)
{
    detail::put16(bytes, value & 0xFFFF);
    detail::put16(bytes, value >> 16);
}
inline void put64(QByteArray& bytes, quint64 value)
{
    detail::put32(bytes, quint32(value & 0xFFFFFFFF));
    detail::put32(bytes, quint32(value >> 32));
}

} // namespace detail

// A zip archive of one deflated part whose header states `statedSize` unpacked bytes (zip64 where that
// needs it) whatever the packed bytes unpack to, and the checksum `crc`.
inline void writeOnePart(const QString& path, const QString& name, const QByteArray& deflated,
                         quint64 statedSize, quint32 crc)
{
    const QByteArray fileName = name.toUtf8();
    const bool zip64 = statedSize >= 0xFFFFFFFFu;
    QByteArray extra;
    if (zip64) {
        detail::put16(extra, 0x0001);
        detail::put16(extra, 16);
        detail::put64(extra, statedSize);
        detail::put64(extra, quint64(deflated.size()));
    }
    const auto header = [&](bool central) {
        QByteArray bytes;
        detail::put32(bytes, central ? 0x02014b50 : 0x04034b50);
        if (central)
            detail::put16(bytes, 45); // made by
        detail::put16(bytes, zip64 ? 45 : 20);
        detail::put16(bytes, 0);          // flags
        detail::put16(bytes, 8);          // deflated
        detail::put32(bytes, 0x00210000); // 1 January 1980
        detail::put32(bytes, crc);
        detail::put32(bytes, zip64 ? 0xFFFFFFFFu : quint32(deflated.size()));
        detail::put32(bytes, zip64 ? 0xFFFFFFFFu : quint32(statedSize));
        detail::put16(bytes, quint32(fileName.size()));
        detail::put16(bytes, quint32(extra.size()));
        if (central) {
            detail::put16(bytes, 0); // comment
            detail::put16(bytes, 0); // disk
            detail::put16(bytes, 0); // internal attributes
            detail::put32(bytes, 0); // external attributes
            detail::put32(bytes, 0); // the local header's offset
        }
        return bytes + fileName + extra;
    };
    const QByteArray local = header(false);
    const QByteArray central = header(true);
    QByteArray end;
    detail::put32(end, 0x06054b50);
    detail::put16(end, 0);
    detail::put16(end, 0);
    detail::put16(end, 1);
    detail::put16(end, 1);
    detail::put32(end, quint32(central.size()));
    detail::put32(end, quint32(local.size() + deflated.size()));
    detail::put16(end, 0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("open");
    file.write(local);
    file.write(deflated);
    file.write(central);
    file.write(end);
}

} // namespace TestArchives
