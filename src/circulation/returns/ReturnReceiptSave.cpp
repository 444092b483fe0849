/*
 * Books a new return receipt in a transaction that the caller begins and ends. The number is drawn
 * once and shared by the ledger rows; then each ticked line closes its loan, frees its disc,
 * writes its row and adds to the totals. The loan update doubles as the check against another
 * counter, so its row count decides whether the work goes on.
 */
#include "ReturnReceiptSave.h"

#include "Connection.h"
#include "SqlValue.h"
#include "fields/BlankText.h"

namespace
{

// Closes the loan only while it is open: a disc another counter took back since the load changes no row.
const QString CloseLoan = QStringLiteral(
    "UPDATE CIRCULATE SET FDOR = ?, FDAYS = ?, FFINE = ?, FRATING = ?, FUSERREC = ? "
    "WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ? AND FDOR IS NULL");

// Frees the disc, unless another member holds it meanwhile.
const QString FreeDisc =
    QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? AND FMEDIATYPE = ? "
                   "AND (FTAKEN IS NULL OR FTAKEN = '' OR FTAKEN = ?)");

// A tenth is ten paise, so 35 becomes 350 paise, which is 3.50.
QVariant rating(int tenths)
{
    return QVariant::fromValue(Money::fromPaise(static_cast<qint64>(tenths) * 10));
}

} // namespace

// Meaningful only when saved() is false; otherwise the code in the text is empty.
QString ReturnReceiptSave::Outcome::refusal() const
{
    return QStringLiteral("CD ") + alreadyReceivedCode +
           QStringLiteral(" has already been received on another receipt");
}

// Applies the same test as the skip in add, so a receipt that passes here has at least one disc to
// book.
bool ReturnReceiptSave::hasReturnedDisc(const QList<ReturnLine>& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const ReturnLine& line) {
        return line.returning && !trimBlanks(line.mediaCode).isEmpty();
    });
}

ReturnReceiptSave::Outcome ReturnReceiptSave::add(Transaction& transaction, ReceiptHeader header,
                                                  const QList<ReturnLine>& lines)
{
    Connection& connection = transaction.connection();
    Outcome outcome;
    outcome.receiptNo = drawReceiptNumber(transaction);
    outcome.sms = ReturnSmsSettings::read(connection);
    header.receiptNo = outcome.receiptNo;
    header.custCode = trimBlanks(header.custCode);
    const QVariant returnDate = SqlValue::date(header.receiptDate);

    for (const ReturnLine& line : lines) {
        const LedgerItem disc{trimBlanks(line.docNo), trimBlanks(line.mediaType), trimBlanks(line.mediaCode)};
        if (disc.mediaCode.isEmpty() || !line.returning)
            continue;
        const int closed = connection.execute(
            CloseLoan, {returnDate, line.days, QVariant::fromValue(line.charge), rating(line.ratingTenths),
                        header.userName, header.custCode, disc.mediaCode, disc.mediaType, disc.docNo});
        // No row changed means the loan is no longer open. The drawn number and the discs handled
        // before this one are already written in the transaction, and the totals cover only those,
        // so the caller has to roll back.
        if (closed != 1) {
            outcome.alreadyReceivedCode = disc.mediaCode;
            return outcome;
        }
        // The row count is not checked: when another member holds the disc, FTAKEN stays theirs
        // and this return still goes through.
        connection.execute(FreeDisc, {disc.mediaCode, disc.mediaType, header.custCode});
        insertLedgerRow(transaction,
                        LedgerRow::returnedDisc(header, disc, line.charge, line.paid, line.discount));

        ReturnTotals& totals = outcome.totals;
        ++totals.discs;
        totals.amount += line.charge;
        totals.paid += line.paid;
        totals.discount += line.discount;
        // With a charge of 50, a discount of 5 and 30 paid, the balance grows by 15.
        totals.balance += line.balance();
    }
    return outcome;
}
