/*
 * Puts a window's controls back to their empty state. ClearFormFields goes through the controls
 * that formControls lists and picks the way of emptying by controlKind; kinds without a case are
 * left alone. The static casts rely on controlKind naming a kind only for widgets of the matching
 * class.
 */
#include "FormClearing.h"

#include "ControlKind.h"
#include "DateBox.h"
#include "SpreadGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace
{

void clearMaskedBox(DateBox* box)
{
    // The mask tells which blank text fits. Boxes with a date or time mask get their placeholder
    // text, which other code compares with, as the required-field checks do with EmptyDate.
    if (box->mask() == DateBox::DateMask)
        box->setMaskedText(DateBox::EmptyDate);
    else if (box->mask() == DateBox::TimeMask)
        box->setMaskedText(DateBox::EmptyTime);
    else if (box->mask().isEmpty())
        box->clear();
}

// Single-line and multi-line boxes share one control kind but not one class, so the class is
// tested here.
void clearTextBox(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->clear();
}

} // namespace

void ClearFormFields(QWidget* window)
{
    for (QWidget* control : formControls(window)) {
        switch (controlKind(control)) {
        case ControlKind::TextBox:
            clearTextBox(control);
            break;
        case ControlKind::CheckBox:
            static_cast<QCheckBox*>(control)->setCheckState(Qt::Unchecked);
            break;
        case ControlKind::ComboBox:
            // Index -1 means no selection; clearing the combo box instead would throw away its
            // items.
            static_cast<QComboBox*>(control)->setCurrentIndex(-1);
            break;
        case ControlKind::ListBox:
            static_cast<QListWidget*>(control)->clear();
            break;
        case ControlKind::Image:
            static_cast<QLabel*>(control)->setPixmap(QPixmap());
            break;
        case ControlKind::MaskedBox:
            clearMaskedBox(static_cast<DateBox*>(control));
            break;
        case ControlKind::TreeView:
            static_cast<QTreeWidget*>(control)->clear();
            break;
        case ControlKind::Grid:
            if (auto* grid = qobject_cast<SpreadGrid*>(control))
                ResetGrid(*grid);
            break;
        default:
            break;
        }
    }
}

void ResetGrid(SpreadGrid& grid)
{
    grid.setCurrentCell(-1, -1);
    grid.clearText();
    grid.setMaxRows(1);
    // Works on a copy of the grid's font and changes only the weight, so family and size stay as
    // they were.
    QFont font = grid.font();
    font.setBold(true);
    grid.setFont(font);
}
