#pragma once

#include <QString>

class Connection;

// The password change of the signed-in user: the old password proven against the stored hash, the new one
// typed twice, then stored as a fresh hash of its encoded form.
namespace PasswordChange
{

struct Typed {
    QString oldPassword;  // Text(0)
    QString newPassword;  // Text(1)
    QString confirmation; // Text(2)
};

// The outcome: the message to show and the box (0, 1 or 2) that gets the focus; changed is true when the
// password was stored ("Password has been changed Successfully").
struct Outcome {
    bool changed = false;
    QString message;
    int focusBox = -1;
};

Outcome change(Connection& connection, const QString& user, const Typed& typed);

} // namespace PasswordChange
