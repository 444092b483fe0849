/*
 * Looks up members, disc holders, receipts and disc titles for the return window by parameterised
 * SELECTs. The member, holder and title-by-code lookups come in two forms sharing one statement
 * text: one runs at once on the connection, the other queues the read in an Exchange with others.
 * A queued result can be read only after the caller has sent that exchange.
 */
#include "ReturnReceipts.h"

#include "BlankText.h"
#include "Connection.h"

namespace ReturnReceipts
{

Recordset browse(Connection&)
{
    // Nothing to read: the list is empty by its definition, and its one column names the receipt.
    return Recordset(QStringList{QStringLiteral("FRECNO")});
}

namespace
{

// COALESCE counts a null FSUSPEND as 'F'; a bare NULL <> 'T' is not true in SQL and would drop the
// member.
const QString AcceptedMember =
    QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ? AND COALESCE(FSUSPEND, 'F') <> 'T'");
// A loan is open while FDOR is null, so a disc whose loan has been closed gives no row.
const QString HolderOfDisc =
    QStringLiteral("SELECT FCUSTCODE FROM CIRCULATE WHERE FMEDIACODE = ? AND FDOR IS NULL");
const QString TitleOfDisc = QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA WHERE FMEDIACODE = ?");

std::optional<QString> titleOf(const Recordset& disc)
{
    // No row gives nullopt, while a registered disc without a title still gives a value, so
    // callers can tell the two apart.
    if (disc.isEmpty())
        return std::nullopt;
    return disc.text(QStringLiteral("FMEDIANAME"));
}

} // namespace

Recordset acceptedMember(Connection& connection, const QString& custCode)
{
    return connection.query(AcceptedMember, {trimBlanks(custCode)});
}

Exchange::Rows queueAcceptedMember(Exchange& exchange, const QString& custCode)
{
    return exchange.query(AcceptedMember, {trimBlanks(custCode)});
}

QString holderOf(Connection& connection, const QString& mediaCode)
{
    return connection.scalar(HolderOfDisc, {mediaCode}).toString();
}

HolderCheck queueHolderOf(Exchange& exchange, const QString& mediaCode)
{
    return {exchange.query(HolderOfDisc, {mediaCode})};
}

QString HolderCheck::holder() const
{
    return rows.scalar().toString();
}

bool receiptExists(Connection& connection, const QString& receiptNo)
{
    return !connection.query(QStringLiteral("SELECT FRECNO FROM RECDETL WHERE FRECNO = ?"), {receiptNo})
                .isEmpty();
}

std::optional<QString> discTitle(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    // Both keys are bound as given; only the lookup by media code alone trims its key.
    const Recordset disc = connection.query(
        QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA WHERE FMEDIATYPE = ? AND FMEDIACODE = ?"),
        {mediaType, mediaCode});
    if (disc.isEmpty())
        return std::nullopt;
    return disc.text(QStringLiteral("FMEDIANAME"));
}

std::optional<QString> discTitle(Connection& connection, const QString& mediaCode)
{
    return titleOf(connection.query(TitleOfDisc, {trimBlanks(mediaCode)}));
}

TitleCheck queueDiscTitle(Exchange& exchange, const QString& mediaCode)
{
    return {exchange.query(TitleOfDisc, {trimBlanks(mediaCode)})};
}

std::optional<QString> TitleCheck::title() const
{
    return titleOf(*rows);
}

} // namespace ReturnReceipts
