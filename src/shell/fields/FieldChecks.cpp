/*
 * Holds the two checks for required boxes: one run when a single box loses the focus, the other
 * over a whole field list. CheckFieldOnLeave works on plain values only and reports the direction
 * of the move through the shared FocusMovingBack. CheckMandatoryFields looks the boxes up in the
 * control arrays, collects the empty ones and shows one message for them together.
 */
#include "FieldChecks.h"

#include "BlankText.h"
#include "ControlArrays.h"
#include "DateBox.h"
#include "DateCheck.h"
#include "Messages.h"
#include "ProgramState.h"

#include <QLineEdit>

#include <stdexcept>

bool CheckFieldOnLeave(const QString& requiredList, QChar kind, int index, int ownTabIndex,
                       const QString& value, int newTabIndex, const QString& newTag)
{
    if (newTag == FocusTag::Exit || newTag == FocusTag::Cancel || newTag == FocusTag::Search)
        return true;
    // Going back is allowed even from a blank required box. Equal indexes count as forward:
    // checkBoxOnLeave passes 0 or 1 against the box's 1, so only 0 ends here.
    if (newTabIndex < ownTabIndex) {
        FocusMovingBack = true;
        return true;
    }
    FocusMovingBack = false;

    const QString reference = kind + QString::number(index);
    if (!requiredList.contains(reference))
        return true;

    const QString trimmed = trimBlanks(value);
    if (kind == FieldRef::Date) {
        if (trimmed == DateBox::EmptyDate && newTag != FocusTag::Save)
            return false;
        // An empty mask on its way to a "save" control arrives here too and is refused, because
        // its blank parts read as 0.
        return IsValidDate(value);
    }
    return !(trimmed.isEmpty() && newTag != FocusTag::Save);
}

namespace
{

// The box of a "T" or "M" entry and whether it is empty; nothing for other kinds.
struct CheckedBox {
    QWidget* widget;
    bool empty;
};

// A date box counts as empty only when its whole mask is blank: "01/__/____" is taken as filled,
// since this check does not test whether the date is valid.
std::optional<CheckedBox> checkedBox(const ControlArrays& form, const FieldRef& ref)
{
    if (ref.kind == FieldRef::Text) {
        QLineEdit* box = form.text(ref.index);
        if (!box)
            throw std::logic_error("RequiredFields names a text box the window lacks: " +
                                   ref.toString().toStdString());
        return CheckedBox{box, trimBlanks(box->text()).isEmpty()};
    }
    if (ref.kind == FieldRef::Date) {
        DateBox* box = form.mskdt(ref.index);
        if (!box)
            throw std::logic_error("RequiredFields names a date box the window lacks: " +
                                   ref.toString().toStdString());
        return CheckedBox{box, trimBlanks(box->maskedText()) == DateBox::EmptyDate};
    }
    return std::nullopt;
}

} // namespace

bool CheckMandatoryFields(const ControlArrays& form, const QString& list, int count,
                          const std::function<QString(const FieldRef&)>& noteOf)
{
    const QStringList entries = fieldListEntries(list);
    QString missing;
    QStringList notes;
    QWidget* firstEmpty = nullptr;
    // Both limits apply: with "T2,T0,T1" and a count of 2 only T2 and T0 are tested, and a count
    // beyond the list's end does no harm.
    for (int i = 0; i < count && i < entries.size(); ++i) {
        const std::optional<FieldRef> ref = FieldRef::parse(entries.at(i));
        // An empty entry has no reference; an empty list also splits into one such entry.
        if (!ref)
            continue;
        const std::optional<CheckedBox> box = checkedBox(form, *ref);
        if (!box || !box->empty)
            continue;
        missing += box->widget->toolTip() + QLatin1Char('\r');
        if (const QString note = noteOf ? noteOf(*ref) : QString(); !note.isEmpty() && !notes.contains(note))
            notes << note;
        // First in the order of the list, which need not be the tab order.
        if (!firstEmpty)
            firstEmpty = box->widget;
    }
    if (!firstEmpty)
        return true;
    if (!notes.isEmpty())
        missing += QLatin1Char('\r') + notes.join(QLatin1Char('\r'));
    Messages::show(QStringLiteral("Values of the following field(s) are missing or invalid ") +
                       QLatin1Char('\r') + missing,
                   QStringLiteral("Message"), Messages::Icon::Exclamation);
    firstEmpty->setFocus();
    return false;
}
