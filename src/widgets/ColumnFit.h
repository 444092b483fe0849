#pragma once

#include <QString>

class QFont;
class QHeaderView;
class QWidget;

// How wide a column of a list or grid must be for a text to show uncut, as the widget's style draws it.
namespace ColumnFit
{

// A cell of `view` showing `text` in `font`: the text, the style's margins and a table's grid line.
int cellWidth(const QWidget& view, const QFont& font, const QString& text);

// A cell of `view` showing a check box (and no text): the check box as the style draws it in an item view,
// its margins and a table's grid line.
int checkBoxWidth(const QWidget& view);

// A section of `header` showing `heading`; where the header wraps its headings and has a fixed height, the
// narrowest width at which the wrapped lines still fit that height.
int headingWidth(const QHeaderView& header, const QString& heading);

} // namespace ColumnFit
