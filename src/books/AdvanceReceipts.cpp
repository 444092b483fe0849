/*
 * Books, rewrites and deletes advance receipts and decides the text message that follows a new
 * one. A save queues its number draw and its reads on one exchange, sends it, and only then reads
 * the results and inserts the ledger row. Changes and deletes go through one shared condition that
 * names the row with its loaded member and amount, so a row altered since matches nothing. The
 * message rules are in one helper, used both by the checked save and by the separate message call.
 * Committing is left to the caller.
 */
#include "AdvanceReceipts.h"

#include "BlankText.h"
#include "Connection.h"
#include "Exchange.h"
#include "StoredValues.h"

namespace AdvanceReceipts
{

namespace
{

// The loaded advance's row, as the change and the delete state it (its amount compared to the paisa).
const QString LoadedCondition = QStringLiteral("FRECNO = ? AND FENTMODE = 'A' AND FCUSTCODE = ? AND ") +
                                StoredValues::moneyToPaisa(QStringLiteral("FAMOUNT")) +
                                QStringLiteral(" = ?");

// In the order of the placeholders in LoadedCondition: number, member, amount. A statement with
// placeholders of its own before the condition must put their values in front of these.
QVariantList loadedParams(const LoadedAdvance& loaded)
{
    return {trimBlanks(loaded.receiptNo), trimBlanks(loaded.custCode), QVariant::fromValue(loaded.amount)};
}

// What the advance message reads: the control row's sender and shop number when both message switches are
// on, and the member's mobile number.
struct MessageReads {
    Exchange::Rows control;
    Exchange::Rows mobile;
};

// The control row comes back only with both switches on, so an empty result means that no message
// is wanted. The rows may be read only after the exchange is sent.
MessageReads queueMessageReads(Exchange& exchange, const QString& custCode)
{
    return {
        exchange.query(QStringLiteral("SELECT FSMSSENDER, FSMSMOBILENO FROM CONTROL WHERE FSMSACTIVE = 'T' "
                                      "AND FSMSRECHD = 'T'")),
        exchange.query(QStringLiteral("SELECT FMOBILE FROM MASCUST WHERE FCUSTCODE = ?"),
                       {trimBlanks(custCode)})};
}

// Decides on the rows already read and asks the database nothing. The order matters: the switches,
// the member and the amount are settled first, so that a bad number is not reported where no
// message would go out anyway.
AdvanceMessage messageOf(const MessageReads& reads, const QString& custCodeBox, const QString& custName,
                         Money amount, const QString& dateText)
{
    AdvanceMessage result;
    const Recordset& control = *reads.control;
    const Recordset& mobile = *reads.mobile;
    if (amount <= Money() || control.isEmpty() || mobile.isEmpty())
        return result;
    const QString stored = mobile.text(QStringLiteral("FMOBILE"));
    const QString number = trimBlanks(stored);
    // Measured without the blanks at its ends: "+919876543210" has 13 characters and is reported
    // as invalid.
    if (number.size() > 10) {
        result.outcome = AdvanceMessage::Outcome::InvalidMobile;
        return result;
    }
    // Measured as stored, blanks included: ten digits with a blank in front are 11 characters
    // here, pass the check above and end as None without a report.
    if (stored.size() != 10)
        return result;
    result.outcome = AdvanceMessage::Outcome::Send;
    result.entry = SmsQueue::Entry{
        custCodeBox, custName, control.text(QStringLiteral("FSMSSENDER")),
        Tag,         number,   messageText(amount, dateText, control.text(QStringLiteral("FSMSMOBILENO")))};
    return result;
}

} // namespace

Recordset browse()
{
    return Recordset(QStringList{QStringLiteral("FRECNO")});
}

Recordset advanceByNumber(Connection& connection, const QString& receiptNo)
{
    return connection.query(
        QStringLiteral("SELECT R.*, C.FCUSTNAME FROM RECDETL R LEFT JOIN MASCUST C "
                       "ON C.FCUSTCODE = R.FCUSTCODE WHERE R.FRECNO = ? AND R.FENTMODE = 'A'"),
        {trimBlanks(receiptNo)});
}

Recordset member(Connection& connection, const QString& custCode)
{
    return connection.query(QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ?"),
                            {trimBlanks(custCode)});
}

QString add(Transaction& transaction, ReceiptHeader header, Money amount)
{
    // The draw queues its statements when it is made, and its number can be read only after
    // send().
    Exchange exchange(transaction.connection());
    const ReceiptNumberDraw draw(exchange);
    exchange.send();
    header.receiptNo = draw.number(transaction);
    header.custCode = trimBlanks(header.custCode);
    insertLedgerRow(transaction, LedgerRow::advance(header, amount));
    return header.receiptNo;
}

NewAdvance addChecked(Transaction& transaction, ReceiptHeader header, Money amount, const QString& custName,
                      const QString& dateText)
{
    // Kept before the trimming below, because the message entry carries the code as the box holds
    // it, while the ledger row takes the trimmed one.
    const QString custCodeBox = header.custCode;
    header.custCode = trimBlanks(header.custCode);
    Exchange checks(transaction.connection());
    const ReceiptNumberDraw draw(checks);
    const MessageReads reads = queueMessageReads(checks, header.custCode);
    checks.send();
    NewAdvance added;
    // Set even when the member turns out to be gone, so a filled receiptNo does not mean that an
    // advance was booked; memberFound tells that.
    added.receiptNo = draw.number(transaction);
    // The member's row read for his mobile number is the check that he is still there.
    added.memberFound = !reads.mobile->isEmpty();
    if (!added.memberFound)
        return added;
    header.receiptNo = added.receiptNo;
    insertLedgerRow(transaction, LedgerRow::advance(header, amount));
    added.message = messageOf(reads, custCodeBox, custName, amount, dateText);
    return added;
}

bool change(Transaction& transaction, const LoadedAdvance& loaded, Money amount)
{
    // An advance is paid in full by its nature, so amount, payable and paid take the same value,
    // with discount and balance 0. The three new values come before the loaded ones, as SET stands
    // before WHERE. A count other than 1 means that the row no longer stands as loaded.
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

QString messageText(Money amount, const QString& dateText, const QString& shopNumber)
{
    return QStringLiteral("Received with thanks a sum of Rs. ") + amount.plainText() +
           QStringLiteral(" towards Advance on ") + dateText +
           QStringLiteral(". For any Suggestions / Complaints call ") + shopNumber;
}

AdvanceMessage message(Connection& connection, const QString& custCodeBox, const QString& custName,
                       Money amount, const QString& dateText)
{
    // Spares the exchange where messageOf would answer None for the amount anyway.
    if (amount <= Money())
        return {};
    Exchange reads(connection);
    const MessageReads read = queueMessageReads(reads, custCodeBox);
    reads.send();
    return messageOf(read, custCodeBox, custName, amount, dateText);
}

} // namespace AdvanceReceipts
