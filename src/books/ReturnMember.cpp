#include "ReturnMember.h"

#include "AdvanceBalance.h"
#include "Connection.h"
#include "OutstandingBalance.h"
#include "ReturnReceipts.h"

std::optional<ReturnMember> ReturnMember::accept(Connection& connection, const QString& custCode,
                                                 QDate receiptDate, bool withDiscs)
{
    const Recordset row = ReturnReceipts::acceptedMember(connection, custCode);
    if (row.isEmpty())
        return std::nullopt;
    ReturnMember member;
    member.name = row.text(QStringLiteral("FCUSTNAME"));
    member.mobile = row.text(QStringLiteral("FMOBILE"));
    member.oldBalance = OutstandingBalance(connection, custCode);
    member.advance = AdvanceBalance(connection, custCode);
    if (withDiscs) {
        const QList<DiscOut> discs = DiscsOut(connection, custCode);
        member.homeDeliveryMark = ::homeDeliveryMark(discs);
        member.discs = chargeDiscs(discs, receiptDate);
        for (const ChargedDisc& disc : member.discs)
            member.totalCharge += disc.charge;
    }
    return member;
}
