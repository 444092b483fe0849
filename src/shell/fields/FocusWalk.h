#pragma once

#include <QChar>
#include <QString>

#include <functional>

class ControlArrays;

// The focus walk of the record, grid and report windows (MoveFocus): one step along the window's
// `FocusOrder` from the control named by kind and index ("T", 3 for text(3)). Direction "D" takes the
// next entry, "U" the previous one; only the first focusCount entries are searched for the control.
// The control of the entry taken receives the focus when it is enabled; a disabled one keeps the focus
// where it is (the walk never skips an entry). A list ("L") entry makes its first item current going
// forward and its last going back, also when it cannot take the focus. Up in the first entry, a control not
// in the list and any other direction move nothing; Down in the last entry runs atLastEntry when given. A
// failure shows the error number, a blank and the error text.
void MoveFocusAlong(const ControlArrays& form, const QString& focusOrder, int focusCount, QChar kind,
                    int index, const QString& direction, const std::function<void()>& atLastEntry = {});
