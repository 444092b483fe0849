/*
 * Collects the open balances of a member's items: it loads the member with his open lines or an
 * earlier receipt, does the sums of the grid, and saves the lines as "B" rows of the receipt
 * ledger. Reads that belong together are queued on one exchange and read after it is sent. The
 * save compares what the window loaded with what the database holds now, and reports a difference
 * as an outcome instead of writing over it. Loading and saving share the line type, whose payable
 * is the open balance at the time of loading.
 */
#include "BalanceCollection.h"

#include "BlankText.h"
#include "Connection.h"
#include "Exchange.h"
#include "StoredValues.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace BalanceCollection
{

namespace
{

// Joined by a null character so that neighbouring parts cannot run together: "1" with "23" and
// "12" with "3" give different keys. The amount is part of the key, so one disc on one document
// with two amounts makes two entries.
QString itemKey(const LedgerItem& item, Money amount)
{
    return QStringList{item.docNo, item.mediaType, item.mediaCode, amount.plainText()}.join(QChar(0));
}

// Unlike itemKey it leaves the amount out, and it expects items trimmed alike, as bookedLines
// makes them.
bool sameItem(const LedgerItem& a, const LedgerItem& b)
{
    return a.docNo == b.docNo && a.mediaType == b.mediaType && a.mediaCode == b.mediaCode;
}

LedgerItem trimmedItem(const LedgerItem& item)
{
    return {trimBlanks(item.docNo), trimBlanks(item.mediaType), trimBlanks(item.mediaCode)};
}

// The lines the save books: those holding a "Movie Id.", keys trimmed.
QList<CollectionLine> bookedLines(const QList<CollectionLine>& lines)
{
    QList<CollectionLine> booked;
    // Taken by value, so the trimming does not reach the caller's lines.
    for (CollectionLine line : lines) {
        line.item = trimmedItem(line.item);
        if (!line.item.mediaCode.isEmpty())
            booked << line;
    }
    return booked;
}

// Adding: every line's payable must still be its item's open balance (0 once it is closed), as read under
// the receipt lock, so that no other counter books against these items until this save ends.
bool balancesUnchanged(const QList<OpenItem>& openItems, const QList<CollectionLine>& lines)
{
    // An item missing from the open ones gives the default Money, 0. A line loaded with 50 payable
    // whose item has since been paid elsewhere compares 0 with 50 and stops the save; a line with
    // 0 payable passes.
    QHash<QString, Money> open;
    for (const OpenItem& item : openItems)
        open.insert(itemKey(item.item, item.amount), item.openBalance);
    for (const CollectionLine& line : lines) {
        if (open.value(itemKey(line.item, line.amount)) != line.payable)
            return false;
    }
    return true;
}

void add(Transaction& transaction, ReceiptHeader header, const QList<CollectionLine>& lines)
{
    QList<LedgerRow> rows;
    const CollectionLine* previous = nullptr;
    for (const CollectionLine& line : lines) {
        // An item repeated on the next line is booked once, with the amounts of its first line: A,
        // A, B gives two rows. Only the last booked line is compared, so this relies on equal
        // items standing together.
        if (previous != nullptr && sameItem(previous->item, line.item))
            continue;
        rows << LedgerRow::balancePayment(header, line.item, line.amount, line.payable, line.paid,
                                          line.discount);
        previous = &line;
    }
    insertLedgerRows(transaction, rows);
}

// Changing: each line rewrites this receipt's row of its item, found as it was loaded (its amounts
// compared to the paisa).
const QString ChangeBalanceRow =
    QStringLiteral("UPDATE RECDETL SET FAMOUNT = ?, FPAYABLE = ?, FDISCOUNT = ?, FPAID = ?, FBALANCE = ? "
                   "WHERE FRECNO = ? AND FENTMODE = 'B' AND FDOCNO = ? AND FMEDIATYPE = ? AND FMEDIACODE = ? "
                   "AND %1 = ? AND %2 = ? AND %3 = ?")
        .arg(StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FPAID, 0)")),
             StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FDISCOUNT, 0)")),
             StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FPAYABLE, 0)")));

// Changing: each line's rewrite queued, its count read once the exchange is sent (at least one row each).
QList<Exchange::Count> queueChange(Exchange& exchange, const QString& receiptNo,
                                   const QList<CollectionLine>& lines, const QList<CollectionLine>& loaded)
{
    // Pairs the lines with the loaded ones by position, so both lists must have the same length
    // and order; save() compares the lengths before it calls this.
    QList<Exchange::Count> rewrites;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CollectionLine& line = lines.at(i);
        const CollectionLine& before = loaded.at(i);
        // Values in the order of the placeholders: the five new amounts, the receipt and item
        // keys, then the loaded paid, discount and payable. Swapping two of the last three would
        // make the row look changed by someone else.
        rewrites << exchange.execute(
            ChangeBalanceRow, {QVariant::fromValue(line.amount), QVariant::fromValue(line.payable),
                               QVariant::fromValue(line.discount), QVariant::fromValue(line.paid),
                               QVariant::fromValue(line.balance()), receiptNo, line.item.docNo,
                               line.item.mediaType, line.item.mediaCode, QVariant::fromValue(before.paid),
                               QVariant::fromValue(before.discount), QVariant::fromValue(before.payable)});
    }
    return rewrites;
}

} // namespace

// ---- loading

Recordset browse()
{
    return Recordset(QStringList{QStringLiteral("FRECNO")});
}

namespace
{

// An empty FSUSPEND counts as not suspended; without the COALESCE the comparison with null would
// drop such members.
const QString MemberNotSuspended =
    QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ? AND COALESCE(FSUSPEND, 'F') <> 'T'");

// The open balance becomes the payable of the line, while paid and discount start at 0 for the
// user to fill in.
QList<CollectionLine> linesOf(const QList<OpenItem>& items)
{
    QList<CollectionLine> lines;
    for (const OpenItem& item : items)
        lines << CollectionLine{item.item, item.title, item.actors, item.amount, item.openBalance, {}, {}};
    return lines;
}

// Needed beside ReceiptLines, which takes the rows of a number whatever their entry mode.
const QString BalanceReceiptProbe =
    QStringLiteral("SELECT FRECNO FROM RECDETL WHERE FRECNO = ? AND FENTMODE = 'B'");

// The outer joins keep a ledger row whose member or title is gone. Null amounts are read as 0,
// just as ChangeBalanceRow compares them, so a row loaded with a null still matches when it is
// changed.
const QString ReceiptLines =
    QStringLiteral("SELECT R.FRECNO, R.FRECDATE, R.FDOCNO, R.FCUSTCODE, R.FMEDIATYPE, R.FMEDIACODE, "
                   "COALESCE(R.FAMOUNT, 0) AS FAMOUNT, COALESCE(R.FPAYABLE, 0) AS FPAYABLE, "
                   "COALESCE(R.FPAID, 0) AS FPAID, COALESCE(R.FDISCOUNT, 0) AS FDISCOUNT, "
                   "C.FCUSTNAME, C.FDELETED, M.FMEDIANAME, M.FACTOR FROM RECDETL R "
                   "LEFT JOIN MASCUST C ON C.FCUSTCODE = R.FCUSTCODE "
                   "LEFT JOIN MASMEDIA M ON M.FMEDIATYPE = R.FMEDIATYPE AND M.FMEDIACODE = R.FMEDIACODE "
                   "WHERE R.FRECNO = ? ORDER BY R.FRECNO, R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE");

// Taken by value, as reading moves the record position. No rows give a receipt without lines.
BalanceReceipt receiptOf(Recordset rs)
{
    BalanceReceipt receipt;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Number, date and member come from the first row alone; the later rows add just their
        // lines.
        if (receipt.lines.isEmpty()) {
            receipt.receiptNo = rs.text(QStringLiteral("FRECNO"));
            receipt.receiptDate = rs.dateTime(QStringLiteral("FRECDATE")).date();
            receipt.custCode = rs.text(QStringLiteral("FCUSTCODE"));
            receipt.custName = rs.text(QStringLiteral("FCUSTNAME"));
            receipt.blacklisted = rs.text(QStringLiteral("FDELETED")) == QLatin1String("B");
        }
        receipt.lines << CollectionLine{{rs.text(QStringLiteral("FDOCNO")),
                                         rs.text(QStringLiteral("FMEDIATYPE")),
                                         rs.text(QStringLiteral("FMEDIACODE"))},
                                        rs.text(QStringLiteral("FMEDIANAME")),
                                        trimBlanks(rs.text(QStringLiteral("FACTOR"))),
                                        rs.money(QStringLiteral("FAMOUNT")),
                                        rs.money(QStringLiteral("FPAYABLE")),
                                        rs.money(QStringLiteral("FPAID")),
                                        rs.money(QStringLiteral("FDISCOUNT"))};
    }
    return receipt;
}

} // namespace

Recordset member(Connection& connection, const QString& custCode)
{
    return connection.query(MemberNotSuspended, {trimBlanks(custCode)});
}

bool isBlacklisted(const Recordset& member)
{
    return !member.isEmpty() && member.text(QStringLiteral("FDELETED")) == QLatin1String("B");
}

QList<CollectionLine> openLines(Connection& connection, const QString& custCode)
{
    return linesOf(ItemBalance(connection, custCode));
}

bool balanceReceiptExists(Connection& connection, const QString& receiptNo)
{
    return !connection.query(BalanceReceiptProbe, {receiptNo}).isEmpty();
}

BalanceReceipt loadReceipt(Connection& connection, const QString& receiptNo)
{
    return receiptOf(connection.query(ReceiptLines, {receiptNo}));
}

// Both reads share one exchange. The open items are queued only when asked for, and without them
// the lines come back empty.
MemberAtCollection memberAtCollection(Connection& connection, const QString& custCode, bool withOpenLines)
{
    Exchange exchange(connection);
    const Exchange::Rows found = exchange.query(MemberNotSuspended, {trimBlanks(custCode)});
    std::optional<ItemBalanceRead> open;
    if (withOpenLines)
        open = queueItemBalance(exchange, custCode);
    exchange.send();
    return {*found, open ? linesOf(open->items()) : QList<CollectionLine>()};
}

// The lines are fetched before it is known whether they are wanted, which saves a second exchange.
// Without a "B" row under the number they are dropped and no value is returned.
std::optional<BalanceReceipt> calledUpReceipt(Connection& connection, const QString& receiptNo)
{
    Exchange exchange(connection);
    const Exchange::Rows probe = exchange.query(BalanceReceiptProbe, {receiptNo});
    const Exchange::Rows lines = exchange.query(ReceiptLines, {receiptNo});
    exchange.send();
    if (probe->isEmpty())
        return std::nullopt;
    return receiptOf(*lines);
}

// ---- the grid's arithmetic

bool recalculates(int leftColumn, int row, int newRow)
{
    // True on leaving the paid or the discount cell for the same row or a later one: from row 3 to
    // row 3 or 4, but not back to row 2.
    constexpr int PaidColumn = 8;
    constexpr int DiscountColumn = 9;
    return (leftColumn == PaidColumn || leftColumn == DiscountColumn) && newRow >= row;
}

// Cells are text as typed, so each one counts with the number it begins with; no cells give 0.
Money columnSum(const QStringList& cells)
{
    Money sum;
    for (const QString& cell : cells)
        sum += Money::leadingNumber(cell);
    return sum;
}

// For example 500 payable with 50 discount and 400 paid leaves 50.
Money balanceTotal(Money totalPayable, Money discountTotal, Money paidTotal)
{
    return totalPayable - discountTotal - paidTotal;
}

CollectionTotals totals(const QList<CollectionLine>& lines)
{
    CollectionTotals sums;
    for (const CollectionLine& line : lines) {
        sums.payable += line.payable;
        sums.paid += line.paid;
        sums.discount += line.discount;
        sums.balance += line.balance();
    }
    return sums;
}

// ---- the save

bool hasItemLine(const QList<CollectionLine>& lines)
{
    // Uses the same filter as save(), so that both agree on which lines count.
    return !bookedLines(lines).isEmpty();
}

// Does not commit. The caller commits on Saved alone; on the other outcomes a number may have been
// drawn or some rows rewritten already, and these must not be kept.
CollectionSaveResult save(Transaction& transaction, const CollectionSave& request)
{
    // Nothing of a receipt is kept unless all of it is.
    transaction.undoWholeOnFailure();
    Connection& connection = transaction.connection();
    CollectionSaveResult result;
    ReceiptHeader header = request.header;
    header.custCode = trimBlanks(header.custCode);
    // Both lists go through the same filter, which keeps a changed line at the position of its
    // loaded one as long as the same lines hold a code.
    const QList<CollectionLine> lines = bookedLines(request.lines);
    const QList<CollectionLine> loaded = bookedLines(request.loaded);
    using Mode = CollectionSave::Mode;

    // The first exchange: adding, the number drawn under the receipt lock with the member's open items
    // read under it; changing, the lock taken with this receipt's rows rewritten as they were loaded. The
    // writes go with the commit.
    Exchange checks(connection);
    // Optional because making them queues statements: they are filled just for adding, and their
    // results can be read only after send().
    std::optional<ReceiptNumberDraw> draw;
    std::optional<ItemBalanceRead> openItems;
    QList<Exchange::Count> rewrites;
    if (request.mode == Mode::Add) {
        draw.emplace(checks);
        openItems = queueItemBalance(checks, header.custCode);
    } else if (request.mode == Mode::Change) {
        // Queued ahead of the rewrites, so that the lock is held before a row is touched.
        queueLockReceiptCounter(checks);
        // With different lengths the lines cannot be paired, so nothing is rewritten and the
        // switch below answers ReceiptChanged.
        if (lines.size() == loaded.size())
            rewrites = queueChange(checks, trimBlanks(header.receiptNo), lines, loaded);
    }
    checks.send();

    switch (request.mode) {
    case Mode::Add:
        header.receiptNo = draw->number(transaction);
        result.receiptNo = header.receiptNo;
        // The balances were read under the receipt lock, so a match here still holds when the rows
        // are written.
        if (!balancesUnchanged(openItems->items(), lines)) {
            result.outcome = CollectionSaveResult::Outcome::BalanceChanged;
            return result;
        }
        add(transaction, header, lines);
        break;
    case Mode::Change:
        // A count of 0 means that the line's row is gone or its amounts differ from the loaded
        // ones. Other lines may have been rewritten in the same exchange, so one miss refuses the
        // whole receipt.
        if (lines.size() != loaded.size() || std::any_of(rewrites.cbegin(), rewrites.cend(),
                                                         [](const Exchange::Count& n) { return *n < 1; })) {
            result.outcome = CollectionSaveResult::Outcome::ReceiptChanged;
            return result;
        }
        break;
    case Mode::Delete:
        break;
    }
    // Clears the mark whatever it holds, unless the request says that the member is blacklisted.
    // It is sent later with the transaction, and the refusals above return before it is queued.
    if (!request.blacklisted)
        connection.executeLater(QStringLiteral("UPDATE MASCUST SET FDELETED = NULL WHERE FCUSTCODE = ?"),
                                {header.custCode});
    return result;
}

CollectionSaveResult save(Connection& connection, const CollectionSave& request)
{
    Transaction transaction(connection);
    const CollectionSaveResult result = save(transaction, request);
    // Other outcomes leave without a commit, so neither the drawn number nor a part of the
    // rewrites is kept.
    if (result.outcome == CollectionSaveResult::Outcome::Saved)
        transaction.commit();
    return result;
}

} // namespace BalanceCollection
