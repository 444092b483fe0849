#pragma once

class QWidget;
class SpreadGrid;

// Empties every input control of a window, in the order they were created: text boxes emptied, check
// boxes unticked, combo boxes left without a selection (their items stay), list boxes and tree views
// emptied, images blank, date boxes "__/__/____", time boxes "__:__", masked boxes without a mask
// emptied (other masks keep their text), grids through ResetGrid.
void ClearFormFields(QWidget* window);

// Empties a grid: the text and check value of every cell (hidden columns included) cleared, one row
// left, the grid's font bold. Locks, colours and column set-up stay. The current cell is left on the
// whole sheet (column and row -1), so what the caller sets next applies to every cell.
void ResetGrid(SpreadGrid& grid);
