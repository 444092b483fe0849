#pragma once

#include "edit/MemberEditLoad.h"

#include <functional>
#include <optional>

class QWidget;

// Shows the member edit dialog `UPDCUSTADD` modally over the given window for the member named in
// `EditCustCode`; with what it shows of him read already (MemberEditLoad::queue), it reads nothing more.
void ShowMemberEdit(QWidget* parent, std::optional<MemberEditLoad> loaded = std::nullopt);

namespace MemberEdit
{
// Tests replace the dialog with a scripted handler; an empty handler restores the dialog.
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace MemberEdit
