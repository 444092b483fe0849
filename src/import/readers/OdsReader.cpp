/*
 * Reads the tables of an .ods archive by streaming its content.xml once. Both entry points refuse
 * an encrypted archive first, then let a ContentReader walk the tokens: it collects table names,
 * and inside the table asked for it gives a cell's tokens to Cell and the finished value to
 * TableBuilder. Rows and cells are placed by counting, so the row and column counters must move on
 * by the repeat counts of empty ones too. Reading stops at the end of the table asked for.
 */
#include "OdsReader.h"

#include "CellName.h"
#include "ImportLimits.h"
#include "ImportRefusal.h"
#include "ReadProgress.h"
#include "SpreadsheetText.h"
#include "TableBuilder.h"
#include "XmlPart.h"
#include "ZipParts.h"

#include <algorithm>

using ImportRefusal::refuse;

namespace
{

const QString Kind = QStringLiteral("an .ods spreadsheet");
const QString Content = QStringLiteral("content.xml");

constexpr QStringView OfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView TableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView TextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView DrawNs = u"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr QStringView CalcExtNs = u"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A count the file repeats a row or cell by: at least 1, and never past what a sheet can hold.
qint64 repeats(QStringView count)
{
    bool ok = false;
    const qint64 n = count.toLongLong(&ok);
    // A missing, unreadable, zero or negative count gives 1. The cap is one past the last row, so
    // "2000000" becomes 1048577: still too large for endRow to accept, yet small enough to keep
    // the sums far from overflow.
    return ok && n > 1 ? std::min(n, ImportLimits::SheetRows + 1) : 1;
}

// A password-protected file says so in its manifest; its content cannot be unpacked.
void checkNotEncrypted(ZipParts& zip)
{
    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    if (!zip.contains(manifest))
        return;
    XmlPart xml(zip, manifest);
    for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
        if (token == QXmlStreamReader::StartElement && xml.name() == u"encryption-data")
            ImportRefusal::refusePassword();
    }
}

// One cell's value attributes and text, as it is read.
class Cell
{
public:
    // One Cell object serves the whole sheet, so everything left from the previous cell is reset
    // here.
    void start(const XmlPart& xml, bool covered)
    {
        m_covered = covered;
        const QStringView type = xml.attribute(OfficeNs, u"value-type");
        m_value.clear();
        m_hasValue = false;
        // Tested first because an error cell can also carry an ordinary office value type, which
        // would otherwise decide how it is read.
        if (xml.attribute(CalcExtNs, u"value-type") == u"error")
            m_type = Type::Error;
        else if (type == u"float" || type == u"percentage" || type == u"currency")
            takeValue(Type::Number, xml.attribute(OfficeNs, u"value"));
        else if (type == u"date")
            takeValue(Type::Date, xml.attribute(OfficeNs, u"date-value"));
        else if (type == u"boolean")
            takeValue(Type::Boolean, xml.attribute(OfficeNs, u"boolean-value"));
        else if (type == u"string")
            takeValue(Type::String, xml.attribute(OfficeNs, u"string-value"));
        else
            m_type = Type::Other;
        m_text.clear();
        m_paragraphs = 0;
        m_inParagraph = 0;
        m_skipping = 0;
    }

    // Takes a token inside the cell (its own start and end excluded).
    void take(const XmlPart& xml, QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::StartElement) {
            // Once skipping, each nested start adds one and each end takes one away, so it stops
            // exactly at the end of the element that began it. A paragraph in a comment takes the
            // count 1, 2, 1, 0 and adds nothing to the text.
            if (m_skipping > 0 || xml.is(OfficeNs, u"annotation") || xml.xml().namespaceUri() == DrawNs ||
                xml.is(TableNs, u"table")) { // a comment, a drawing or a table within the cell
                ++m_skipping;
            } else if (xml.is(TextNs, u"p") || xml.is(TextNs, u"h")) {
                // The break goes before the second and later outermost paragraphs, so "a", an
                // empty one and "b" give "a", LF, LF, "b". A paragraph nested in another starts no
                // new line.
                if (m_inParagraph++ == 0 && m_paragraphs++ > 0)
                    append(u"\n");
            } else if (m_inParagraph > 0 && xml.is(TextNs, u"s")) {
                // No count means one space, and zero or an unreadable count is raised to one. The
                // clamp and room() bound the string before it is built, so a huge count takes no
                // memory.
                const QStringView count = xml.attribute(TextNs, u"c");
                const qint64 spaces = count.isEmpty() ? 1
                                                      : std::clamp(count.toLongLong(), qint64(1),
                                                                   ImportLimits::CellCharacters + 1);
                append(QString(qsizetype(std::min(spaces, room())), QLatin1Char(' ')));
            } else if (m_inParagraph > 0 && xml.is(TextNs, u"tab")) {
                append(u"\t");
            } else if (m_inParagraph > 0 && xml.is(TextNs, u"line-break")) {
                append(u"\n");
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Ends inside a skipped element must not reach m_inParagraph, since their starts were
            // not counted there.
            if (m_skipping > 0)
                --m_skipping;
            else if (xml.is(TextNs, u"p") || xml.is(TextNs, u"h"))
                --m_inParagraph;
        } else if (token == QXmlStreamReader::Characters && m_inParagraph > 0 && m_skipping == 0) {
            // Characters between paragraphs, such as indentation, are not part of the text and do
            // not get here.
            append(xml.xml().text());
        }
    }

    ImportCell value(qint64 column, qint64 row) const
    {
        // Returns before the length check, so hidden text under a merged cell cannot cause a
        // refusal.
        if (m_covered)
            return {};
        // append() stops at 32768 characters, one more than allowed, which is just enough for this
        // check to refuse the cell. The column counts from 0 and the row from 1.
        TableBuilder::checkLength(m_text.size(), column, row);
        switch (m_type) {
        case Type::Number:
            // Without a value attribute the cell falls back to its paragraphs. The day stored
            // beside a number is counted in the 1900 system, the default of ImportCell::number.
            if (m_hasValue)
                return ImportCell::number(m_value);
            break;
        case Type::Date:
            // The first ten characters are the day: "2023-03-15T10:30:00" gives 2023-03-15. A
            // value that is no valid date falls back to the paragraphs.
            if (const QDate date = QDate::fromString(m_value.left(10), Qt::ISODate); date.isValid())
                return {ImportCell::Kind::Date, date.toString(Qt::ISODate), date};
            break;
        case Type::Boolean:
            return {ImportCell::Kind::Boolean,
                    m_value == u"true" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                    {}};
        case Type::String:
            // The attribute wins over the paragraphs. It was stored without a bound, so it needs a
            // length check of its own.
            if (m_hasValue) {
                TableBuilder::checkLength(m_value.size(), column, row);
                return text(m_value);
            }
            break;
        case Type::Error: // the error's text ("#DIV/0!")
        case Type::Other: // a time, or a cell of text with no type
            break;
        }
        return text(m_text);
    }

private:
    static ImportCell text(const QString& text)
    {
        // Empty text becomes an Empty cell, which endCell does not pass on to the table.
        return text.isEmpty() ? ImportCell{}
                              : ImportCell{ImportCell::Kind::Text, SpreadsheetText::withLineFeeds(text), {}};
    }

    // Room for characters up to one past the longest text a cell may hold (enough to refuse the cell).
    qint64 room() const { return ImportLimits::CellCharacters + 1 - m_text.size(); }

    void append(QStringView characters)
    {
        // Text past the room left is dropped, which keeps room() from going below zero.
        if (room() > 0)
            m_text += characters.left(qsizetype(room()));
    }

    enum class Type { Number, Date, Boolean, String, Error, Other };

    void takeValue(Type type, QStringView value)
    {
        m_type = type;
        // A null view means no value; an empty one that is not null still counts as a value.
        m_hasValue = !value.isNull();
        m_value = value.toString();
    }

    bool m_covered = false;
    Type m_type = Type::Other;
    QString m_value; // the value attribute of the type
    bool m_hasValue = false;
    QString m_text;
    // Outermost paragraphs begun in this cell.
    int m_paragraphs = 0;
    // Paragraphs now open, one inside another; text is taken while this is above 0.
    int m_inParagraph = 0;
    // Elements now open from the skipped one inwards; 0 when nothing is skipped.
    int m_skipping = 0;
};

// The tables of content.xml in their order; `sheet`, when not negative, is read into a table.
class ContentReader
{
public:
    explicit ContentReader(int sheet) : m_sheet(sheet) {}

    void read(XmlPart& xml)
    {
        int spreadsheetDepth = -1;
        for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
            if (m_inSheet) {
                // Stopping here leaves the names of later tables unread, which OdsReader::read
                // does not need.
                if (takeInSheet(xml, token))
                    return; // the sheet asked for is read
            } else if (token == QXmlStreamReader::StartElement) {
                if (xml.is(OfficeNs, u"spreadsheet")) {
                    // Tables count as sheets just one level below this element, so a table nested
                    // deeper does not shift the sheet indexes.
                    spreadsheetDepth = xml.depth();
                } else if (spreadsheetDepth >= 0 && xml.depth() == spreadsheetDepth + 1 &&
                           xml.is(TableNs, u"table")) {
                    m_names << xml.attribute(TableNs, u"name").toString();
                    // The name was just added, so size() - 1 is this table's index, from 0. It
                    // never equals -1, the index sheetNames passes to collect names alone.
                    m_inSheet = m_names.size() - 1 == m_sheet;
                    m_sheetDepth = xml.depth();
                }
            }
        }
    }

    const QStringList& names() const { return m_names; }
    ImportTable take() { return m_table.take(); }

private:
    // Takes a token of the sheet being read; true at its end.
    bool takeInSheet(const XmlPart& xml, QXmlStreamReader::TokenType token)
    {
        // While a cell is open its tokens bypass the row handling, so rows of a table nested in it
        // are not taken for rows of the sheet. The cell's own end is known by its depth, which
        // must be the same at start and end.
        if (m_inCell) {
            if (token == QXmlStreamReader::EndElement && xml.depth() == m_cellDepth)
                endCell();
            else
                m_cell.take(xml, token);
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (xml.is(TableNs, u"table-row"))
                startRow(xml);
            else if (xml.is(TableNs, u"table-cell") || xml.is(TableNs, u"covered-table-cell"))
                startCell(xml);
        } else if (token == QXmlStreamReader::EndElement) {
            // Row groups and similar wrappers also end here, but deeper than the table itself, so
            // they do not end the sheet.
            if (xml.is(TableNs, u"table-row"))
                endRow();
            else if (xml.depth() == m_sheetDepth)
                return true;
        }
        return false;
    }

    void startRow(const XmlPart& xml)
    {
        // Kept until endRow, which hands the finished row over once with its count. The number
        // given to the table is that of the first copy, from 1.
        m_rowRepeats = repeats(xml.attribute(TableNs, u"number-rows-repeated"));
        m_column = 0;
        m_table.startRow(m_row + 1);
    }

    void endRow()
    {
        // Blank rows may run past the sheet's end, as filler at the bottom can; a row that holds
        // something may not. Ten copies after 1048570 rows would end at 1048580 and are refused.
        if (!m_table.rowIsBlank() && m_row + m_rowRepeats > ImportLimits::SheetRows)
            ImportRefusal::refuseCellPlace(
                CellName::of(0, std::min(m_row + m_rowRepeats, ImportLimits::SheetRows + 1)));
        m_table.endRow(m_rowRepeats);
        // Blank rows move the count as well: after row 1 and three blank ones, the next row is
        // numbered 5.
        m_row += m_rowRepeats;
    }

    void startCell(const XmlPart& xml)
    {
        m_cellRepeats = repeats(xml.attribute(TableNs, u"number-columns-repeated"));
        m_cell.start(xml, xml.name() == u"covered-table-cell");
        m_cellDepth = xml.depth();
        m_inCell = true;
    }

    void endCell()
    {
        m_inCell = false;
        ImportCell cell = m_cell.value(m_column, m_row + 1);
        if (cell.kind != ImportCell::Kind::Empty) {
            // Copies stop at the last heading: with 4 headings, a cell in column 2 repeated 1000
            // times is added in columns 2 and 3 alone. Until the headings are known the limit is
            // the sheet's width.
            const qint64 end = std::min(m_column + m_cellRepeats, m_table.columnLimit());
            if (m_column >= ImportLimits::SheetColumns || end > ImportLimits::SheetColumns)
                ImportRefusal::refuseCellPlace(
                    CellName::of(std::min(m_column, ImportLimits::SheetColumns), m_row + 1));
            for (qint64 column = m_column; column < end; ++column)
                m_table.addCell(column, cell);
        }
        // Runs of empty cells may pass the edge without refusal. The cap keeps the column bounded
        // yet still beyond the sheet, so a filled cell after them is refused.
        m_column = std::min(m_column + m_cellRepeats, ImportLimits::SheetColumns + 1);
    }

    const int m_sheet;
    QStringList m_names;
    bool m_inSheet = false;
    int m_sheetDepth = 0;
    TableBuilder m_table;
    qint64 m_row = 0; // the rows before the one being read
    qint64 m_rowRepeats = 1;
    qint64 m_column = 0;
    bool m_inCell = false;
    int m_cellDepth = 0;
    qint64 m_cellRepeats = 1;
    Cell m_cell;
};

} // namespace

namespace OdsReader
{

QStringList sheetNames(const QString& path)
{
    ZipParts zip(path, Kind);
    checkNotEncrypted(zip);
    XmlPart xml(zip, Content);
    ContentReader content(-1);
    content.read(xml);
    return content.names();
}

ImportTable read(const QString& path, int sheet, const ImportProgress& progress)
{
    ZipParts zip(path, Kind);
    checkNotEncrypted(zip);
    // Progress is measured in packed bytes of the content part; the manifest is read without the
    // meter and does not count.
    ReadProgress meter(progress, zip.packedSize(Content));
    XmlPart xml(zip, Content, &meter);
    ContentReader content(sheet);
    content.read(xml);
    // Checked after reading, when a sheet that was found is the last name in the list. If none was
    // found, the list holds the whole file's names and is too short for the index.
    if (sheet < 0 || sheet >= content.names().size())
        ImportRefusal::refuseNoSheet(sheet);
    // The part is often left before its end, so this brings the progress up to the total. The
    // caller can still cancel here.
    meter.finish();
    return content.take();
}

} // namespace OdsReader
