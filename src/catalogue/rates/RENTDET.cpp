/*
 * Shows one category's rent per day for each language in a grid and saves the lines through
 * RentRatesData. Loading reads the rates with their language names, and showLine spreads a row
 * over the code, name and rent columns. Saving takes the code from the line's key and the rent
 * from its cell; the name is display only and is not written. No loaded rent is kept, so an update
 * replaces whatever the row holds.
 */
#include "RENTDET.h"

#include "ProgramState.h"
#include "RentRatesData.h"
#include "SpreadGrid.h"
#include "fields/ColumnBounds.h"
#include "lists/CategoryLists.h"

namespace
{

constexpr int LanguageColumn = 1;
constexpr int NameColumn = 2;
constexpr int RentColumn = 3;

} // namespace

RENTDET::RENTDET(QWidget* parent)
    : CategoryGridForm(4, RentRatesData::Table, &CategoryLists::writeRentList, parent)
{
    setObjectName(QStringLiteral("RENTDET"));
    setWindowTitle(QStringLiteral("Rental Details . . ."));
    spread->setColumnFormat(LanguageColumn, SpreadCellFormat::edit(4, true));
    spread->setColumnFormat(NameColumn, SpreadCellFormat::display());
    // A rent of at most twelve digits before the point, and no larger than FRENT stores.
    SpreadCellFormat rent = savedInto(SpreadCellFormat::amount(2, 0, 999999999999.99),
                                      {{RentRatesData::Table.table, QStringLiteral("FRENT")}});
    rent.fixedDecimals = true; // a rent shows both its decimals
    spread->setColumnFormat(RentColumn, rent);
    // The table follows the rent format because its third row uses rent.maximum: the width is
    // measured on the largest rent the column accepts after savedInto, not on the literal
    // twelve-digit limit.
    const struct {
        int col;
        const char* heading;
        double width;
        QString widest; // the widest value the cells hold; texts keep the designed width
    } columns[] = {{1, "Language Code", 10.37, QStringLiteral("WWWW")},
                   {2, "Language", 39.1, QString()},
                   {3, "Rent / Day", 11.12, formatScaledNumber(rent.maximum, rent.decimals)},
                   {4, "", 1.75, QString()},
                   {5, "", 0.57, QString()}};
    for (const auto& c : columns) {
        spread->setText(c.col, 0, QString::fromLatin1(c.heading));
        spread->setColWidthChars(c.col, c.width);
        spread->setColWidestText(c.col, c.widest);
    }
}

Recordset RENTDET::loadLines(const QString& category)
{
    return RentRatesData::rates(*DbConnection, category);
}

// The name is empty in the query when MASLANG lacks the code; the line is shown all the same, so
// its rent can still be changed.
void RENTDET::showLine(int row, const Recordset& line)
{
    spread->setText(LanguageColumn, row, line.text(QStringLiteral("FLANGCODE")));
    spread->setText(NameColumn, row, line.text(QStringLiteral("FLANGDESC")));
    spread->setText(RentColumn, row, line.money(QStringLiteral("FRENT")).toString());
}

// The cell's text is the sole source of the rent to save, for inserted and updated lines alike.
Money RENTDET::rentOf(int row) const
{
    return Money::fromVariant(spread->text(RentColumn, row));
}

void RENTDET::insertLine(Transaction& transaction, int row)
{
    RentRatesData::insertRate(transaction, category(), lineKey(row), rentOf(row));
}

// Unlike PREFIXDET, this does not compare the rent with the one loaded: the last save wins. It
// returns true without regard to how many rows the statement changed.
bool RENTDET::updateLine(Transaction& transaction, int row)
{
    RentRatesData::updateRate(transaction, category(), lineKey(row), rentOf(row));
    return true;
}

QString RENTDET::columnPrompt(int col) const
{
    switch (col) {
    case LanguageColumn:
        return QStringLiteral("Enter Language Code, maximum length 4");
    case NameColumn:
        return QStringLiteral("Enter Language");
    case RentColumn:
        return QStringLiteral("Enter Rent / Day");
    default:
        return QString();
    }
}

// The prompt for moving down onto the last line differs from the usual one just by its missing
// comma.
QString RENTDET::keyColumnPrompt(KeyPrompt place) const
{
    if (place == KeyPrompt::MovedDownOntoLastLine)
        return QStringLiteral("Enter Language Code maximum length 4");
    return columnPrompt(LanguageColumn);
}

// The list offers the language codes of MASLANG with their names; NameColumn is the grid column
// that belongs to the name.
std::optional<GridLookup> RENTDET::keyColumnLookup() const
{
    return GridLookup{LookupRequest::of(QStringLiteral("MASLANG"), QStringLiteral("FLANGCODE"),
                                        QStringLiteral("FLANGDESC")),
                      NameColumn};
}
