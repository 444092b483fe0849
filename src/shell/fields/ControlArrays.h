#pragma once

#include "FieldReference.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>

class DateBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

// The control arrays of a window, by the names the field lists use: `text` (T), `mskdt` (M), `cmb` (C),
// `chk` (H) and `list` (L). A window registers its controls once, each under its index (indexes may
// have gaps); the shared checks and the window templates then resolve a reference such as "T2" to the
// control. The window keeps ownership of its controls.
class ControlArrays
{
public:
    explicit ControlArrays(QWidget* form) : m_form(form) {}

    QWidget* form() const { return m_form; }

    void addText(int index, QLineEdit* box);
    void addDate(int index, DateBox* box);
    void addCombo(int index, QComboBox* box);
    void addCheck(int index, QCheckBox* box);
    void addList(int index, QListWidget* box);

    // nullptr when the window has no control of that index.
    QLineEdit* text(int index) const;
    DateBox* mskdt(int index) const;
    QComboBox* cmb(int index) const;
    QCheckBox* chk(int index) const;
    QListWidget* list(int index) const;

    QWidget* widget(const FieldRef& ref) const;
    // "T2" and the like; nullptr for an unknown kind or index.
    QWidget* widget(const QString& reference) const;
    // The reference under which a control is registered.
    std::optional<FieldRef> referenceOf(const QWidget* control) const;
    // Every registered control of one kind, by index.
    QList<QWidget*> controls(QChar kind) const;

private:
    void add(QChar kind, int index, QWidget* control);

    QPointer<QWidget> m_form;
    QHash<QChar, QMap<int, QPointer<QWidget>>> m_arrays;
};
