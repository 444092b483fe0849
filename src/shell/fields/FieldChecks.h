#pragma once

#include "BlankText.h" // SqlSafeText, the typing rule the checks' callers apply

#include "FieldReference.h"

#include <QChar>
#include <QString>

#include <functional>

class ControlArrays;

// Tags that the leave checks read on the control receiving the focus (exact, case-sensitive).
namespace FocusTag
{
inline const QString Exit = QStringLiteral("exit");
inline const QString Cancel = QStringLiteral("cancel");
inline const QString Search = QStringLiteral("search");
inline const QString Save = QStringLiteral("save");
} // namespace FocusTag

// Whether a box may be left. requiredList is the window's `RequiredFields`; kind and index name the box
// being left ("T" and 3 for text(3)); value is the box's trimmed text; newTabIndex and newTag describe the
// control that now has the focus. Sets `FocusMovingBack` (True when the focus moved to a lower tab
// index, False when it moved forward; unchanged towards "exit", "cancel" or "search"). Whether the box
// is required is a plain substring test of the list, so "T1" counts as required in "T12,T0". A blank
// date box never passes; a blank text box passes only towards a control tagged "save".
bool CheckFieldOnLeave(const QString& requiredList, QChar kind, int index, int ownTabIndex,
                       const QString& value, int newTabIndex, const QString& newTag);

// Tests the text ("T") and date ("M") boxes named by the first count entries of the list for emptiness;
// other kinds are passed over. When any is empty it shows "Values of the following field(s) are missing
// or invalid " with the tooltip of each empty box, focuses the first and answers False.
// A "T" or "M" entry whose control the window lacks is a fault of the window's lists: std::logic_error.
// noteOf gives the words to add under the list for an empty box, if any (where its code table holds no
// row yet, where to make one); each is told once, on a line of its own.
bool CheckMandatoryFields(const ControlArrays& form, const QString& list, int count,
                          const std::function<QString(const FieldRef&)>& noteOf = {});
