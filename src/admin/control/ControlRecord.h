#pragma once

#include <QString>

#include <optional>

class Connection;

// The shop's identity and SMS set-up in the control row, as the control record editor shows and writes
// them. Name, address lines and year are written trimmed; the SMS account, password, sender name and
// mobile number exactly as typed; a switch is "T" when on and "F" when off (only a stored "T" reads as on).
struct ControlValues {
    QString name;
    QString address[4];
    QString year;
    bool smsActive = false;
    bool smsIntro = false;
    bool smsAll = false;
    bool smsHomeDelivery = false;
    QString smsUser;
    QString smsPassword;
    QString smsSender;
    QString smsMobile;
};

namespace ControlRecord
{

// The first control row read, or nothing when the table is empty.
std::optional<ControlValues> read(Connection& connection);

// Why values cannot be saved: a value longer than its column, or SMS activated without its User Id.,
// Password or SMS Name. box is the index of the window's Text box to correct.
struct Refusal {
    QString message;
    int box = -1;
};
std::optional<Refusal> refusal(const ControlValues& values);

// Writes the values into every control row, or inserts the row when there is none, in one statement.
// Throws DbError.
void save(Connection& connection, const ControlValues& values);

} // namespace ControlRecord
