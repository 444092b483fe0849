/*
 * Picks the reader for a file and forwards the call to it. formatOf decides from the bytes and the
 * parts of a zip, not from the file's extension, and its answer is the format sheetNames and read
 * then switch on. A file that matches neither spreadsheet format is treated as CSV.
 */
#include "CsvReader.h"
#include "ImportTable.h"
#include "OdsReader.h"
#include "XlsxReader.h"
#include "ZipParts.h"

namespace ImportSource
{

ImportFormat formatOf(const QString& path)
{
    if (!ZipParts::looksLikeZip(path))
        return ImportFormat::Csv;
    try {
        ZipParts zip(path, QString());
        if (zip.contains(QStringLiteral("xl/workbook.xml")))
            return ImportFormat::Xlsx;
        if (zip.contains(QStringLiteral("content.xml"))) {
            // Other OpenDocument files hold a content.xml too, so a mimetype that is present and
            // not empty must name a spreadsheet. Comparing the start also admits longer types such
            // as the one for spreadsheet templates.
            const QByteArray mimetype = zip.contains(QStringLiteral("mimetype"))
                                            ? zip.readSmall(QStringLiteral("mimetype"), 256)
                                            : "";
            if (mimetype.isEmpty() || mimetype.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                return ImportFormat::Ods;
        }
    } catch (const ImportFileError&) {
        // a damaged or outsized archive: the CSV reader, which reads no archive, says what is wrong with it
    }
    return ImportFormat::Csv;
}

CsvOptions guessCsv(const QString& path)
{
    return CsvReader::guess(path);
}

QStringList sheetNames(const QString& path, ImportFormat format)
{
    switch (format) {
    case ImportFormat::Xlsx:
        return XlsxReader::sheetNames(path);
    case ImportFormat::Ods:
        return OdsReader::sheetNames(path);
    case ImportFormat::Csv:
        break;
    }
    // A CSV file has no sheets to name.
    return {};
}

ImportTable read(const QString& path, const ImportReadOptions& options, const ImportProgress& progress)
{
    switch (options.format) {
    case ImportFormat::Xlsx:
        return XlsxReader::read(path, options.sheet, progress);
    case ImportFormat::Ods:
        return OdsReader::read(path, options.sheet, progress);
    case ImportFormat::Csv:
        break;
    }
    return CsvReader::read(path, options.csv, progress);
}

} // namespace ImportSource
