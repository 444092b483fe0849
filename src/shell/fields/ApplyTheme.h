#pragma once

class QWidget;
class Recordset;

// Paints a window in the shop's display settings of the control row: the window's background colour
// and font name; for each control, by its kind, its colours (frames, labels, check and option buttons
// in the screen colour with the label text colour; text, date and combo boxes in the field colour with
// the font colour; grids with the screen colour around the cells and the font colour in the headers),
// then the font name and size, bold (grids at `GridFontSize`, 8 when unset); images and common dialogs
// untouched. "backpic.jpg" in the program folder, when present, becomes the window's background picture.
// At the first error it stops and shows the error number, " - " and the error text.
void ApplyTheme(QWidget* window);
// The same with the control row read beforehand (DisplaySettings::Query), by a window that reads it with
// other rows in one exchange.
void ApplyTheme(QWidget* window, const Recordset& controlRow);
