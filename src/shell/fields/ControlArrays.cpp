/*
 * Keeps a window's controls in one map per kind letter, ordered by index, and resolves references
 * to them. The typed getters and the text form of a reference all go through widget(FieldRef).
 * Entries are QPointers, so a control that has been destroyed reads as nullptr.
 */
#include "ControlArrays.h"

#include "DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

void ControlArrays::addText(int index, QLineEdit* box)
{
    add(FieldRef::Text, index, box);
}

void ControlArrays::addDate(int index, DateBox* box)
{
    add(FieldRef::Date, index, box);
}

void ControlArrays::addCombo(int index, QComboBox* box)
{
    add(FieldRef::Combo, index, box);
}

void ControlArrays::addCheck(int index, QCheckBox* box)
{
    add(FieldRef::Check, index, box);
}

void ControlArrays::addList(int index, QListWidget* box)
{
    add(FieldRef::List, index, box);
}

void ControlArrays::add(QChar kind, int index, QWidget* control)
{
    // The kind's map is created on first use; a second control under the same index replaces the
    // first.
    m_arrays[kind].insert(index, control);
}

QWidget* ControlArrays::widget(const FieldRef& ref) const
{
    const auto array = m_arrays.constFind(ref.kind);
    if (array == m_arrays.cend())
        return nullptr;
    // An unused index gives an empty QPointer, so it looks the same to the caller as a destroyed
    // control.
    return array->value(ref.index).data();
}

QWidget* ControlArrays::widget(const QString& reference) const
{
    const std::optional<FieldRef> ref = FieldRef::parse(reference);
    return ref ? widget(*ref) : nullptr;
}

QLineEdit* ControlArrays::text(int index) const
{
    return qobject_cast<QLineEdit*>(widget(FieldRef{FieldRef::Text, index}));
}

DateBox* ControlArrays::mskdt(int index) const
{
    return qobject_cast<DateBox*>(widget(FieldRef{FieldRef::Date, index}));
}

QComboBox* ControlArrays::cmb(int index) const
{
    return qobject_cast<QComboBox*>(widget(FieldRef{FieldRef::Combo, index}));
}

QCheckBox* ControlArrays::chk(int index) const
{
    return qobject_cast<QCheckBox*>(widget(FieldRef{FieldRef::Check, index}));
}

QListWidget* ControlArrays::list(int index) const
{
    return qobject_cast<QListWidget*>(widget(FieldRef{FieldRef::List, index}));
}

std::optional<FieldRef> ControlArrays::referenceOf(const QWidget* control) const
{
    // Without this test a null argument would match the entry of a destroyed control, whose
    // pointer is null too.
    if (!control)
        return std::nullopt;
    for (auto array = m_arrays.cbegin(); array != m_arrays.cend(); ++array) {
        for (auto it = array->cbegin(); it != array->cend(); ++it) {
            if (it->data() == control)
                return FieldRef{array.key(), it.key()};
        }
    }
    return std::nullopt;
}

QList<QWidget*> ControlArrays::controls(QChar kind) const
{
    QList<QWidget*> found;
    // The map runs in ascending index order, and an unregistered kind gives an empty one.
    // Destroyed controls are skipped.
    for (const QPointer<QWidget>& control : m_arrays.value(kind)) {
        if (control)
            found << control.data();
    }
    return found;
}
