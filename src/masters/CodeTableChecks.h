#pragma once

#include "CodeTableDefinition.h"

#include <QString>

// The texts of the grid as the checks read them: cell text by column and row (1-based) and the last row
// that holds data.
class GridTexts
{
public:
    virtual ~GridTexts() = default;
    virtual QString text(int col, int row) const = 0;
    virtual int lastDataRow() const = 0;
};

// The cell and row checks of a code-table grid. They only judge; the window shows the message of the
// failure and moves the cursor.
namespace CodeTableChecks
{

// The cell being left (col, row) towards row newRow (-1 when the focus leaves the grid): the code cell
// left to the right, downwards or out of the grid must hold a code that no other row holds; the
// description cell must not be blank; a required third cell must not be blank.
CheckFailure checkCell(const CodeTableDefinition& definition, const GridTexts& grid, int col, int row,
                       int newRow);

// The whole row: code, code not repeated, description, required third value, in that order.
CheckFailure checkRow(const CodeTableDefinition& definition, const GridTexts& grid, int row);

// The grid column that holds the failing value (1 for a code problem).
int failingColumn(CheckFailure failure);

// True when another row from 1 to the last row that holds data has the same code.
bool codeRepeated(const GridTexts& grid, int row);

} // namespace CodeTableChecks
