#pragma once

#include "Exchange.h"

#include <QStringList>

#include <optional>

class Connection;

// The shop's media categories (the codes of MASCAT), a table of a few rows that changes now and then: read
// once for the connection and kept for the session, as the display settings are, so that a line of the
// issue costs no exchange for its category. The category window and an import forget them when they write;
// a new connection starts without them. A code not among those kept is read again by its user (another
// counter may have added it): only what is kept answers without the database.
namespace KeptCategories
{

// The codes kept for the connection; none when they are not kept.
std::optional<QStringList> of(const Connection& connection);
// The read of every category, sent with others (Exchange), and the codes it found, kept for the connection.
Exchange::Rows queueRead(Exchange& exchange);
QStringList keep(const Connection& connection, const Recordset& rows);
void forget();
// Whether the codes hold the code, as the database compares codes (without regard to case or trailing
// blanks; the code's leading blanks left off).
bool holds(const QStringList& codes, const QString& code);

} // namespace KeptCategories
