#pragma once

#include <functional>

class QWidget;

// Shows the member edit dialog `UPDCUSTADD` modally over the given window for the member named in
// `EditCustCode`.
void ShowMemberEdit(QWidget* parent);

namespace MemberEdit
{
// Tests replace the dialog with a scripted handler; an empty handler restores the dialog.
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace MemberEdit
