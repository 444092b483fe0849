/*
 * Builds an ImportTable from rows handed over in order: startRow, then addCell from left to right,
 * then endRow. The first row with a cell fixes the headings and so the width, which from then on
 * limits what addCell keeps.
 */
#include "TableBuilder.h"

#include "CellName.h"
#include "ImportLimits.h"
#include "ImportRefusal.h"

using ImportRefusal::refuse;

void TableBuilder::startRow(qint64 sourceRow)
{
    m_sourceRow = sourceRow;
    m_cells.clear();
}

void TableBuilder::addCell(qint64 column, ImportCell cell)
{
    if (cell.kind == ImportCell::Kind::Empty || column >= columnLimit())
        return;
    // Columns must strictly rise, because endRow takes the last cell's column as the width of the
    // headings.
    if (!m_cells.isEmpty() && column <= m_cells.last().first)
        refuse(QStringLiteral("The file is damaged: its cell %1 is given twice or out of its order.")
                   .arg(CellName::of(column, m_sourceRow)));
    m_cells.append({column, std::move(cell)});
}

qint64 TableBuilder::columnLimit() const
{
    return m_headed ? m_table.headings.size() : ImportLimits::SheetColumns;
}

void TableBuilder::endRow(qint64 repeated)
{
    if (m_cells.isEmpty() || repeated < 1)
        return;
    qint64 sourceRow = m_sourceRow;
    if (!m_headed) {
        m_headed = true;
        // Headings in columns 0 and 3 give a width of 4, with two empty headings between them.
        m_table.headings.resize(m_cells.last().first + 1);
        for (const auto& [column, cell] : std::as_const(m_cells))
            m_table.headings[column] = cell.text;
        m_cellsHeld = m_table.headings.size();
        // A heading row repeated three times gives the headings once and two rows of data,
        // numbered from the row below.
        ++sourceRow;
        --repeated;
    }
    if (repeated == 0)
        return;

    const qint64 width = m_table.headings.size();
    // Checked before the row is built and copied, so a large repeat count is refused before it
    // takes memory.
    if (m_cellsHeld + width * repeated > ImportLimits::TableCells)
        refuse(QStringLiteral("The file is too large to import: its rows hold more than %1 cells under "
                              "their headings.")
                   .arg(ImportLimits::TableCells));
    m_cellsHeld += width * repeated;
    ImportRow row;
    // Columns without a cell stay Empty; addCell let none past this width.
    row.cells.resize(width);
    for (auto& [column, cell] : m_cells)
        row.cells[column] = std::move(cell);
    for (qint64 i = 0; i < repeated; ++i) { // the copies share one list of cells
        row.sourceRow = int(sourceRow + i);
        m_table.rows.append(row);
    }
}

void TableBuilder::checkLength(qsizetype length, qint64 column, qint64 row)
{
    if (length > ImportLimits::CellCharacters)
        refuse(QStringLiteral("Cell %1 holds more than %2 characters, more than a spreadsheet cell holds; "
                              "the file is not read.")
                   .arg(CellName::of(column, row))
                   .arg(ImportLimits::CellCharacters));
}
