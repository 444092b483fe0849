/*
 * Builds an OpenDocument text of tables in memory and writes it out in one step. save() has the
 * content, styles and manifest made as XML from the page and the tables, zips them behind the
 * mimetype entry and hands the finished archive to AtomicFile. The parts hang together by names:
 * contentXml() first declares the styles and then refers to them from the tables, and both passes
 * take the names from the same small helpers or build them alike. Errors come out as
 * std::runtime_error.
 */
#include "OdfTextDocument.h"

#include "AtomicFile.h"

#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace
{

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString FoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString MimeType = QStringLiteral("application/vnd.oasis.opendocument.text");
const QString OdfVersion = QStringLiteral("1.2");
const QString Line = QStringLiteral("0.5pt solid #000000");
const QString NoLine = QStringLiteral("none");

// Writes a measure with at most three decimals and no idle zeros: 12.5 becomes "12.500", then
// "12.5mm"; 210 becomes "210.000", then "210.", then "210mm". The fixed decimals ensure there is a
// point for the first loop to stop at, so the zero of 210 itself is not cut.
QString length(double millimetres)
{
    QString text = QString::number(millimetres, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral("mm");
}

// The border mask itself is the style's name, so a cell finds its style without a lookup: mask 0
// is "Cell0". contentXml() declares the names from 0 to AllSides, and a mask beyond them would
// name a style that does not exist.
QString cellStyle(unsigned borders)
{
    return QStringLiteral("Cell%1").arg(borders);
}

// Counts from 1 where the index counts from 0: the first table is "Table1". The name serves both
// the table and its style, and begins the names of its column, row and paragraph styles, which
// keeps those of different tables apart.
QString tableName(qsizetype table)
{
    return QStringLiteral("Table%1").arg(table + 1);
}

// The third row of the first table, rowStyle(0, 2), is "Table1.R3".
QString rowStyle(qsizetype table, qsizetype row)
{
    return tableName(table) + QStringLiteral(".R%1").arg(row + 1);
}

// One paragraph style serves a whole table, since the font size is set per table.
QString paragraphStyle(qsizetype table)
{
    return tableName(table) + QStringLiteral(".P");
}

// The namespaces are written before the root element because the stream writer puts pending
// declarations on the next start element; here they land on the root and hold for the whole part.
// Formatting stays off so that no indentation is added between the elements. The caller closes the
// root.
void startDocument(QXmlStreamWriter& xml, const QString& root)
{
    xml.setAutoFormatting(false);
    xml.writeStartDocument();
    xml.writeNamespace(OfficeNs, QStringLiteral("office"));
    xml.writeNamespace(StyleNs, QStringLiteral("style"));
    xml.writeNamespace(TextNs, QStringLiteral("text"));
    xml.writeNamespace(TableNs, QStringLiteral("table"));
    xml.writeNamespace(FoNs, QStringLiteral("fo"));
    xml.writeStartElement(OfficeNs, root);
    xml.writeAttribute(OfficeNs, QStringLiteral("version"), OdfVersion);
}

// Text as it stands: a blank between two other characters is written as itself, every other blank is
// counted in a space element, so no blank is lost to the reader's folding of white space.
void writeText(QXmlStreamWriter& xml, const QString& text)
{
    // Plain characters gather here and are written together. Each branch that writes an element
    // must flush first, or the element would come before the text that precedes it.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            xml.writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            qsizetype blanks = 1;
            while (i + blanks < text.size() && text.at(i + blanks) == QLatin1Char(' '))
                ++blanks;
            qsizetype counted = blanks;
            // Inside the text one blank of the run is kept as a character and the rest are
            // counted: "a   b" gives a, a blank, a space element counting 2, b. At the start or
            // end of the text the whole run is counted, as a plain blank there could be dropped.
            if (i > 0 && i + blanks < text.size()) {
                run += QLatin1Char(' ');
                --counted;
            }
            if (counted > 0) {
                flush();
                xml.writeEmptyElement(TextNs, QStringLiteral("s"));
                // The count is left out for a single blank, since a space element without one
                // stands for one.
                if (counted > 1)
                    xml.writeAttribute(TextNs, QStringLiteral("c"), QString::number(counted));
            }
            i += blanks;
        } else if (c == QLatin1Char('\t')) {
            flush();
            xml.writeEmptyElement(TextNs, QStringLiteral("tab"));
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            xml.writeEmptyElement(TextNs, QStringLiteral("line-break"));
            // A CR LF pair is passed over as two characters and gives one line break; a lone CR or
            // LF gives one as well.
            i += (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ? 2
                                                                                                        : 1;
        } else {
            if (c.unicode() >= 0x20) // other control characters cannot stand in XML
                run += c;
            ++i;
        }
    }
    flush();
}

// ---- the archive

struct ZipSourceFree {
    // Drops one reference to the source; libzip frees it when the last is gone.
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
// Lets an archive go without writing it, for the paths where an exception leaves zipped() before
// the close.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

// One entry of the archive. The name is a bare pointer, so it must outlive the zipping; the
// literals in save() do. A stored entry is written uncompressed.
struct Part {
    const char* name;
    QByteArray bytes;
    bool stored;
};

// The message is copied into a string before zip_error_fini(), which may free the text that
// zip_error_strerror() returned.
[[noreturn]] void zipFailed(const char* what, zip_error_t* error)
{
    const std::string text =
        std::string("The document could not be made (") + what + "): " + zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error(text);
}

// For errors kept in the archive: the text is copied out before the exception unwinds to the
// archive's owner, which discards it.
[[noreturn]] void zipFailed(const char* what, zip_t* archive)
{
    zipFailed(what, zip_get_error(archive));
}

// The parts zipped in memory, in their order.
QByteArray zipped(const QList<Part>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    // A source without initial data, which grows as the archive is written into it. It is declared
    // before the archive so that it is destroyed after it.
    ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        zipFailed("buffer", &error);
    // On success the archive takes over the caller's reference to the source. The
    // zip_source_keep() below adds a second one, for the buffer's own owner to drop.
    ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        zipFailed("archive", &error);
    zip_source_keep(buffer.get()); // the archive releases its hold on close; the bytes are read after that
    for (const Part& part : parts) {
        // The last argument, 0, leaves the bytes with the part: libzip neither copies nor frees
        // them and reads them only in zip_close(), so the list of parts must stay alive and
        // unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive.get(), part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        if (!source)
            zipFailed(part.name, archive.get());
        const zip_int64_t index = zip_file_add(archive.get(), part.name, source, ZIP_FL_ENC_UTF_8);
        // Only a successful add hands the source to the archive; after a failed one it still
        // belongs to this function and must be freed here.
        if (index < 0) {
            zip_source_free(source);
            zipFailed(part.name, archive.get());
        }
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index),
                                     part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) < 0)
            zipFailed(part.name, archive.get());
    }
    // The compressing and writing happen here, not in the loop. A failed close leaves the archive
    // open, so its owner still has to discard it.
    if (zip_close(archive.get()) < 0)
        zipFailed("close", archive.get());
    archive.release(); // closed: nothing left to discard

    QByteArray bytes;
    if (zip_source_open(buffer.get()) < 0)
        zipFailed("read", zip_source_error(buffer.get()));
    // The size is found by going to the end and asking for the position; the second seek goes back
    // to the start for the reading.
    zip_source_seek(buffer.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer.get());
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(size);
        if (zip_source_read(buffer.get(), bytes.data(), zip_uint64_t(size)) != size) {
            zip_source_close(buffer.get());
            zipFailed("read", zip_source_error(buffer.get()));
        }
    }
    zip_source_close(buffer.get());
    return bytes;
}

} // namespace

// The page and the base style. "Standard" names two things of different kinds here: the paragraph
// style that the tables' paragraph styles have as parent, and the master page, which takes its
// measures from the layout "Page".
QByteArray OdfTextDocument::stylesXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml, QStringLiteral("document-styles"));

    xml.writeStartElement(OfficeNs, QStringLiteral("styles"));
    xml.writeStartElement(StyleNs, QStringLiteral("style"));
    xml.writeAttribute(StyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeEndElement();
    xml.writeEndElement(); // styles

    xml.writeStartElement(OfficeNs, QStringLiteral("automatic-styles"));
    xml.writeStartElement(StyleNs, QStringLiteral("page-layout"));
    xml.writeAttribute(StyleNs, QStringLiteral("name"), QStringLiteral("Page"));
    xml.writeEmptyElement(StyleNs, QStringLiteral("page-layout-properties"));
    // Attributes written after writeEmptyElement() go to that empty element, not to the one around
    // it, so they must follow it directly. The same holds wherever an empty element is used here.
    xml.writeAttribute(FoNs, QStringLiteral("page-width"), length(m_page.width));
    xml.writeAttribute(FoNs, QStringLiteral("page-height"), length(m_page.height));
    // Derived from the measures, so it cannot contradict them: 297 by 210 is landscape, 210 by 297
    // portrait, and a square page counts as portrait.
    xml.writeAttribute(StyleNs, QStringLiteral("print-orientation"),
                       m_page.width > m_page.height ? QStringLiteral("landscape")
                                                    : QStringLiteral("portrait"));
    xml.writeAttribute(FoNs, QStringLiteral("margin-top"), length(m_page.marginTop));
    xml.writeAttribute(FoNs, QStringLiteral("margin-bottom"), length(m_page.marginBottom));
    xml.writeAttribute(FoNs, QStringLiteral("margin-left"), length(m_page.marginLeft));
    xml.writeAttribute(FoNs, QStringLiteral("margin-right"), length(m_page.marginRight));
    xml.writeEndElement(); // page-layout
    xml.writeEndElement(); // automatic-styles

    xml.writeStartElement(OfficeNs, QStringLiteral("master-styles"));
    xml.writeEmptyElement(StyleNs, QStringLiteral("master-page"));
    xml.writeAttribute(StyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(StyleNs, QStringLiteral("page-layout-name"), QStringLiteral("Page"));
    xml.writeEndElement(); // master-styles

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Goes over the tables twice, first to declare their styles and then to write their cells. Indexes
// give the names in both passes, so a change to the naming in one must be made in the other.
QByteArray OdfTextDocument::contentXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml, QStringLiteral("document-content"));

    xml.writeStartElement(OfficeNs, QStringLiteral("automatic-styles"));
    // A style for each border mask up to AllSides, whether a cell uses it or not; the cells below
    // can then name theirs by mask alone.
    for (unsigned borders = 0; borders <= AllSides; ++borders) {
        xml.writeStartElement(StyleNs, QStringLiteral("style"));
        xml.writeAttribute(StyleNs, QStringLiteral("name"), cellStyle(borders));
        xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("table-cell"));
        xml.writeEmptyElement(StyleNs, QStringLiteral("table-cell-properties"));
        xml.writeAttribute(FoNs, QStringLiteral("border-top"), borders & Top ? Line : NoLine);
        xml.writeAttribute(FoNs, QStringLiteral("border-bottom"), borders & Bottom ? Line : NoLine);
        xml.writeAttribute(FoNs, QStringLiteral("border-left"), borders & Left ? Line : NoLine);
        xml.writeAttribute(FoNs, QStringLiteral("border-right"), borders & Right ? Line : NoLine);
        // The word processors' usual cell margins: 0.08 inch at the sides, none above and below.
        xml.writeAttribute(FoNs, QStringLiteral("padding-top"), length(0));
        xml.writeAttribute(FoNs, QStringLiteral("padding-bottom"), length(0));
        xml.writeAttribute(FoNs, QStringLiteral("padding-left"), length(inches(0.08)));
        xml.writeAttribute(FoNs, QStringLiteral("padding-right"), length(inches(0.08)));
        xml.writeAttribute(StyleNs, QStringLiteral("vertical-align"), QStringLiteral("middle"));
        xml.writeEndElement();
    }
    for (qsizetype t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables.at(t);
        // The width is summed rather than asked for, so it agrees with the columns: 40 and 60.5
        // give "100.5mm".
        double width = 0;
        for (const double column : table.columnWidths)
            width += column;
        xml.writeStartElement(StyleNs, QStringLiteral("style"));
        xml.writeAttribute(StyleNs, QStringLiteral("name"), tableName(t));
        xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("table"));
        xml.writeEmptyElement(StyleNs, QStringLiteral("table-properties"));
        xml.writeAttribute(StyleNs, QStringLiteral("width"), length(width));
        xml.writeAttribute(TableNs, QStringLiteral("align"), QStringLiteral("left"));
        xml.writeEndElement();
        for (qsizetype c = 0; c < table.columnWidths.size(); ++c) {
            xml.writeStartElement(StyleNs, QStringLiteral("style"));
            xml.writeAttribute(StyleNs, QStringLiteral("name"),
                               tableName(t) + QStringLiteral(".C%1").arg(c + 1));
            xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("table-column"));
            xml.writeEmptyElement(StyleNs, QStringLiteral("table-column-properties"));
            xml.writeAttribute(StyleNs, QStringLiteral("column-width"), length(table.columnWidths.at(c)));
            xml.writeEndElement();
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            xml.writeStartElement(StyleNs, QStringLiteral("style"));
            xml.writeAttribute(StyleNs, QStringLiteral("name"), rowStyle(t, r));
            xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("table-row"));
            xml.writeEmptyElement(StyleNs, QStringLiteral("table-row-properties"));
            // A height of zero or less means none is set: the attribute is left out and the row's
            // height follows its content.
            if (table.rows.at(r).height > 0)
                xml.writeAttribute(StyleNs, QStringLiteral("row-height"), length(table.rows.at(r).height));
            // Keeps a row from being split between two pages.
            xml.writeAttribute(FoNs, QStringLiteral("keep-together"), QStringLiteral("always"));
            xml.writeEndElement();
        }
        xml.writeStartElement(StyleNs, QStringLiteral("style"));
        xml.writeAttribute(StyleNs, QStringLiteral("name"), paragraphStyle(t));
        xml.writeAttribute(StyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
        xml.writeAttribute(StyleNs, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
        xml.writeEmptyElement(StyleNs, QStringLiteral("paragraph-properties"));
        xml.writeAttribute(FoNs, QStringLiteral("text-align"), QStringLiteral("start"));
        xml.writeAttribute(FoNs, QStringLiteral("margin-top"), length(0));
        xml.writeAttribute(FoNs, QStringLiteral("margin-bottom"), length(0));
        // The font size belongs to the text properties, a second child of the same style, which
        // the format expects after the paragraph properties.
        xml.writeEmptyElement(StyleNs, QStringLiteral("text-properties"));
        xml.writeAttribute(FoNs, QStringLiteral("font-size"),
                           QString::number(table.fontSize) + QStringLiteral("pt"));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // automatic-styles

    xml.writeStartElement(OfficeNs, QStringLiteral("body"));
    xml.writeStartElement(OfficeNs, QStringLiteral("text"));
    for (qsizetype t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables.at(t);
        xml.writeStartElement(TableNs, QStringLiteral("table"));
        xml.writeAttribute(TableNs, QStringLiteral("name"), tableName(t));
        xml.writeAttribute(TableNs, QStringLiteral("style-name"), tableName(t));
        // The columns must be announced before the first row, one element each, with the names
        // declared above.
        for (qsizetype c = 0; c < table.columnWidths.size(); ++c) {
            xml.writeEmptyElement(TableNs, QStringLiteral("table-column"));
            xml.writeAttribute(TableNs, QStringLiteral("style-name"),
                               tableName(t) + QStringLiteral(".C%1").arg(c + 1));
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const Row& row = table.rows.at(r);
            xml.writeStartElement(TableNs, QStringLiteral("table-row"));
            xml.writeAttribute(TableNs, QStringLiteral("style-name"), rowStyle(t, r));
            // The column count rules, not the row's own: with three columns, a row of two cells
            // gets a default cell as its third, since value() answers an index past the end with
            // one, and a fourth cell would be left out.
            for (qsizetype c = 0; c < table.columnWidths.size(); ++c) {
                const Cell cell = row.cells.value(c);
                xml.writeStartElement(TableNs, QStringLiteral("table-cell"));
                // Masking keeps the name among the declared styles even if other bits are set.
                xml.writeAttribute(TableNs, QStringLiteral("style-name"), cellStyle(cell.borders & AllSides));
                xml.writeAttribute(OfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
                // A cell without paragraphs still gets an empty one, which carries the table's
                // font size and margins into the empty cell.
                const QStringList paragraphs =
                    cell.paragraphs.isEmpty() ? QStringList{QString()} : cell.paragraphs;
                for (const QString& paragraph : paragraphs) {
                    xml.writeStartElement(TextNs, QStringLiteral("p"));
                    xml.writeAttribute(TextNs, QStringLiteral("style-name"), paragraphStyle(t));
                    writeText(xml, paragraph);
                    xml.writeEndElement();
                }
                xml.writeEndElement(); // table-cell
            }
            xml.writeEndElement(); // table-row
        }
        xml.writeEndElement(); // table
    }
    xml.writeEndElement(); // text
    xml.writeEndElement(); // body

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Lists the document itself, as "/", and its two XML parts; the mimetype entry and the manifest
// are not listed. It needs only its own namespace, so it does not go through startDocument().
QByteArray OdfTextDocument::manifestXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(ManifestNs, QStringLiteral("manifest"));
    xml.writeStartElement(ManifestNs, QStringLiteral("manifest"));
    xml.writeAttribute(ManifestNs, QStringLiteral("version"), OdfVersion);
    // Leaves the entry's element open for further attributes until the next element is written.
    const auto entry = [&xml](const QString& path, const QString& type) {
        xml.writeEmptyElement(ManifestNs, QStringLiteral("file-entry"));
        xml.writeAttribute(ManifestNs, QStringLiteral("full-path"), path);
        xml.writeAttribute(ManifestNs, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), MimeType);
    // Belongs to the "/" entry just written, so it must stay directly after that call.
    xml.writeAttribute(ManifestNs, QStringLiteral("version"), OdfVersion);
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void OdfTextDocument::save(const QString& path) const
{
    // The order matters: the format wants the mimetype entry first and uncompressed, so that a
    // program can tell the file's type from its opening bytes without unpacking anything.
    const QByteArray archive = zipped({{"mimetype", MimeType.toUtf8(), true},
                                       {"content.xml", contentXml(), false},
                                       {"styles.xml", stylesXml(), false},
                                       {"META-INF/manifest.xml", manifestXml(), false}});
    // Reached only with a complete archive, since any error reported while zipping has already
    // thrown; a refused write is turned into an exception too.
    if (!AtomicFile::write(path, archive))
        throw std::runtime_error("The document could not be written to " + path.toStdString());
}
