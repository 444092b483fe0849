/*
 * Moves the focus one entry along a window's focus order. The control's own reference is rebuilt
 * as text and searched for in the list, the neighbour is chosen by direction, and the control
 * arrays turn that entry back into a widget. Exceptions derived from std::exception end here as a
 * message, including those thrown by atLastEntry.
 */
#include "FocusWalk.h"

#include "ControlArrays.h"
#include "ErrorText.h"
#include "Messages.h"

#include <QListWidget>
#include <QStringList>

void MoveFocusAlong(const ControlArrays& form, const QString& focusOrder, int focusCount, QChar kind,
                    int index, const QString& direction, const std::function<void()>& atLastEntry)
{
    try {
        const QStringList entries = fieldListEntries(focusOrder);
        const QString own = kind + QString::number(index);
        // The count limits only the search, not the step: with "T2,T0,T1" and a count of 2, Down
        // from T0 still reaches T1, but no walk starts from T1.
        const qsizetype searched = std::min<qsizetype>(focusCount, entries.size());
        qsizetype found = -1;
        for (qsizetype i = 0; i < searched && found < 0; ++i) {
            // Whole entries are compared, so T1 does not match T12.
            if (entries.at(i) == own)
                found = i;
        }
        if (found < 0)
            return;
        QString target;
        if (direction == QLatin1String("D")) {
            if (found == entries.size() - 1) {
                if (atLastEntry)
                    atLastEntry();
                return;
            }
            target = entries.at(found + 1);
        } else if (direction == QLatin1String("U")) {
            if (found == 0)
                return;
            target = entries.at(found - 1);
        } else {
            return;
        }
        QWidget* control = form.widget(target);
        if (control && control->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
        // A list makes its first item current when walked into forward and its last backward, even when
        // it cannot take the focus.
        if (auto* items = qobject_cast<QListWidget*>(control); items && target.startsWith(FieldRef::List))
            items->setCurrentRow(direction == QLatin1String("D") ? 0 : items->count() - 1);
    } catch (const std::exception& e) {
        Messages::show(QString::number(errorNumber(e)) + QLatin1Char(' ') + errorText(e));
    }
}
