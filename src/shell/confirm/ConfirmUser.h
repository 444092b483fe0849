#pragma once

#include "Exchange.h"

#include <functional>

// What the confirm-user dialog shows and checks, read before it opens, in one exchange: every user with
// the hash of its password (so that its OK reads nothing more), and the control row it is painted in. A
// saving window with a last read of its own before the dialog queues both on one exchange.
class ConfirmUserReading
{
public:
    // Queues the reads; their rows are there once the exchange is sent.
    explicit ConfirmUserReading(Exchange& exchange);

    const Recordset& users() const { return *m_users; }
    const Recordset& controlRow() const { return *m_control; }

private:
    Exchange::Rows m_users;
    Exchange::Rows m_control;
};

// Shows the confirm-user dialog `VALIDPASS` modally; the answer is in `ConfirmedUser`. The users it offers
// are read first: where they cannot be read the dialog does not open and the DbError is thrown, so that
// no answer is ever judged against an empty list.
void ShowConfirmUser();

// What a saving window does before it saves: empties `ConfirmedUser`, asks the confirm-user dialog and
// answers whether to go on. False (the dialog was cancelled or closed) means the save is dropped without
// any message; on True `ConfirmedUser` holds the user to write into the saved rows. Throws the DbError of
// a user list that cannot be read (the save stops there and tells it as a save does).
bool SaveConfirmation();
// The same with what the dialog needs read already, with the window's own last read (the exchange
// sent).
bool SaveConfirmation(const ConfirmUserReading& reading);

namespace ConfirmUser
{
// Tests replace the dialog with a scripted handler that sets `ConfirmedUser` (or leaves it empty); an
// empty handler restores the dialog.
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace ConfirmUser
