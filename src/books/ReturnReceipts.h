#pragma once

#include "Exchange.h"
#include "Recordset.h"

#include <QString>

#include <optional>

class Connection;

// The statements of the return window RETURN1 besides the member load and the save.
namespace ReturnReceipts
{

inline const QString KeyPlaceholder = QStringLiteral("RECNO");

// The browse recordset: the window does not browse, so it holds no rows (FRECNO alone), read from nowhere.
Recordset browse(Connection& connection);
// The member by code (trimmed) unless suspended (FSUSPEND "T"); cancelled and blacklisted members are found.
Recordset acceptedMember(Connection& connection, const QString& custCode);
Exchange::Rows queueAcceptedMember(Exchange& exchange, const QString& custCode);
// The member holding the disc with this media code on an open loan; empty when it is in the shop or unknown.
QString holderOf(Connection& connection, const QString& mediaCode);
// The same read sent with others (Exchange); the holder once sent.
struct HolderCheck {
    Exchange::Rows rows;
    QString holder() const;
};
HolderCheck queueHolderOf(Exchange& exchange, const QString& mediaCode);
// Whether some ledger row carries the receipt number exactly as typed ("00042", not "42").
bool receiptExists(Connection& connection, const QString& receiptNo);
// The title of the disc with this category and media code (empty when it has none); nothing when no such
// disc is registered.
std::optional<QString> discTitle(Connection& connection, const QString& mediaType, const QString& mediaCode);
// The same by the media code alone.
std::optional<QString> discTitle(Connection& connection, const QString& mediaCode);
// The same read sent with others (Exchange); the title once sent.
struct TitleCheck {
    Exchange::Rows rows;
    std::optional<QString> title() const;
};
TitleCheck queueDiscTitle(Exchange& exchange, const QString& mediaCode);

} // namespace ReturnReceipts
