#include "ReturnReceipts.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"

namespace ReturnReceipts
{

Recordset browse(Connection&)
{
    // Nothing to read: the list is empty by its definition, and its one column names the receipt.
    return Recordset(QStringList{QStringLiteral("FRECNO")});
}

namespace
{

const QString AcceptedMember =
    QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ? AND COALESCE(FSUSPEND, 'F') <> 'T'");
const QString HolderOfDisc =
    QStringLiteral("SELECT FCUSTCODE FROM CIRCULATE WHERE FMEDIACODE = ? AND FDOR IS NULL");
const QString TitleOfDisc = QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA WHERE FMEDIACODE = ?");

std::optional<QString> titleOf(const Recordset& disc)
{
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

LookupRequest memberLookup(bool adding)
{
    const QString returned = adding ? QStringLiteral("FDOR IS NULL") : QStringLiteral("FDOR IS NOT NULL");
    return LookupRequest{QStringLiteral("MASCUST, CIRCULATE"),
                         {QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("FCUSTCODE")},
                         {QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("FCUSTNAME")},
                         {QStringLiteral("MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE AND ") + returned +
                              QStringLiteral(" AND COALESCE(MASCUST.FSUSPEND, 'F') <> 'T' "
                                             "AND CIRCULATE.FDOCNO IS NOT NULL"),
                          {}}};
}

LookupRequest receiptLookup(const Dialect& dialect)
{
    return LookupRequest{
        QStringLiteral("RECDETL, MASCUST, CIRCULATE"),
        {QStringLiteral("RECDETL.FRECNO"), QStringLiteral("FRECNO")},
        {dialect.concat({QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("' - ['"),
                         QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("']'")}),
         QStringLiteral("FCUSTNAME")},
        {QStringLiteral("MASCUST.FCUSTCODE = RECDETL.FCUSTCODE AND CIRCULATE.FDOR IS NOT NULL "
                        "AND COALESCE(MASCUST.FSUSPEND, 'F') <> 'T' AND CIRCULATE.FDOCNO = RECDETL.FDOCNO "
                        "AND CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
                        "AND CIRCULATE.FMEDIATYPE = RECDETL.FMEDIATYPE "
                        "AND CIRCULATE.FMEDIACODE = RECDETL.FMEDIACODE"),
         {}}};
}

LookupRequest discOutLookup()
{
    return LookupRequest{
        QStringLiteral("MASMEDIA, CIRCULATE"),
        {QStringLiteral("MASMEDIA.FMEDIACODE"), QStringLiteral("FMEDIACODE")},
        {QStringLiteral("MASMEDIA.FMEDIANAME"), QStringLiteral("FMEDIANAME")},
        {QStringLiteral("MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE AND CIRCULATE.FDOR IS NULL"), {}}};
}

} // namespace ReturnReceipts
