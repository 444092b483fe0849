#pragma once

#include "DiscsOut.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;
struct ReturnMemberFound;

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
    // What the member box of the return window takes: the member of that code, read as accept reads him
    // (with his discs while adding), in one exchange. While adding, a code that is no member's may be a
    // disc's: the disc's holder on an open loan and its title are read in the same exchange, and the
    // holder is accepted in a second one.
    static ReturnMemberFound find(Connection& connection, const QString& code, QDate receiptDate,
                                  bool adding);
};

struct ReturnMemberFound {
    std::optional<ReturnMember> member;
    QString holder;                   // adding, no member of the code: the holder of the disc of that code
    QString discCode;                 // the disc's code (trimmed) where its holder was accepted
    std::optional<QString> discTitle; // adding, no member of the code: the title of a disc of that code
};
