#pragma once

#include <QList>

class QLabel;
class QWidget;

// The kinds of control that clearing a window and painting it tell apart. Everything else (buttons,
// status bars, list views, rich-text views, tab widgets, ...) is Other.
enum class ControlKind {
    TextBox,      // QLineEdit, QPlainTextEdit
    CheckBox,     // QCheckBox
    ComboBox,     // QComboBox
    ListBox,      // QListWidget
    OptionButton, // QRadioButton
    Label,        // QLabel
    Frame,        // QGroupBox, plain QFrame
    Image,        // a QLabel marked as image, or showing a picture
    MaskedBox,    // DateBox
    TreeView,     // QTreeWidget
    Grid,         // the spreadsheet grid (any table view)
    CommonDialog, // file, colour, font and print dialogs
    Other,
};

ControlKind controlKind(const QWidget* control);

// Marks a label as an image control (a picture box that may be empty).
void markAsImage(QLabel* label);

// The controls of a window in the order they were created, nested ones after their container. Composite
// controls count as one (a combo box's own line edit, a grid's cell editors and the like are not listed)
// and other windows (dialogs owned by the window) are left out.
QList<QWidget*> formControls(const QWidget* window);
