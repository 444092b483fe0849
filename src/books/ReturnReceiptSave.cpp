#include "ReturnReceiptSave.h"

#include "BlankText.h"
#include "Clock.h"
#include "Connection.h"
#include "Exchange.h"
#include "SqlValue.h"
#include "StoredValues.h"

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
    header.custCode = trimBlanks(header.custCode);
    const QVariant returnDate = SqlValue::date(header.receiptDate);

    // The first exchange: the number drawn under the counters' lock, the SMS switches and the reservation
    // rules read, disc by disc in order its loan closed and the disc freed, then the members waiting for
    // the titles of the discs taken back. A loan found closed already rolls all of it back.
    Exchange checks(connection);
    const ReceiptNumberDraw draw(checks);
    const ReturnSmsSettings::Check sms = ReturnSmsSettings::queueRead(checks);
    ReservationRules reservations(checks, Clock::today());
    struct LineProbe {
        const ReturnLine* line;
        LedgerItem disc;
        Exchange::Count closed;
    };
    QList<LineProbe> probes;
    QStringList returned;
    for (const ReturnLine& line : lines) {
        const LedgerItem disc{trimBlanks(line.docNo), trimBlanks(line.mediaType), trimBlanks(line.mediaCode)};
        if (disc.mediaCode.isEmpty() || !line.returning)
            continue;
        const Exchange::Count closed = checks.execute(
            CloseLoan, {returnDate, line.days, QVariant::fromValue(line.charge), rating(line.ratingTenths),
                        header.userName, header.custCode, disc.mediaCode, disc.mediaType, disc.docNo});
        checks.execute(FreeDisc, {disc.mediaCode, disc.mediaType, header.custCode});
        probes << LineProbe{&line, disc, closed};
        returned << disc.mediaCode;
    }
    const ReservationRules::ReturnCheck waiting = reservations.queueAtReturn(checks, returned);
    checks.send();

    outcome.receiptNo = draw.number(transaction);
    outcome.sms = sms.settings();
    header.receiptNo = outcome.receiptNo;
    QList<LedgerRow> rows;
    for (const LineProbe& probe : std::as_const(probes)) {
        if (*probe.closed != 1) {
            outcome.alreadyReceivedCode = probe.disc.mediaCode;
            return outcome;
        }
        const ReturnLine& line = *probe.line;
        rows << LedgerRow::returnedDisc(header, probe.disc, line.charge, line.paid, line.discount);
        ReturnTotals& totals = outcome.totals;
        ++totals.discs;
        totals.amount += line.charge;
        totals.paid += line.paid;
        totals.discount += line.discount;
        totals.balance += line.balance();
    }

    // The writes go with the commit.
    insertLedgerRows(transaction, rows);
    outcome.setAside = reservations.atReturn(waiting);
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
    const auto refuse = [&outcome](Refusal refusal, const QString& mediaCode = QString()) {
        outcome.refusal = refusal;
        outcome.mediaCode = mediaCode;
        return outcome;
    };
    const QString receiptNo = header.receiptNo;
    QList<ReturnLine> onReceipt;
    for (ReturnLine line : lines) {
        line.docNo = trimBlanks(line.docNo);
        line.mediaType = trimBlanks(line.mediaType);
        line.mediaCode = trimBlanks(line.mediaCode);
        if (!line.mediaCode.isEmpty() && line.loaded.returning)
            onReceipt << line;
    }
    const auto loadedRow = [&receiptNo](const ReturnLine& line) {
        return QVariantList{receiptNo,
                            line.docNo,
                            line.mediaType,
                            line.mediaCode,
                            money(line.loaded.paid),
                            money(line.loaded.discount)};
    };

    // The first exchange: the counter's lock, the receipt's member, the SMS switches, and line by line
    // the charge of a row left ticked as it was loaded, or whom a disc taken off is set aside for.
    Exchange reads(connection);
    queueLockReceiptCounter(reads);
    const Exchange::Rows memberRows = reads.query(ReceiptMemberMobile, {receiptNo});
    const ReturnSmsSettings::Check sms = ReturnSmsSettings::queueRead(reads);
    struct LineProbe {
        const ReturnLine* line;
        std::optional<Exchange::Rows> charge;
        std::optional<ReservationRules::HeldForCheck> held;
        std::optional<Exchange::Count> rewritten, restamped, removed, givenBack, reopened;
        std::optional<Exchange::Rows> otherReceipts;
    };
    QList<LineProbe> probes;
    for (const ReturnLine& line : std::as_const(onReceipt)) {
        LineProbe probe{&line, {}, {}, {}, {}, {}, {}, {}, {}};
        if (line.returning)
            probe.charge = reads.query(LoadedReturnRowCharge, loadedRow(line));
        else
            probe.held = ReservationRules::queueHeldFor(reads, line.mediaCode);
        probes << probe;
    }
    reads.send();

    const Recordset& member = *memberRows;
    if (member.isEmpty())
        return refuse(Refusal::NotReturnReceipt);
    const QString custCode = trimBlanks(member.text(QStringLiteral("FCUSTCODE")));
    if (custCode.compare(trimBlanks(header.custCode), Qt::CaseInsensitive) != 0)
        return refuse(Refusal::InvalidMember);
    if (!hasReturnedDisc(onReceipt))
        return refuse(Refusal::NoDiscReturned);
    outcome.sms = sms.settings();
    outcome.memberMobile = member.text(QStringLiteral("FMOBILE"));
    const QVariant returnDate = SqlValue::date(header.receiptDate);

    // The second exchange: line by line the changes, each of which must change exactly one row, and for a
    // disc taken off the rows of it on other receipts.
    Exchange writes(connection);
    for (LineProbe& probe : probes) {
        const ReturnLine& line = *probe.line;
        const QVariantList loan{custCode, line.mediaCode, line.mediaType, line.docNo};
        if (line.returning) {
            const Recordset& charge = **probe.charge;
            if (charge.isEmpty())
                continue; // changed elsewhere: refused below
            const Money balance = charge.money(QStringLiteral("FAMOUNT")) - line.discount - line.paid;
            probe.rewritten = writes.execute(
                RewriteReturnRow,
                QVariantList{money(line.discount), money(line.paid), money(balance)} + loadedRow(line));
            probe.restamped = writes.execute(
                RestampLoan, QVariantList{rating(line.ratingTenths), header.userName, returnDate} + loan);
            continue;
        }
        probe.otherReceipts = writes.query(RowsOnOtherReceipts,
                                           {receiptNo, line.docNo, line.mediaType, line.mediaCode, custCode,
                                            receiptNo, line.docNo, line.mediaType, line.mediaCode});
        probe.removed = writes.execute(DeleteReturnRow, loadedRow(line));
        probe.givenBack = writes.execute(
            GiveDiscBack, {custCode, line.mediaCode, line.mediaType, line.mediaCode, line.mediaType});
        probe.reopened = writes.execute(ReopenLoan, loan);
    }
    writes.send();

    // What the exchanges found, line by line in order: the first refusal is the one told.
    for (const LineProbe& probe : std::as_const(probes)) {
        const ReturnLine& line = *probe.line;
        if (line.returning) {
            if (!probe.rewritten || **probe.rewritten != 1 || **probe.restamped != 1)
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
        if (moneyLeft || probe.otherReceipts->scalar().toInt() > 0)
            return refuse(Refusal::MoneyBooked, line.mediaCode);
        if (**probe.removed != 1)
            return refuse(Refusal::ChangedElsewhere);
        if (probe.held->heldFor() || **probe.givenBack != 1)
            return refuse(Refusal::TakenElsewhere);
        if (**probe.reopened != 1)
            return refuse(Refusal::ChangedElsewhere);
    }
    return outcome;
}
