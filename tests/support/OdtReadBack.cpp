/*
 * Turns an .odt archive into plain structures that tests can query. The entries are read first,
 * then the page layout is taken from styles.xml and the automatic styles from content.xml, and
 * last content.xml is walked again to build the tables. That walk looks up each column, row, cell
 * and paragraph style by name, so the style map must be complete before it begins. Elements are
 * matched by local name, attributes mostly by their prefixed name.
 */
#include "OdtReadBack.h"

#include <QXmlStreamReader>

#include <zip.h>

namespace
{

// Takes the uncompressed size from the entry's record and reads it in one call; a failed or short
// read gives empty bytes, never a partly filled buffer.
QByteArray entryBytes(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return {};
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return {};
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    return read == zip_int64_t(stat.size) ? bytes : QByteArray();
}

using Styles = QMap<QString, QMap<QString, QString>>;

// Every style's properties (attributes of its *-properties children, without their namespace prefix).
Styles stylesOf(const QByteArray& xml, QMap<QString, QString>* page)
{
    Styles styles;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        // Remembers the enclosing style, since the properties come in child elements that do not
        // repeat its name. Text, paragraph and cell properties of one style share a map; for equal
        // names the later value stays.
        if (name == QLatin1String("style") || name == QLatin1String("page-layout"))
            current = reader.attributes().value(QStringLiteral("style:name")).toString();
        if (name.endsWith(QLatin1String("-properties"))) {
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                styles[current][a.name().toString()] = a.value().toString();
                if (page && name == QLatin1String("page-layout-properties"))
                    (*page)[a.name().toString()] = a.value().toString();
            }
        }
    }
    return styles;
}

// Expects the reader on the paragraph's start element and consumes up to its end element, so the
// caller's loop goes on behind it. Text inside nested spans is included, because characters are
// collected at any depth.
QString paragraphText(QXmlStreamReader& reader)
{
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text();
        else if (reader.isStartElement() && reader.name() == QLatin1String("s"))
            text += QString(reader.attributes().hasAttribute(QStringLiteral("text:c"))
                                ? reader.attributes().value(QStringLiteral("text:c")).toInt()
                                : 1,
                            QLatin1Char(' '));
        else if (reader.isStartElement() && reader.name() == QLatin1String("tab"))
            text += QLatin1Char('\t');
        else if (reader.isStartElement() && reader.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        else if (reader.isEndElement() && reader.name() == QLatin1String("p"))
            break;
    }
    return text;
}

} // namespace

// The last two characters choose the factor: "2.2in" gives 2.2 * 25.4 = 55.88 and "5.5cm" gives
// 55. A missing property arrives as empty text and gives -1, which no real width or height equals.
double OdtReadBack::length(const QString& text)
{
    if (text.endsWith(QLatin1String("mm")))
        return text.chopped(2).toDouble();
    if (text.endsWith(QLatin1String("cm")))
        return text.chopped(2).toDouble() * 10;
    if (text.endsWith(QLatin1String("in")))
        return text.chopped(2).toDouble() * 25.4;
    if (text.endsWith(QLatin1String("pt")))
        return text.chopped(2).toDouble();
    return -1;
}

OdtReadBack OdtReadBack::read(const QString& path)
{
    OdtReadBack odt;
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return odt;
    QByteArray content;
    QByteArray styles;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        odt.entries.append({name, stat.comp_method == ZIP_CM_STORE});
        const QByteArray bytes = entryBytes(archive, zip_uint64_t(i));
        if (name == QLatin1String("mimetype"))
            odt.mimetype = bytes;
        else if (name == QLatin1String("content.xml"))
            content = bytes;
        else if (name == QLatin1String("styles.xml"))
            styles = bytes;
    }
    zip_close(archive);
    // Without both parts ok stays false, but the entries and the mimetype read so far are still
    // answered.
    if (content.isEmpty() || styles.isEmpty())
        return odt;

    stylesOf(styles, &odt.page);
    const Styles automatic = stylesOf(content, nullptr);
    QXmlStreamReader reader(content);
    Cell* cell = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        const QString style = reader.attributes().value(QStringLiteral("table:style-name")).toString();
        if (name == QLatin1String("table")) {
            odt.tables.append(Table());
        } else if (name == QLatin1String("table-column")) {
            // Tables, rows and cells are appended in document order, so the last one is the one
            // being filled.
            odt.tables.last().columnWidths.append(
                length(automatic.value(style).value(QStringLiteral("column-width"))));
        } else if (name == QLatin1String("table-row")) {
            odt.tables.last().rows.append(
                Row{length(automatic.value(style).value(QStringLiteral("row-height"))), {}});
        } else if (name == QLatin1String("table-cell")) {
            odt.tables.last().rows.last().cells.append(Cell{{}, automatic.value(style), {}});
            // Taken anew after each append, because a growing list may move its cells and leave an
            // older pointer dangling.
            cell = &odt.tables.last().rows.last().cells.last();
        } else if (name == QLatin1String("p") && cell) {
            // Only the first paragraph's style is kept; the texts of later paragraphs are still
            // added.
            if (cell->paragraphs.isEmpty())
                cell->paragraphProperties =
                    automatic.value(reader.attributes().value(QStringLiteral("text:style-name")).toString());
            cell->paragraphs.append(paragraphText(reader));
        }
    }
    odt.ok = !reader.hasError();
    return odt;
}
