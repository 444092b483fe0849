/*
 * Turns one sheet of an .xlsx archive into an ImportTable. Both entry points follow the
 * relationships from the package to the workbook part, which yields the sheets in order, the date
 * system and the names of the styles and shared text parts. Reading a sheet loads the styles and
 * shared texts whole first, because cells refer to both by index, and only then streams the
 * sheet's cells. A refusal does not return to its caller, so the code after a check relies on what
 * was checked.
 */
#include "XlsxReader.h"

#include "CellName.h"
#include "ImportLimits.h"
#include "ImportRefusal.h"
#include "ReadProgress.h"
#include "SpreadsheetDate.h"
#include "SpreadsheetText.h"
#include "TableBuilder.h"
#include "XlsxStyles.h"
#include "XmlPart.h"
#include "ZipParts.h"

#include <QDir>
#include <QHash>

using ImportRefusal::refuse;

namespace
{

const QString Kind = QStringLiteral("an .xlsx workbook");

// A relationship's target as the name of the part, from the part that holds the relationship.
QString resolve(const QString& fromPart, QStringView target)
{
    // A leading slash means the target counts from the archive's root. Entry names carry no such
    // slash, so "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1).toString());
    // Otherwise the target counts from the folder of the part: "worksheets/sheet1.xml" in
    // "xl/workbook.xml" gives "xl/worksheets/sheet1.xml", and cleanPath folds any "..". For a part
    // at the root the slash is -1, which leaves an empty folder.
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(fromPart.left(slash + 1) + target.toString());
}

// The relationships of a part ("xl/_rels/workbook.xml.rels" for "xl/workbook.xml"), by type (the last
// word of its URI: "worksheet", "styles") and id. A part without relationships has none.
struct Relationships {
    QHash<QString, QString> targetById;
    QHash<QString, QString> targetByType; // the first of each type

    // An empty part name asks for the relationships of the package itself: the slash is then -1
    // and the name comes out as "_rels/.rels".
    Relationships(ZipParts& zip, const QString& part)
    {
        const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
        const QString rels =
            part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
        if (!zip.contains(rels))
            return;
        XmlPart xml(zip, rels);
        for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
            // An external target lies outside the archive, so it must not be resolved to a part
            // name.
            if (token != QXmlStreamReader::StartElement || xml.name() != u"Relationship" ||
                xml.attribute(u"TargetMode") == u"External")
                continue;
            const QString target = resolve(part, xml.attribute(u"Target"));
            const QStringView type = xml.attribute(u"Type");
            targetById.insert(xml.attribute(u"Id").toString(), target);
            // Comparing only the last word makes a type match whatever URI stands before it; a
            // type without a slash is taken whole, since -1 + 1 is 0.
            const QString typeWord = type.mid(type.lastIndexOf(u'/') + 1).toString();
            if (!targetByType.contains(typeWord))
                targetByType.insert(typeWord, target);
        }
    }
};

// What the workbook part says, gathered before any cell is read. The shared text and style members
// are part names, empty where the workbook has no such relationship.
struct Workbook {
    struct Sheet {
        QString name;
        QString part; // empty where the workbook names a sheet it does not hold
    };
    QList<Sheet> sheets;
    bool date1904 = false;
    QString sharedStrings;
    QString styles;
};

// Takes two steps: the package's relationships name the workbook part, and the workbook's own
// relationships name the sheets, styles and shared texts.
Workbook readWorkbook(ZipParts& zip)
{
    Workbook workbook;
    // Where the package names no workbook, the customary place is tried; if that is missing too,
    // opening the part refuses the file.
    const QString part =
        Relationships(zip, QString())
            .targetByType.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    const Relationships relationships(zip, part);
    workbook.sharedStrings = relationships.targetByType.value(QStringLiteral("sharedStrings"));
    workbook.styles = relationships.targetByType.value(QStringLiteral("styles"));
    XmlPart xml(zip, part);
    for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const QStringView date1904 = xml.attribute(u"date1904");
            // An XML boolean may be written either way. Without the attribute the view is empty
            // and the 1900 system holds.
            workbook.date1904 = date1904 == u"1" || date1904 == u"true";
        } else if (xml.name() == u"sheet") {
            QString id; // r:id, in the relationships' namespace (which differs between the two dialects)
            for (const QXmlStreamAttribute& attribute : xml.xml().attributes()) {
                // The namespace test keeps a plain "id" attribute from being taken for the
                // relationship's id.
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    id = attribute.value().toString();
            }
            // A sheet whose id leads nowhere is still listed, with an empty part, so that
            // positions in this list agree with those of sheetNames().
            workbook.sheets.append({xml.attribute(u"name").toString(), relationships.targetById.value(id)});
        }
    }
    return workbook;
}

// A shared or inline text: the runs of its <t> elements joined, the phonetic guides (<rPh>) left out. A
// text is taken up to one character past the longest a cell may hold, so that the cell is refused by its
// length without the rest being held.
class RichText
{
public:
    // Expects the tokens in document order, as the two flags carry over from one to the next. A
    // text may arrive as several runs of characters, hence the appending.
    void take(const XmlPart& xml, QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                m_phonetic = true;
            else if (xml.name() == u"t" && !m_phonetic)
                m_inText = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                m_phonetic = false;
            else if (xml.name() == u"t")
                m_inText = false;
        } else if (token == QXmlStreamReader::Characters && m_inText) {
            // Holds at most the limit plus one. If the limit were 10 and 8 characters were held,
            // the next run would add at most 3; once 11 are held, left(0) adds nothing.
            m_text += xml.xml().text().left(ImportLimits::CellCharacters + 1 - m_text.size());
        }
    }
    // Hands over the decoded text and empties the buffer, so that one object serves text after
    // text.
    QString take()
    {
        QString text = SpreadsheetText::fromOfficeXml(m_text);
        m_text.clear();
        return text;
    }

private:
    QString m_text;
    bool m_phonetic = false;
    bool m_inText = false;
};

// Gives one entry for each <si>, even an empty one: cells refer to the texts by position, so
// leaving one out would shift all those after it.
QStringList readSharedStrings(XmlPart& xml)
{
    QStringList strings;
    RichText text;
    for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
        if (token == QXmlStreamReader::EndElement && xml.name() == u"si")
            strings.append(text.take());
        else
            text.take(xml, token);
    }
    return strings;
}

// The cells of one sheet, row by row, into the table.
class SheetReader
{
public:
    SheetReader(const Workbook& workbook, const XlsxStyles& styles, const QStringList& sharedStrings)
        : m_date1904(workbook.date1904), m_styles(styles), m_sharedStrings(sharedStrings)
    {
    }

    // Works as a small state machine: tokens before <sheetData> are skipped, those inside a cell
    // go to takeInCell() until endCell() clears m_inCell, and the rest open or close rows and
    // cells. A sheet without <sheetData> adds no rows.
    ImportTable read(XmlPart& xml)
    {
        bool inSheetData = false;
        for (auto token = xml.next(); token != QXmlStreamReader::EndDocument; token = xml.next()) {
            if (!inSheetData) {
                inSheetData = token == QXmlStreamReader::StartElement && xml.name() == u"sheetData";
                continue;
            }
            if (m_inCell) {
                takeInCell(xml, token);
            } else if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"row")
                    startRow(xml);
                else if (xml.name() == u"c")
                    startCell(xml);
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == u"row")
                    m_table.endRow();
                else if (xml.name() == u"sheetData")
                    break; // what follows the cells (merged ranges, page set-up) is not needed
            }
        }
        return m_table.take();
    }

private:
    void startRow(const XmlPart& xml)
    {
        const QStringView number = xml.attribute(u"r");
        bool ok = true;
        // A row without a number follows the one before it: after row 5 comes row 6, and the first
        // is 1 because m_row starts at 0.
        m_row = number.isEmpty() ? m_row + 1 : number.toLongLong(&ok);
        if (!ok || m_row < 1 || m_row > ImportLimits::SheetRows)
            ImportRefusal::refuseCellPlace(QStringLiteral("row ") +
                                           (number.isEmpty() ? QString::number(m_row) : number.toString()));
        // Column numbers start at 0, so a row's first cell without a reference lands there after
        // the increment.
        m_column = -1;
        m_table.startRow(m_row);
    }

    // Settles the cell's column, type and style and resets what the previous cell left, before any
    // of its content arrives.
    void startCell(const XmlPart& xml)
    {
        const QStringView reference = xml.attribute(u"r");
        if (reference.isEmpty()) {
            // A cell without a reference stands right of the one before it: after C3 comes D3.
            ++m_column;
        } else {
            CellName::Reference place;
            if (!CellName::parse(reference, &place) || place.row > ImportLimits::SheetRows)
                ImportRefusal::refuseCellPlace(reference.toString());
            // Only the column is taken from the reference; the row remains the one startRow() set.
            m_column = place.column;
        }
        // Checked after both branches, since counting up can pass the last column just as a
        // reference can.
        if (m_column >= ImportLimits::SheetColumns)
            ImportRefusal::refuseCellPlace(reference.isEmpty() ? CellName::of(m_column, m_row)
                                                               : reference.toString());
        const QStringView type = xml.attribute(u"t");
        // A missing or unknown type falls through to Number.
        m_type = type == u"s"                     ? Type::Shared
                 : type == u"inlineStr"           ? Type::Inline
                 : type == u"str" || type == u"e" ? Type::Text // a formula's text, an error value
                 : type == u"b"                   ? Type::Boolean
                 : type == u"d"                   ? Type::IsoDate
                                                  : Type::Number;
        // A missing attribute converts to 0, which is the first cell format.
        m_style = xml.attribute(u"s").toInt();
        m_value.resize(0); // its room kept for the next cell
        m_inValue = false;
        m_hasFormula = false;
        m_inCell = true;
    }

    // Sorts a cell's content: <v> fills m_value, <f> is only noted, and everything else goes to
    // m_inline, which keeps just what stands in <t>. The formula's own characters are thereby
    // dropped.
    void takeInCell(XmlPart& xml, QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"v")
                m_inValue = true;
            else if (xml.name() == u"f")
                m_hasFormula = true;
            else
                m_inline.take(xml, token);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"v")
                m_inValue = false;
            else if (xml.name() == u"c")
                endCell();
            else
                m_inline.take(xml, token);
        } else if (token == QXmlStreamReader::Characters) {
            if (m_inValue) {
                m_value += xml.xml().text();
                // Checked after each run, so that an overlong value is refused before the rest of
                // it is gathered.
                TableBuilder::checkLength(m_value.size(), m_column, m_row);
            } else {
                m_inline.take(xml, token);
            }
        }
    }

    void endCell()
    {
        m_inCell = false;
        // Taken whatever the cell's type, since text left in m_inline would otherwise run into the
        // next inline cell.
        const QString inlineText = m_inline.take();
        ImportCell cell;
        switch (m_type) {
        case Type::Shared: {
            bool ok = false;
            // The index counts from 0. An empty value fails the conversion and is refused like an
            // index past the end.
            const qsizetype index = QStringView(m_value).trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= m_sharedStrings.size())
                refuse(QStringLiteral("The file is damaged: its cell %1 refers to a text the file does not "
                                      "hold.")
                           .arg(CellName::of(m_column, m_row)));
            cell = text(m_sharedStrings.at(index));
            break;
        }
        case Type::Inline:
            cell = text(inlineText);
            break;
        case Type::Text:
            cell = text(SpreadsheetText::fromOfficeXml(m_value));
            break;
        case Type::Boolean: {
            const QStringView value = QStringView(m_value).trimmed();
            // Without a value the cell stays empty; any value other than "1" or "true" counts as
            // FALSE.
            if (!value.isEmpty()) {
                const bool isTrue = value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
                cell = {
                    ImportCell::Kind::Boolean, isTrue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
            }
            break;
        }
        case Type::IsoDate: {
            const QString value = m_value.trimmed();
            // The first ten characters are the day: "2024-03-01T12:00:00" gives 2024-03-01 and the
            // time is dropped. What does not parse as a date is kept as text.
            const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
            cell = date.isValid() ? ImportCell{ImportCell::Kind::Date, date.toString(Qt::ISODate), date}
                                  : text(value);
            break;
        }
        case Type::Number:
            cell = number(m_value.trimmed());
            break;
        }
        m_table.addCell(m_column, std::move(cell));
    }

    // The common end of the text types: the length is checked here, and an empty text becomes an
    // empty cell rather than a Text one.
    ImportCell text(const QString& text) const
    {
        TableBuilder::checkLength(text.size(), m_column, m_row);
        return text.isEmpty() ? ImportCell{} : ImportCell{ImportCell::Kind::Text, text, {}};
    }

    ImportCell number(const QString& value) const
    {
        if (value.isEmpty()) {
            // A formula without a stored value is refused, since an empty cell would silently lose
            // its result. A cell that has only a style is plainly empty.
            if (m_hasFormula)
                refuse(
                    QStringLiteral("The file's cell %1 holds a formula whose value the file does not store; "
                                   "open the file in a spreadsheet program, save it and import it again.")
                        .arg(CellName::of(m_column, m_row)));
            return {};
        }
        // A date is stored as a count of days: 45292 in the 1900 system is 2024-01-01. A value
        // that gives no valid date falls through and is read as a number.
        if (m_styles.isDate(m_style)) {
            bool ok = false;
            const QDate date = SpreadsheetDate::fromSerial(value.toDouble(&ok), m_date1904);
            if (ok && date.isValid())
                return {ImportCell::Kind::Date, date.toString(Qt::ISODate), date};
        }
        return ImportCell::number(value, m_date1904);
    }

    const bool m_date1904;
    // Held by reference, as are the shared texts, so both must outlive the reader; read() declares
    // them before creating it.
    const XlsxStyles& m_styles;
    const QStringList& m_sharedStrings;
    TableBuilder m_table;
    // Counts from 1, with 0 before the first row, whereas m_column counts from 0, with -1 before a
    // row's first cell.
    qint64 m_row = 0;
    qint64 m_column = -1;
    // the cell being read
    bool m_inCell = false;
    enum class Type { Number, Shared, Inline, Text, Boolean, IsoDate };
    Type m_type = Type::Number;
    int m_style = 0;
    QString m_value;
    bool m_inValue = false;
    bool m_hasFormula = false;
    RichText m_inline;
};

} // namespace

namespace XlsxReader
{

// A name's position in the result is the `sheet` index that read() expects.
QStringList sheetNames(const QString& path)
{
    ZipParts zip(path, Kind);
    QStringList names;
    // Looping over a member of the returned workbook keeps the whole temporary alive until the
    // loop ends.
    for (const Workbook::Sheet& sheet : readWorkbook(zip).sheets)
        names << sheet.name;
    return names;
}

ImportTable read(const QString& path, int sheet, const ImportProgress& progress)
{
    ZipParts zip(path, Kind);
    const Workbook workbook = readWorkbook(zip);
    if (sheet < 0 || sheet >= workbook.sheets.size())
        ImportRefusal::refuseNoSheet(sheet);
    const QString& sheetPart = workbook.sheets.at(sheet).part;
    if (sheetPart.isEmpty())
        refuse(QStringLiteral("The file is damaged: it names the sheet \"%1\" but does not hold it.")
                   .arg(workbook.sheets.at(sheet).name));

    // Progress is measured in packed bytes, of which a part the archive lacks counts 0. The
    // workbook part is not included, being read before the meter exists.
    ReadProgress meter(progress, zip.packedSize(workbook.sharedStrings) + zip.packedSize(workbook.styles) +
                                     zip.packedSize(sheetPart));
    XlsxStyles styles;
    // Styles are optional: without them no format counts as a date, and numbers stay numbers.
    if (!workbook.styles.isEmpty() && zip.contains(workbook.styles)) {
        XmlPart xml(zip, workbook.styles, &meter);
        styles.read(xml);
    }
    QStringList sharedStrings;
    // Without this part the list stays empty, and a cell that refers to a shared text is refused.
    if (!workbook.sharedStrings.isEmpty() && zip.contains(workbook.sharedStrings)) {
        XmlPart xml(zip, workbook.sharedStrings, &meter);
        sharedStrings = readSharedStrings(xml);
    }
    XmlPart xml(zip, sheetPart, &meter);
    ImportTable table = SheetReader(workbook, styles, sharedStrings).read(xml);
    // The sheet is read only as far as the end of its cells, so the bytes counted may fall short
    // of the total.
    meter.finish();
    return table;
}

} // namespace XlsxReader
