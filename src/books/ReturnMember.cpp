/*
 * Reads a member for the return window in batches. queueMember places the reads on an exchange,
 * the caller sends it, and MemberCheck::member then builds the result from the rows. accept does
 * this once for a known code. find adds a disc lookup for the same code to the first exchange and
 * calls accept for the disc's holder when the code names no accepted member.
 */
#include "ReturnMember.h"

#include "AdvanceBalance.h"
#include "BlankText.h"
#include "Connection.h"
#include "Exchange.h"
#include "OutstandingBalance.h"
#include "ReturnReceipts.h"

namespace
{

// A member's reads sent with others: the member, his balances and (for a new receipt) his discs out.
struct MemberCheck {
    Exchange::Rows row;
    Exchange::Rows outstanding;
    Exchange::Rows advance;
    // Unset when the discs were not asked for; the member's disc list, total charge and home
    // delivery mark then keep their defaults.
    std::optional<Exchange::Rows> discs;

    // Call only after the exchange was sent, since the rows are filled by then. The balances are
    // queued before it is known whether the member is accepted, and are ignored when he is not.
    std::optional<ReturnMember> member(QDate receiptDate) const
    {
        if (row->isEmpty())
            return std::nullopt;
        ReturnMember member;
        member.name = row->text(QStringLiteral("FCUSTNAME"));
        member.mobile = row->text(QStringLiteral("FMOBILE"));
        member.oldBalance = outstandingBalanceOf(*outstanding);
        member.advance = advanceBalanceOf(*advance);
        if (discs) {
            const QList<DiscOut> out = discsOutOf(**discs);
            member.homeDeliveryMark = ::homeDeliveryMark(out);
            member.discs = chargeDiscs(out, receiptDate);
            for (const ChargedDisc& disc : std::as_const(member.discs))
                member.totalCharge += disc.charge;
        }
        return member;
    }
};

MemberCheck queueMember(Exchange& exchange, const QString& custCode, bool withDiscs)
{
    MemberCheck check{ReturnReceipts::queueAcceptedMember(exchange, custCode),
                      queueOutstandingBalance(exchange, custCode), queueAdvanceBalance(exchange, custCode),
                      std::nullopt};
    if (withDiscs)
        check.discs = queueDiscsOut(exchange, custCode);
    return check;
}

} // namespace

std::optional<ReturnMember> ReturnMember::accept(Connection& connection, const QString& custCode,
                                                 QDate receiptDate, bool withDiscs)
{
    Exchange exchange(connection);
    const MemberCheck check = queueMember(exchange, custCode, withDiscs);
    exchange.send();
    return check.member(receiptDate);
}

ReturnMemberFound ReturnMember::find(Connection& connection, const QString& code, QDate receiptDate,
                                     bool adding)
{
    Exchange exchange(connection);
    const MemberCheck check = queueMember(exchange, code, adding);
    const QString discCode = trimBlanks(code);
    std::optional<ReturnReceipts::HolderCheck> holder;
    std::optional<ReturnReceipts::TitleCheck> title;
    // A blank code leaves holder unset, as does a call that is not adding; the test after the send
    // relies on this to stop there.
    if (adding && !discCode.isEmpty()) {
        holder = ReturnReceipts::queueHolderOf(exchange, discCode);
        title = ReturnReceipts::queueDiscTitle(exchange, discCode);
    }
    exchange.send();

    ReturnMemberFound found;
    found.member = check.member(receiptDate);
    if (found.member || !holder)
        return found;
    // Set before the holder is examined, so the title is reported even for a disc that nobody has
    // on loan.
    found.discTitle = title->title();
    const QString holderCode = holder->holder();
    if (holderCode.isEmpty())
        return found;
    // Recorded before accept is tried: if the holder is refused, the caller gets his code with no
    // member and an empty discCode.
    found.holder = trimBlanks(holderCode);
    // Discs are always read here, because this point is reached only while adding.
    found.member = accept(connection, holderCode, receiptDate, true);
    if (found.member)
        found.discCode = discCode;
    return found;
}
