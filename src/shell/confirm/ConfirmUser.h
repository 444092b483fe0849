#pragma once

#include <functional>

// Shows the confirm-user dialog `VALIDPASS` modally; the answer is in `ConfirmedUser`. The users it offers
// are read first: where they cannot be read the dialog does not open and the DbError is thrown, so that
// no answer is ever judged against an empty list.
void ShowConfirmUser();

// What a saving window does before it saves: empties `ConfirmedUser`, asks the confirm-user dialog and
// answers whether to go on. False (the dialog was cancelled or closed) means the save is dropped without
// any message; on True `ConfirmedUser` holds the user to write into the saved rows. Throws the DbError of
// a user list that cannot be read (the save stops there and tells it as a save does).
bool SaveConfirmation();

namespace ConfirmUser
{
// Tests replace the dialog with a scripted handler that sets `ConfirmedUser` (or leaves it empty); an
// empty handler restores the dialog.
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace ConfirmUser
