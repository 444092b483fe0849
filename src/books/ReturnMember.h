#pragma once

#include "DiscsOut.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// A member accepted on the return window: his name and mobile number, his balances, and (for a new
// receipt) the discs he still holds, charged up to the receipt date.
struct ReturnMember {
    QString name;
    QString mobile;
    Money oldBalance;             // OutstandingBalance
    std::optional<Money> advance; // AdvanceBalance; none for a member who never paid an advance
    QList<ChargedDisc> discs;
    Money totalCharge;        // over the discs
    QString homeDeliveryMark; // "HD" when a disc was lent for home delivery

    // The member accepted by code (trimmed): none when there is no such member or he is suspended.
    // withDiscs: the discs out are read too (a new receipt).
    static std::optional<ReturnMember> accept(Connection& connection, const QString& custCode,
                                              QDate receiptDate, bool withDiscs);
};
