#include "ReturnReceiptSave.h"

#include "Clock.h"
#include "Connection.h"
#include "SqlValue.h"
#include "StoredValues.h"
#include "fields/BlankText.h"

#include <algorithm>

namespace
{

// Closes the loan only while it is open: a disc another counter took back since the load changes no row.
const QString CloseLoan = QStringLiteral(
    "UPDATE CIRCULATE SET FDOR = ?, FDAYS = ?, FFINE = ?, FRATING = ?, FUSERREC = ? "
    "WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ? AND FDOR IS NULL");

// Frees the disc, unless another member holds it meanwhile.
const QString FreeDisc =
    QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? AND FMEDIATYPE = ? AND (") +
    StoredValues::discInShop(QStringLiteral("FTAKEN")) + QStringLiteral(" OR FTAKEN = ?)");

// ---- changing a saved receipt

// A receipt's "D" rows are found by the receipt number's index: the entry mode is compared as an expression,
// so no index on it (which matches most of the ledger) is taken instead.
const QString ReturnRowsOfReceipt = QStringLiteral("FRECNO = ? AND COALESCE(FENTMODE, '') = 'D'");

const QString ReceiptMember = QStringLiteral("SELECT FCUSTCODE FROM RECDETL WHERE ") + ReturnRowsOfReceipt +
                              QStringLiteral(" ORDER BY FCUSTCODE");

// The receipt's member with his mobile number, in one read.
const QString ReceiptMemberMobile = QStringLiteral(
    "SELECT R.FCUSTCODE, C.FMOBILE FROM RECDETL R LEFT JOIN MASCUST C ON C.FCUSTCODE = R.FCUSTCODE "
    "WHERE R.FRECNO = ? AND COALESCE(R.FENTMODE, '') = 'D' ORDER BY R.FCUSTCODE");

// The disc's "D" row as it was loaded: its paid amount and discount as loaded, compared to the paisa.
const QString LoadedReturnRow =
    ReturnRowsOfReceipt + QStringLiteral(" AND FDOCNO = ? AND FMEDIATYPE = ? AND FMEDIACODE = ? AND ") +
    StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FPAID, 0)")) + QStringLiteral(" = ? AND ") +
    StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FDISCOUNT, 0)")) + QStringLiteral(" = ?");

const QString LoadedReturnRowCharge =
    QStringLiteral("SELECT COALESCE(FAMOUNT, 0) AS FAMOUNT FROM RECDETL WHERE ") + LoadedReturnRow;

// The row takes the new paid amount, discount and the balance they leave; its charge stays.
const QString RewriteReturnRow =
    QStringLiteral("UPDATE RECDETL SET FDISCOUNT = ?, FPAID = ?, FBALANCE = ? WHERE ") + LoadedReturnRow;

// The closed loan takes the rating, the confirming user and the return date; days and charge stay.
const QString RestampLoan = QStringLiteral(
    "UPDATE CIRCULATE SET FRATING = ?, FUSERREC = ?, FDOR = ? "
    "WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ? AND FDOR IS NOT NULL");

// A row of the same item (document, category, code, member and charge) on another receipt: a later
// balance receipt has booked money on the disc.
const QString RowsOnOtherReceipts =
    QStringLiteral(
        "SELECT COUNT(*) FROM RECDETL WHERE FRECNO <> ? AND FDOCNO = ? AND FMEDIATYPE = ? AND FMEDIACODE = ? "
        "AND FCUSTCODE = ? AND ") +
    itemAmount(QStringLiteral("FAMOUNT")) + QStringLiteral(" = (SELECT MAX(") +
    itemAmount(QStringLiteral("FAMOUNT")) + QStringLiteral(") FROM RECDETL WHERE ") + ReturnRowsOfReceipt +
    QStringLiteral(" AND FDOCNO = ? "
                   "AND FMEDIATYPE = ? AND FMEDIACODE = ?)");

const QString DeleteReturnRow = QStringLiteral("DELETE FROM RECDETL WHERE ") + LoadedReturnRow;

// The disc goes back out with the member only while it is in the shop: no holder and no open loan.
const QString GiveDiscBack =
    QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ? AND FMEDIATYPE = ? AND ") +
    StoredValues::discInShop(QStringLiteral("FTAKEN")) +
    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM CIRCULATE WHERE CIRCULATE.FMEDIACODE = ? "
                   "AND CIRCULATE.FMEDIATYPE = ? AND CIRCULATE.FDOR IS NULL)");

const QString ReopenLoan = QStringLiteral(
    "UPDATE CIRCULATE SET FDOR = NULL, FDAYS = NULL, FFINE = 0, FPAID = 0, FADJUSTAMT = 0 "
    "WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ? AND FDOR IS NOT NULL");

QVariant money(Money amount)
{
    return QVariant::fromValue(amount);
}

QVariant rating(int tenths)
{
    return QVariant::fromValue(Money::fromPaise(static_cast<qint64>(tenths) * 10));
}

} // namespace

QString ReturnReceiptSave::Outcome::refusal() const
{
    return QStringLiteral("CD ") + alreadyReceivedCode +
           QStringLiteral(" has already been received on another receipt");
}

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
    ReservationRules reservations(transaction, Clock::today());
    QStringList returned;

    for (const ReturnLine& line : lines) {
        const LedgerItem disc{trimBlanks(line.docNo), trimBlanks(line.mediaType), trimBlanks(line.mediaCode)};
        if (disc.mediaCode.isEmpty() || !line.returning)
            continue;
        const int closed = connection.execute(
            CloseLoan, {returnDate, line.days, QVariant::fromValue(line.charge), rating(line.ratingTenths),
                        header.userName, header.custCode, disc.mediaCode, disc.mediaType, disc.docNo});
        if (closed != 1) {
            outcome.alreadyReceivedCode = disc.mediaCode;
            return outcome;
        }
        connection.execute(FreeDisc, {disc.mediaCode, disc.mediaType, header.custCode});
        insertLedgerRow(transaction,
                        LedgerRow::returnedDisc(header, disc, line.charge, line.paid, line.discount));
        returned << disc.mediaCode;

        ReturnTotals& totals = outcome.totals;
        ++totals.discs;
        totals.amount += line.charge;
        totals.paid += line.paid;
        totals.discount += line.discount;
        totals.balance += line.balance();
    }
    outcome.setAside = reservations.atReturn(returned);
    outcome.reservationSms = reservations.smsQueued();
    return outcome;
}

QString ReturnReceiptSave::ChangeOutcome::message() const
{
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::NotReturnReceipt:
        return NotReturnReceiptMessage;
    case Refusal::InvalidMember:
        return InvalidMemberMessage;
    case Refusal::NoDiscReturned:
        return NoDiscReturnedMessage;
    case Refusal::ChangedElsewhere:
        return ChangedElsewhereMessage;
    case Refusal::MoneyBooked:
        return QStringLiteral("Money is booked on CD ") + mediaCode +
               QStringLiteral(", it cannot be taken off the Receipt");
    case Refusal::TakenElsewhere:
        return TakenElsewhereMessage;
    }
    return QString();
}

bool ReturnReceiptSave::isReturnReceipt(Connection& connection, const QString& receiptNo)
{
    return !connection.scalar(ReceiptMember, {receiptNo}).isNull();
}

ReturnReceiptSave::ChangeOutcome ReturnReceiptSave::change(Transaction& transaction,
                                                           const ReceiptHeader& header,
                                                           const QList<ReturnLine>& lines)
{
    Connection& connection = transaction.connection();
    ChangeOutcome outcome;
    lockReceiptCounter(transaction);
    const auto refuse = [&outcome](Refusal refusal, const QString& mediaCode = QString()) {
        outcome.refusal = refusal;
        outcome.mediaCode = mediaCode;
        return outcome;
    };

    const QString receiptNo = header.receiptNo;
    const Recordset member = connection.query(ReceiptMemberMobile, {receiptNo});
    if (member.isEmpty())
        return refuse(Refusal::NotReturnReceipt);
    const QString custCode = trimBlanks(member.text(QStringLiteral("FCUSTCODE")));
    if (custCode.compare(trimBlanks(header.custCode), Qt::CaseInsensitive) != 0)
        return refuse(Refusal::InvalidMember);

    QList<ReturnLine> onReceipt;
    for (ReturnLine line : lines) {
        line.docNo = trimBlanks(line.docNo);
        line.mediaType = trimBlanks(line.mediaType);
        line.mediaCode = trimBlanks(line.mediaCode);
        if (!line.mediaCode.isEmpty() && line.loaded.returning)
            onReceipt << line;
    }
    if (!hasReturnedDisc(onReceipt))
        return refuse(Refusal::NoDiscReturned);

    outcome.sms = ReturnSmsSettings::read(connection);
    outcome.memberMobile = member.text(QStringLiteral("FMOBILE"));
    const QVariant returnDate = SqlValue::date(header.receiptDate);

    for (const ReturnLine& line : onReceipt) {
        const QVariantList loan{custCode, line.mediaCode, line.mediaType, line.docNo};
        if (line.returning) {
            const QVariantList loadedRow{receiptNo,
                                         line.docNo,
                                         line.mediaType,
                                         line.mediaCode,
                                         money(line.loaded.paid),
                                         money(line.loaded.discount)};
            const Recordset row = connection.query(LoadedReturnRowCharge, loadedRow);
            if (row.isEmpty())
                return refuse(Refusal::ChangedElsewhere);
            const Money balance = row.money(QStringLiteral("FAMOUNT")) - line.discount - line.paid;
            if (connection.execute(RewriteReturnRow,
                                   QVariantList{money(line.discount), money(line.paid), money(balance)} +
                                       loadedRow) != 1)
                return refuse(Refusal::ChangedElsewhere);
            if (connection.execute(RestampLoan,
                                   QVariantList{rating(line.ratingTenths), header.userName, returnDate} +
                                       loan) != 1)
                return refuse(Refusal::ChangedElsewhere);

            ReturnTotals& totals = outcome.totals;
            ++totals.discs;
            totals.amount += line.charge;
            totals.paid += line.paid;
            totals.discount += line.discount;
            totals.balance += line.balance();
            continue;
        }

        // What this change leaves on the line counts, so one save can set "Paid" to 0 and untick it.
        const bool moneyLeft = !line.paid.isZero() || !line.discount.isZero();
        if (moneyLeft || connection
                                 .scalar(RowsOnOtherReceipts,
                                         {receiptNo, line.docNo, line.mediaType, line.mediaCode, custCode,
                                          receiptNo, line.docNo, line.mediaType, line.mediaCode})
                                 .toInt() > 0)
            return refuse(Refusal::MoneyBooked, line.mediaCode);
        if (connection.execute(DeleteReturnRow, {receiptNo, line.docNo, line.mediaType, line.mediaCode,
                                                 money(line.loaded.paid), money(line.loaded.discount)}) != 1)
            return refuse(Refusal::ChangedElsewhere);
        if (ReservationRules::heldFor(connection, line.mediaCode) ||
            connection.execute(GiveDiscBack, {custCode, line.mediaCode, line.mediaType, line.mediaCode,
                                              line.mediaType}) != 1)
            return refuse(Refusal::TakenElsewhere);
        if (connection.execute(ReopenLoan, loan) != 1)
            return refuse(Refusal::ChangedElsewhere);
    }
    return outcome;
}
