/*
 * Turns the queued members into a text document with a single table of labels. The path runs from
 * statement() and params() through members(), which loads the whole range into memory, to
 * document(), which places the lines from labelLines() into cells, and write() saves the result.
 * The static steps need no database, so layout and label text depend only on the members passed
 * in.
 */
#include "AddressLabelDocument.h"

#include "BlankText.h"
#include "Connection.h"
#include "OdfTextDocument.h"

namespace
{

using Odf = OdfTextDocument;

// Three labels of 2.2 inches and two gaps of 0.2 make a table 7.0 inches wide. The five column
// widths in document() are listed by hand, so a change here must be made there too.
constexpr int LabelsPerRow = 3;
constexpr double LabelWidth = Odf::inches(2.2);
constexpr double GapWidth = Odf::inches(0.2);
constexpr double LabelHeight = Odf::inches(1.4);
constexpr double SpacerHeight = Odf::inches(0.2);
constexpr double FontSize = 10.0;

// A label row: the gap cells between labels have no top or bottom line.
Odf::Row labelRow()
{
    Odf::Row row{LabelHeight, {}};
    // Three labels give five cells: the even ones, 0, 2 and 4, are labels and the odd ones, 1 and
    // 3, are gaps.
    for (int column = 0; column < 2 * LabelsPerRow - 1; ++column)
        row.cells.append({{}, column % 2 ? unsigned(Odf::Left | Odf::Right) : unsigned(Odf::AllSides)});
    return row;
}

// The row between two label rows: its cells under the labels have no left or right line.
Odf::Row spacerRow()
{
    Odf::Row row{SpacerHeight, {}};
    for (int column = 0; column < 2 * LabelsPerRow - 1; ++column)
        row.cells.append({{}, column % 2 ? unsigned(Odf::AllSides) : unsigned(Odf::Top | Odf::Bottom)});
    return row;
}

bool holdsText(const QString& value)
{
    return !trimBlanks(value).isEmpty();
}

} // namespace

AddressLabelDocument::AddressLabelDocument(Connection& connection, QString fromPosition, QString toPosition)
    : m_connection(connection), m_from(std::move(fromPosition)), m_to(std::move(toPosition))
{
}

QString AddressLabelDocument::statement() const
{
    const Dialect& d = m_connection.dialect();
    // Trailing blanks do not count towards the length, so "7 " is left out while "12" stays. The
    // COALESCE drops null and empty positions.
    return QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FADDR1, FADDR2, FADDR3, FADDR4, FADDR5, FMOBILE "
                          "FROM MASCUST WHERE %1 AND COALESCE(FPRINTADD, '') <> '' "
                          "AND LENGTH(RTRIM(FPRINTADD)) > 1 ORDER BY %2, %3")
        .arg(d.textBetween(QStringLiteral("FPRINTADD")), d.textOrderKey(QStringLiteral("FPRINTADD")),
             d.textOrderKey(QStringLiteral("FCUSTCODE")));
}

QVariantList AddressLabelDocument::params() const
{
    return {m_from, m_to};
}

QList<AddressLabelDocument::Member> AddressLabelDocument::members() const
{
    QList<Member> members;
    RowStream rows = m_connection.stream(statement(), params());
    while (rows.next())
        members.append({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5),
                        rows.text(7)});
    return members;
}

QStringList AddressLabelDocument::labelLines(const Member& member)
{
    QStringList lines{QStringLiteral("Membership No.: ") + member.code, member.name, member.address1};
    for (const QString& line : {member.address2, member.address3, member.address4})
        if (holdsText(line))
            lines << line;
    if (holdsText(member.mobile))
        lines << QStringLiteral("Ph.: ") + member.mobile;
    return lines;
}

// Labels fill a row from the left; after every third label a spacer row and the next label row follow,
// so three labels exactly end with the spacer and an empty label row.
OdfTextDocument AddressLabelDocument::document(const QList<Member>& members)
{
    Odf::Table table;
    table.columnWidths = {LabelWidth, GapWidth, LabelWidth, GapWidth, LabelWidth};
    table.fontSize = FontSize;
    table.rows.append(labelRow());
    for (qsizetype i = 0; i < members.size(); ++i) {
        const int place = int(i % LabelsPerRow);
        // The last row is always a label row here, because a spacer is never appended without one
        // after it. Label cells lie two apart: member 4, counting from 0, has place 1 and goes
        // into cell 2 of the second label row.
        table.rows.last().cells[2 * place].paragraphs = labelLines(members.at(i));
        if (place == LabelsPerRow - 1) {
            table.rows.append(spacerRow());
            table.rows.append(labelRow());
        }
    }
    Odf document;
    document.setPageLayout(
        {210.0, 297.0, Odf::inches(0.8), Odf::inches(0.5), Odf::inches(0.7), Odf::inches(0.7)});
    document.addTable(std::move(table));
    return document;
}

bool AddressLabelDocument::write(const QString& path) const
{
    const QList<Member> queued = members();
    // Checked before the document is built, which would otherwise be saved with one row of empty
    // labels.
    if (queued.isEmpty())
        return false;
    document(queued).save(path);
    return true;
}
