/*
 * Runs one joined query over members and their categories and streams the result straight into a
 * workbook, one sheet row per member. The criteria decide the shape of the work: statement() and
 * params() must agree on the placeholders, and write() must know whether the category column was
 * selected. In the unfiltered form, write() relies on the ordering by member code to fold a
 * member's consecutive rows into one. The title block is fitted to the header limit last, just
 * before saving.
 */
#include "MemberListSheet.h"

#include "Connection.h"
#include "SpreadsheetExport.h"
#include "SpreadsheetFile.h"

#include <QSet>

#include <optional>
#include <stdexcept>

namespace
{

// Positions in the SELECT list of statement(), so the order must match MemberColumns. CatCode
// exists only when allMembers is set and must not be read otherwise.
enum Field { CustCode, CustName, Addr1, Addr2, Addr3, Addr4, Mobile, CatCode };

// Spreadsheet columns count from 1, and the names follow the order from left to right.
enum SheetColumn { SerialColumn = 1, CodeColumn, NameColumn, AddressColumn, MobileColumn, TypeColumn };

using Align = SpreadsheetFile::Align;

struct ColumnLayout {
    SheetColumn column;
    SpreadsheetFile::Column layout;
    const char* heading;
};

const ColumnLayout Columns[] = {
    {SerialColumn, {7, Align::Centre, false}, "Sl.No."},
    {CodeColumn, {10, Align::Centre, true}, "Cust. Code"},
    {NameColumn, {30, Align::Left, false}, "Customer Name"},
    {AddressColumn, {50, Align::Left, false}, "Address"},
    {MobileColumn, {30, Align::Left, true}, "Mobile"},
    {TypeColumn, {15, Align::Left, false}, "Type"},
};

const QString MemberColumns = QStringLiteral(
    "MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASCUST.FADDR1, MASCUST.FADDR2, MASCUST.FADDR3, MASCUST.FADDR4, "
    "MASCUST.FMOBILE");

QString title(const QString& description)
{
    return QStringLiteral("Customer Details (") + description + QLatin1Char(')');
}

// The page set-up with the shop's title block. A header longer than the spreadsheet keeps would be
// dropped whole, so the block is shortened instead: the category's description first, then the address
// (its second line from the end, then its first), then the shop's name.
SpreadsheetFile::PageSetup pageSetup(std::optional<SpreadsheetExport::ShopLines> shop, QString description)
{
    // Captures by reference, so each call builds from the texts as they have been shortened so
    // far.
    const auto build = [&shop, &description] {
        std::optional<QString> block;
        if (shop)
            block = SpreadsheetExport::titleBlock(*shop, QString(), title(description));
        SpreadsheetFile::PageSetup setup = SpreadsheetExport::pageSetup(block);
        setup.centerFooter = QStringLiteral("&P of &N");
        setup.titleRows = 1;
        return setup;
    };
    SpreadsheetFile::PageSetup setup = build();
    // The whole header string is measured again after each cut, since the limit applies to all of
    // it and not to one part. Without shop lines there is nothing to shorten and the first set-up
    // stands.
    while (shop && SpreadsheetFile::headerString(setup).size() > SpreadsheetFile::HeaderFooterLimit) {
        QString* next = nullptr;
        for (QString* part : {&description, &shop->address2, &shop->address1, &shop->name}) {
            if (!part->isEmpty()) {
                next = part;
                break;
            }
        }
        // With all four texts empty no cut is left to make; leaving here keeps the loop from
        // running forever.
        if (!next)
            break;
        next->chop(1);
        setup = build();
    }
    return setup;
}

} // namespace

MemberListSheet::MemberListSheet(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString MemberListSheet::statement() const
{
    const Dialect& dialect = m_connection.dialect();
    // The plain code after the folded key separates codes that fold alike, so the rows of one
    // member stay together, as the grouping in write() needs.
    const QString memberOrder =
        dialect.textOrderKey(QStringLiteral("MASCUST.FCUSTCODE")) + QStringLiteral(", MASCUST.FCUSTCODE");
    const QString inRange = dialect.textBetween(QStringLiteral("MASCUST.FCUSTCODE"));
    if (!m_criteria.allMembers)
        return QStringLiteral("SELECT ") + MemberColumns +
               QStringLiteral(" FROM MASCUST JOIN MEMTYPE ON MEMTYPE.FCUSTCODE = MASCUST.FCUSTCODE "
                              "WHERE MEMTYPE.FCATCODE = ? AND ") +
               inRange + QStringLiteral(" ORDER BY ") + memberOrder;
    // One row per member and category (one with a null category for a member without any), so that the
    // categories are gathered while the rows are read.
    return QStringLiteral("SELECT ") + MemberColumns +
           QStringLiteral(", MEMTYPE.FCATCODE FROM MASCUST LEFT JOIN MEMTYPE ON MEMTYPE.FCUSTCODE = "
                          "MASCUST.FCUSTCODE WHERE ") +
           inRange + QStringLiteral(" ORDER BY ") + memberOrder + QStringLiteral(", ") +
           dialect.textOrderKey(QStringLiteral("MEMTYPE.FCATCODE"));
}

QVariantList MemberListSheet::params() const
{
    // Values are bound by position: the category's placeholder comes before the range in the
    // filtered statement and is absent from the other.
    QVariantList params;
    if (!m_criteria.allMembers)
        params << m_criteria.category;
    params << m_criteria.fromMember << m_criteria.toMember;
    return params;
}

QString MemberListSheet::categoryDescription() const
{
    const Recordset category = m_connection.query(
        QStringLiteral("SELECT FCATDESC FROM MASCAT WHERE FCATCODE = ?"), {m_criteria.category});
    if (category.isEmpty())
        return QString();
    const QVariant description = category.value(QStringLiteral("FCATDESC"));
    return description.isNull() ? QString() : description.toString();
}

bool MemberListSheet::write(const QString& path, const Progress& progress) const
{
    const QString description = categoryDescription();
    RowStream rows = m_connection.stream(statement(), params());
    // The first row is fetched before the sheet is created, so an empty result ends here without a
    // workbook. From here on the stream stands on a row not yet written.
    if (!rows.next())
        return false;

    SpreadsheetFile sheet(path);
    for (const ColumnLayout& column : Columns) {
        if (column.column == TypeColumn && !m_criteria.allMembers)
            continue;
        sheet.setColumn(column.column, column.layout);
        sheet.writeText(1, column.column, QString::fromLatin1(column.heading), true);
    }

    // Row 1 holds the headings, so members start at row 2 and the serial is the row less one: row
    // 2 gets 1, row 3 gets 2.
    int sheetRow = 2;
    bool more = true;
    while (more) {
        // Kept as a copy, because the stream moves on below while the code is still needed for
        // comparison.
        const QString code = rows.text(CustCode);
        if (progress)
            progress(code);
        sheet.writeNumber(sheetRow, SerialColumn, sheetRow - 1);
        sheet.writeText(sheetRow, CodeColumn, code);
        sheet.writeText(sheetRow, NameColumn, rows.text(CustName));
        sheet.writeText(
            sheetRow, AddressColumn,
            QStringList{rows.text(Addr1), rows.text(Addr2), rows.text(Addr3), rows.text(Addr4)}.join(
                QLatin1Char(' ')));
        sheet.writeText(sheetRow, MobileColumn, rows.text(Mobile));
        if (m_criteria.allMembers) {
            QString types;
            QSet<QString> seen;
            // Enters on the member's first row and leaves on the first row of the next member, or
            // at the end, so the outer loop must not advance again. Rows with D, D and V give
            // "D*V*"; a single row with a null category gives an empty text.
            do {
                if (!rows.isNull(CatCode)) {
                    const QString category = rows.text(CatCode);
                    if (!seen.contains(category)) {
                        seen.insert(category);
                        types += category + QLatin1Char('*');
                    }
                }
                more = rows.next();
            } while (more && rows.text(CustCode) == code);
            sheet.writeText(sheetRow, TypeColumn, types);
        } else {
            more = rows.next();
        }
        ++sheetRow;
    }

    sheet.setPageSetup(pageSetup(SpreadsheetExport::shopLines(m_connection), description));
    QString error;
    // A failed save is turned into an exception, since false already means that no member matched.
    if (!sheet.save(&error))
        throw std::runtime_error(error.toStdString());
    return true;
}
