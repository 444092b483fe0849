/*
 * Sorts widgets into kinds by their class and lists the controls of a window. formControls starts
 * the walk, collect goes down the widget tree, and holdsControls uses the kind to decide where to
 * go deeper.
 */
#include "ControlKind.h"

#include "DateBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace
{

const char* const ImageProperty = "ImageControl";

bool isCommonDialog(const QWidget* w)
{
    // Print dialogs are recognised by class name, which needs no print header.
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QColorDialog*>(w) ||
           qobject_cast<const QFontDialog*>(w) || w->inherits("QAbstractPrintDialog");
}

// Whether the controls inside a control are controls of the window too.
bool holdsControls(const QWidget* w)
{
    switch (controlKind(w)) {
    case ControlKind::Frame:
        return true;
    case ControlKind::Other:
        break;
    default:
        return false;
    }
    // Must come before the test below: a QScrollArea is also a QAbstractScrollArea, and its
    // contents would be left out.
    if (qobject_cast<const QScrollArea*>(w))
        return true;
    // Other widgets, such as plain containers and tab widgets, are searched for controls; these
    // composites are not.
    return !(qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
             qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QStatusBar*>(w) ||
             qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
             qobject_cast<const QTabBar*>(w));
}

void collect(const QWidget* parent, QList<QWidget*>& controls)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Skipping a window also skips everything inside it.
        if (!w || w->isWindow())
            continue;
        controls << w;
        if (holdsControls(w))
            collect(w, controls);
    }
}

} // namespace

// The first match wins, so the order counts: a DateBox is a MaskedBox whatever else it derives
// from. Null gives Other.
ControlKind controlKind(const QWidget* w)
{
    if (!w)
        return ControlKind::Other;
    if (qobject_cast<const DateBox*>(w))
        return ControlKind::MaskedBox;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QCheckBox*>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w))
        return ControlKind::OptionButton;
    if (qobject_cast<const QComboBox*>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QListWidget*>(w))
        return ControlKind::ListBox;
    if (qobject_cast<const QTreeWidget*>(w))
        return ControlKind::TreeView;
    if (qobject_cast<const QTableView*>(w))
        return ControlKind::Grid;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // An unmarked label changes kind with its contents: it is an Image while it shows a
        // picture and a Label once that is cleared. The mark keeps an empty one an Image.
        const bool image = label->property(ImageProperty).toBool() || !label->pixmap().isNull();
        return image ? ControlKind::Image : ControlKind::Label;
    }
    // The class is compared exactly because labels, lists and scroll areas derive from QFrame too;
    // a qobject_cast would also take splitters and stacked widgets for frames.
    if (qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QFrame::staticMetaObject)
        return ControlKind::Frame;
    if (isCommonDialog(w))
        return ControlKind::CommonDialog;
    return ControlKind::Other;
}

void markAsImage(QLabel* label)
{
    label->setProperty(ImageProperty, true);
}

// The window itself is not in the list, and a null window gives an empty one.
QList<QWidget*> formControls(const QWidget* window)
{
    QList<QWidget*> controls;
    if (window)
        collect(window, controls);
    return controls;
}
