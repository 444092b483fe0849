/*
 * Shows one category's language prefixes with their last numbers in a grid and saves the changed
 * lines. Loading a category empties the table of loaded numbers, and showing a line records its
 * number there under the grid row. Saving then compares the typed number with the recorded one and
 * passes both to the UPDATE, which refuses a row changed meanwhile. The category prefix in text(1)
 * comes first from the category and then from the stored lines, and goes into inserted lines.
 */
#include "PREFIXDET.h"

#include "BlankText.h"
#include "Messages.h"
#include "PrefixData.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "fields/ColumnBounds.h"
#include "lists/CategoryLists.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{

constexpr int PrefixColumn = 1;
constexpr int LastNumberColumn = 2;

} // namespace

PREFIXDET::PREFIXDET(QWidget* parent)
    : CategoryGridForm(3, PrefixData::Table, &CategoryLists::writePrefixList, parent)
{
    setObjectName(QStringLiteral("PREFIXDET"));
    setWindowTitle(QStringLiteral("Media Code Prefixes . . ."));
    // The window fills this box itself, so it takes neither typing nor focus; insertLine still
    // reads its text.
    QLineEdit* categoryPrefix = addTextBox(1, frame(0), QStringLiteral("Media Category"), 4);
    categoryPrefix->setReadOnly(true);
    categoryPrefix->setEnabled(false);
    categoryPrefix->setFocusPolicy(Qt::NoFocus);
    headerLayout()->addWidget(new QLabel(QStringLiteral("Category Prefix"), frame(0)), 1, 0);
    headerLayout()->addWidget(categoryPrefix, 1, 1);

    spread->setColumnFormat(PrefixColumn, SpreadCellFormat::edit(2, true));
    spread->setColumnFormat(LastNumberColumn,
                            savedInto(SpreadCellFormat::number(0, 0, 99999999),
                                      {{PrefixData::Table.table, QStringLiteral("FLASTNO")}}));
    const struct {
        int col;
        const char* heading;
        double width;
        const char* widest; // the widest value the cells hold by design
    } columns[] = {{1, "Lang. Prefix", 8.75, "WW"},
                   {2, "Last No.", 11.12, "99999999"},
                   {3, "", 1.75, ""},
                   {4, "", 0.57, ""}};
    for (const auto& c : columns) {
        spread->setText(c.col, 0, QString::fromLatin1(c.heading));
        spread->setColWidthChars(c.col, c.width);
        spread->setColWidestText(c.col, QString::fromLatin1(c.widest));
    }
}

// The recorded numbers belong to the rows of the category shown before. They go before the new
// rows are read, or a row of the new category could be compared with an old number.
Recordset PREFIXDET::loadLines(const QString& category)
{
    m_loadedLastNumbers.clear();
    return PrefixData::prefixes(*DbConnection, category);
}

void PREFIXDET::categoryFound(const Recordset& category)
{
    text(1)->setText(category.text(QStringLiteral("FPREFIX")));
}

// The stored category prefix stands from here on, whatever MASCAT says now.
void PREFIXDET::firstLineLoaded(const Recordset& line)
{
    text(1)->setText(line.text(QStringLiteral("FCATPREFIX")));
}

// The number is recorded exactly as the cell shows it, as a whole number, so an untouched cell
// later compares equal in updateLine.
void PREFIXDET::showLine(int row, const Recordset& line)
{
    const qint64 lastNumber = qRound64(line.number(QStringLiteral("FLASTNO")));
    m_loadedLastNumbers.insert(row, lastNumber);
    spread->setText(PrefixColumn, row, line.text(QStringLiteral("FPREFIX")));
    spread->setText(LastNumberColumn, row, QString::number(lastNumber));
}

// A cell whose text gives no number counts as 0, as a null FLASTNO does.
qint64 PREFIXDET::lastNumberOf(int row) const
{
    return parseScaledNumber(spread->text(LastNumberColumn, row), 0).value_or(0);
}

void PREFIXDET::insertLine(Transaction& transaction, int row)
{
    PrefixData::insertPrefix(transaction, category(), trimBlanks(text(1)->text()), lineKey(row),
                             lastNumberOf(row));
}

// An unchanged number needs no statement. Otherwise the row must still hold the loaded number:
// loaded 120, typed 130, but 125 stored by now finds no row, so the message is shown and false
// returned, with 125 left standing.
bool PREFIXDET::updateLine(Transaction& transaction, int row)
{
    const qint64 loaded = m_loadedLastNumbers.value(row);
    const qint64 typed = lastNumberOf(row);
    if (typed == loaded)
        return true;
    if (PrefixData::updateLastNumber(transaction, category(), lineKey(row), loaded, typed))
        return true;
    Messages::show(QStringLiteral("The last number of prefix %1 has been changed at another workstation. "
                                  "Take the category again before changing it.")
                       .arg(lineKey(row)),
                   QStringLiteral("Message"), Messages::Icon::Exclamation);
    return false;
}

QString PREFIXDET::columnPrompt(int col) const
{
    switch (col) {
    case PrefixColumn:
        return QStringLiteral("Enter Language Prefix, maximum length 2");
    case LastNumberColumn:
        return QStringLiteral("Enter Last No.");
    default:
        return QString();
    }
}

QString PREFIXDET::keyColumnPrompt(KeyPrompt) const
{
    return columnPrompt(PrefixColumn);
}

// The list takes its codes from FPREFIX of MASLANG, not from the language code. This grid has no
// cell for the language's name, so 0 stands where RENTDET gives its name column.
std::optional<GridLookup> PREFIXDET::keyColumnLookup() const
{
    return GridLookup{LookupRequest{QStringLiteral("MASLANG"),
                                    {QStringLiteral("FPREFIX"), QStringLiteral("FPREFIX")},
                                    {QStringLiteral("FPREFIX"), QStringLiteral("FDESC")},
                                    {}},
                      0};
}
