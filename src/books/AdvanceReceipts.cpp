#include "AdvanceReceipts.h"

#include "Connection.h"
#include "Dialect.h"
#include "StoredValues.h"
#include "fields/BlankText.h"

namespace AdvanceReceipts
{

namespace
{

// The loaded advance's row, as the change and the delete state it (its amount compared to the paisa).
const QString LoadedCondition = QStringLiteral("FRECNO = ? AND FENTMODE = 'A' AND FCUSTCODE = ? AND ") +
                                StoredValues::moneyToPaisa(QStringLiteral("FAMOUNT")) +
                                QStringLiteral(" = ?");

QVariantList loadedParams(const LoadedAdvance& loaded)
{
    return {trimBlanks(loaded.receiptNo), trimBlanks(loaded.custCode), QVariant::fromValue(loaded.amount)};
}

} // namespace

Recordset browse(Connection& connection)
{
    return connection.query(QStringLiteral("SELECT * FROM CONTROL WHERE 1 = 2"));
}

Recordset advanceByNumber(Connection& connection, const QString& receiptNo)
{
    return connection.query(QStringLiteral("SELECT * FROM RECDETL WHERE FRECNO = ? AND FENTMODE = 'A'"),
                            {trimBlanks(receiptNo)});
}

Recordset member(Connection& connection, const QString& custCode)
{
    return connection.query(QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ?"),
                            {trimBlanks(custCode)});
}

LookupRequest receiptLookup(const Dialect& dialect)
{
    return LookupRequest{
        QStringLiteral("RECDETL, MASCUST"),
        {QStringLiteral("RECDETL.FRECNO"), QStringLiteral("FNO")},
        {dialect.concat({QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("' - '"),
                         QStringLiteral("MASCUST.FCUSTCODE")}),
         QStringLiteral("FNAME")},
        {QStringLiteral("RECDETL.FCUSTCODE = MASCUST.FCUSTCODE AND RECDETL.FENTMODE = 'A'"), {}}};
}

LookupRequest memberLookup()
{
    return LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                             QStringLiteral("FCUSTNAME"));
}

QString add(Transaction& transaction, ReceiptHeader header, Money amount)
{
    header.receiptNo = drawReceiptNumber(transaction);
    header.custCode = trimBlanks(header.custCode);
    insertLedgerRow(transaction, LedgerRow::advance(header, amount));
    return header.receiptNo;
}

bool change(Transaction& transaction, const LoadedAdvance& loaded, Money amount)
{
    const QVariant value = QVariant::fromValue(amount);
    return transaction.connection().execute(
               QStringLiteral("UPDATE RECDETL SET FAMOUNT = ?, FPAYABLE = ?, FDISCOUNT = 0, FPAID = ?, "
                              "FBALANCE = 0 WHERE ") +
                   LoadedCondition,
               QVariantList{value, value, value} + loadedParams(loaded)) == 1;
}

bool remove(Transaction& transaction, const LoadedAdvance& loaded)
{
    return transaction.connection().execute(QStringLiteral("DELETE FROM RECDETL WHERE ") + LoadedCondition,
                                            loadedParams(loaded)) == 1;
}

ReceiptSlip slip(const QString& receiptNo, const QDate& date, const QString& custCode,
                 const QString& custName, Money amount)
{
    ReceiptSlip slip;
    slip.kind = ReceiptSlip::Kind::Advance;
    slip.number = trimBlanks(receiptNo);
    slip.date = date;
    slip.memberCode = trimBlanks(custCode);
    slip.memberName = custName;
    slip.items = {{QString(), QStringLiteral("Advance"), QString(), amount}};
    return slip;
}

QString messageText(Money amount, const QString& dateText, const QString& shopNumber)
{
    return QStringLiteral("Received with thanks a sum of Rs. ") + amount.plainText() +
           QStringLiteral(" towards Advance on ") + dateText +
           QStringLiteral(". For any Suggestions / Complaints call ") + shopNumber;
}

AdvanceMessage message(Connection& connection, const QString& custCodeBox, const QString& custName,
                       Money amount, const QString& dateText)
{
    AdvanceMessage result;
    if (amount <= Money())
        return result;
    const Recordset control = connection.query(QStringLiteral(
        "SELECT FSMSSENDER, FSMSMOBILENO FROM CONTROL WHERE FSMSACTIVE = 'T' AND FSMSRECHD = 'T'"));
    if (control.isEmpty())
        return result;
    const Recordset mobile = connection.query(
        QStringLiteral("SELECT FMOBILE FROM MASCUST WHERE FCUSTCODE = ?"), {trimBlanks(custCodeBox)});
    if (mobile.isEmpty())
        return result;
    const QString stored = mobile.text(QStringLiteral("FMOBILE"));
    const QString number = trimBlanks(stored);
    if (number.size() > 10) {
        result.outcome = AdvanceMessage::Outcome::InvalidMobile;
        return result;
    }
    if (stored.size() != 10)
        return result;
    result.outcome = AdvanceMessage::Outcome::Send;
    result.entry = SmsQueue::Entry{
        custCodeBox, custName, control.text(QStringLiteral("FSMSSENDER")),
        Tag,         number,   messageText(amount, dateText, control.text(QStringLiteral("FSMSMOBILENO")))};
    return result;
}

} // namespace AdvanceReceipts
