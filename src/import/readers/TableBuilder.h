#pragma once

#include "ImportTable.h"

#include <QList>

#include <utility>

// The table of a sheet or CSV file put together row by row as a reader meets its cells. The first row
// that holds anything gives the headings, and the table is as wide as its last heading: a cell to the right
// of it has no heading to be imported under and is passed over. Each row below holds one cell for each
// heading (cells.size() == headings.size()); rows with nothing under the headings are left out. A table
// of more than ImportLimits::TableCells cells is refused before it is held.
class TableBuilder
{
public:
    void startRow(qint64 sourceRow);
    // A cell of the row, left to right; empty cells need not be given.
    void addCell(qint64 column, ImportCell cell);
    // Ends the row; a row the file gives `repeated` times over (.ods) counts as that many rows.
    void endRow(qint64 repeated = 1);

    // Whether the row holds nothing under the headings so far.
    bool rowIsBlank() const { return m_cells.isEmpty(); }
    // The columns a cell may still lie in to be kept: the headings' once they are known.
    qint64 columnLimit() const;

    ImportTable take() { return std::move(m_table); }

    // Refuses a cell of more than ImportLimits::CellCharacters characters.
    static void checkLength(qsizetype length, qint64 column, qint64 row);

private:
    ImportTable m_table;
    bool m_headed = false;
    qint64 m_sourceRow = 0;
    QList<std::pair<qint64, ImportCell>> m_cells; // the row's cells that hold anything, by column
    qint64 m_cellsHeld = 0;
};
