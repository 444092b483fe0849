/*
 * Builds the ledger rows of receipts, numbers the receipts and works out which charges are still
 * open. A LedgerRow from one of the factories goes through rowValues() into a batched insert in
 * the caller's transaction. No row marks an item as settled: the queries group rows by document,
 * disc, member and charge, and take the payments and discounts off that one charge. This holds
 * only while the rows of an item repeat the same charge. The queue functions share a caller's
 * exchange, which must be sent before their results are read.
 */
#include "ReceiptLedger.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"
#include "Recordset.h"
#include "RowInsert.h"
#include "RunningNumber.h"
#include "SchemaList.h"
#include "SqlValue.h"
#include "StoredValues.h"

namespace
{

const CounterRef ReceiptCounter{QStringLiteral("CONTROL"), QStringLiteral("FRECNO"), QString(), {}};
constexpr int ReceiptNumberDigits = 5;

// Bound by position: the order must stay that of ledgerInsertColumns(), or values land in the
// wrong columns.
QVariantList rowValues(const LedgerRow& row)
{
    return {row.receipt.receiptNo,
            SqlValue::date(row.receipt.receiptDate),
            row.item.docNo,
            row.receipt.custCode,
            row.item.mediaType,
            row.item.mediaCode,
            QVariant::fromValue(row.amount),
            QVariant::fromValue(row.payable),
            QVariant::fromValue(row.discount),
            QVariant::fromValue(row.paid),
            QVariant::fromValue(row.balance),
            row.entryMode,
            row.receipt.userName};
}

} // namespace

// Amount and payable are both the full charge, as no earlier payment is taken into account. A
// charge of 50 with 5 discount and 20 paid leaves a balance of 25; paying more than is due makes
// it negative, as nothing is clamped.
LedgerRow LedgerRow::returnedDisc(const ReceiptHeader& receipt, const LedgerItem& disc, Money charge,
                                  Money paid, Money discount)
{
    LedgerRow row;
    row.receipt = receipt;
    row.item = disc;
    row.amount = charge;
    row.payable = charge;
    row.discount = discount;
    row.paid = paid;
    row.balance = charge - discount - paid;
    row.entryMode = QString::fromLatin1(ReceiptLedger::ReturnMode);
    return row;
}

// Paid equals amount, so an advance never shows as an open item. Two advances of 100 by one member
// fall into one group, since document and media are fixed markers: 100 less 200 paid is -100,
// which the open-item queries drop.
LedgerRow LedgerRow::advance(const ReceiptHeader& receipt, Money amount)
{
    LedgerRow row;
    row.receipt = receipt;
    const QString media = QString::fromLatin1(ReceiptLedger::AdvanceMedia);
    row.item = {QString::fromLatin1(ReceiptLedger::AdvanceDocument), media, media};
    row.amount = amount;
    row.payable = amount;
    row.paid = amount;
    row.entryMode = QString::fromLatin1(ReceiptLedger::AdvanceMode);
    return row;
}

// itemAmount must be the item's original charge, not the sum still due, because the open-item
// queries group by it. With 25 open on a charge of 50, paying 20 with 5 discount stores amount 50,
// payable 25 and balance 0. If the first row had the same 20 and 5, the item totals 40 paid and 10
// discount, and closes.
LedgerRow LedgerRow::balancePayment(const ReceiptHeader& receipt, const LedgerItem& item, Money itemAmount,
                                    Money openBalance, Money paid, Money discount)
{
    LedgerRow row;
    row.receipt = receipt;
    row.item = item;
    row.amount = itemAmount;
    row.payable = openBalance;
    row.discount = discount;
    row.paid = paid;
    row.balance = openBalance - paid - discount;
    row.entryMode = QString::fromLatin1(ReceiptLedger::BalanceMode);
    return row;
}

// insertLedgerRows() splits this text on a comma and one blank, so the separator must stay exactly
// that.
QString ledgerInsertColumns()
{
    return QStringLiteral("FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
                          "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME");
}

void insertLedgerRows(Transaction& transaction, const QList<LedgerRow>& rows)
{
    const QString table = QString::fromLatin1(ReceiptLedger::Table);
    RowInsert insert(transaction.connection(), table,
                     SchemaColumns(table, ledgerInsertColumns().split(QLatin1String(", "))),
                     RowInsert::Sending::WithNextExchange);
    for (const LedgerRow& row : rows)
        insert.add(rowValues(row));
    insert.flush();
}

void insertLedgerRow(Transaction& transaction, const LedgerRow& row)
{
    insertLedgerRows(transaction, {row});
}

// ---- receipt numbers

QString receiptNumberText(qint64 number)
{
    // Pads but never cuts: 42 becomes 00042, while 123456 keeps its six digits.
    return QString::number(number).rightJustified(ReceiptNumberDigits, QLatin1Char('0'));
}

namespace
{

NumbersInUse receiptNumbers()
{
    return NumbersInUse{QString::fromLatin1(ReceiptLedger::Table), QStringLiteral("FRECNO"),
                        receiptNumberText, ReceiptNumberDigits};
}

} // namespace

ReceiptNumberDraw::ReceiptNumberDraw(Exchange& exchange) : m_draw(exchange, ReceiptCounter, receiptNumbers())
{
}

QString ReceiptNumberDraw::number(Transaction& transaction) const
{
    return receiptNumberText(m_draw.number(transaction));
}

QString drawReceiptNumber(Transaction& transaction)
{
    return receiptNumberText(drawFreeNumber(transaction, ReceiptCounter, receiptNumbers()));
}

QStringList drawReceiptNumbers(Transaction& transaction, qint64 count)
{
    QStringList numbers;
    for (const qint64 number : drawFreeNumbers(transaction, ReceiptCounter, receiptNumbers(), count))
        numbers << receiptNumberText(number);
    return numbers;
}

// Draws no number: it lets a save that keeps its receipt number take its turn with those that draw
// one.
Exchange::Rows queueLockReceiptCounter(Exchange& exchange)
{
    return queueLockCounter(exchange, ReceiptCounter);
}

qint64 lockReceiptCounter(Transaction& transaction)
{
    return lockCounter(transaction, ReceiptCounter);
}

// ---- the receipt rules

bool ReceiptEditRight(const QString& currentUser)
{
    return currentUser == QLatin1String("ADMIN");
}

namespace
{

// Compared as text, so day and month need their leading zeros and the year four digits. A server
// time that can't be read counts as no match.
bool isServerDate(const QVariant& serverNow, const QString& dateText)
{
    const QDateTime now = SqlValue::toDateTime(serverNow);
    return now.isValid() && dateText == now.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString serverNowQuery(const Connection& connection)
{
    return QStringLiteral("SELECT %1").arg(connection.dialect().serverNow());
}

} // namespace

bool ReceiptDateCheck(Connection& connection, const QString& dateText)
{
    return isServerDate(connection.scalar(serverNowQuery(connection)), dateText);
}

Exchange::Rows queueServerNow(Exchange& exchange)
{
    return exchange.query(serverNowQuery(exchange.connection()));
}

bool ReceiptDateCheck(const Exchange::Rows& serverNow, const QString& dateText)
{
    return isServerDate(serverNow.scalar(), dateText);
}

// ---- open items

QString itemAmount(const QString& amountColumn)
{
    // A null charge counts as 0. The same text serves as selected column and as grouping key, so
    // the two must not drift apart.
    return StoredValues::moneyToPaisa(QStringLiteral("COALESCE(%1, 0)").arg(amountColumn));
}

// FAMOUNT stands outside the sums, so this is valid only in a query grouped by itemAmount() of
// that column.
QString openBalanceExpression()
{
    // The charge is taken to the paisa, as the rows are grouped by it, and the open balance is rounded to
    // the paisa before it is compared, so sums that the embedded database adds as binary fractions never
    // leave a residue open.
    return StoredValues::moneyToPaisa(
        itemAmount(QStringLiteral("FAMOUNT")) +
        QStringLiteral(" - SUM(COALESCE(FPAID, 0)) - SUM(COALESCE(FDISCOUNT, 0))"));
}

// The members of the rows that leave part of their charge unpaid (read from the partial index
// IX_RECDETL_UNPAID, whose condition this repeats word for word), each such row's item then totalled by
// an index seek. Paid and discount amounts are never below 0, so every row of an open item leaves part of
// its charge unpaid: the result is the members ItemBalance finds an open item for, without grouping the
// whole ledger. The subquery runs once, not once per member.
QString openItemMembersCondition(const Dialect& dialect)
{
    const QString itemCharge = itemAmount(QStringLiteral("I.FAMOUNT"));
    // MAX is there only to satisfy the aggregate: the subquery admits rows of a single charge, so
    // the largest is that charge.
    const QString itemOpen = StoredValues::moneyToPaisa(
        QStringLiteral("MAX(%1) - SUM(COALESCE(I.FPAID, 0)) - SUM(COALESCE(I.FDISCOUNT, 0))")
            .arg(itemCharge));
    // The first comparison picks candidates from single rows, the second totals the whole item. A
    // row with charge 50, paid 20 and discount 5 passes the first; once another row adds 20 and 5
    // the total is 0, and this item no longer brings in its member.
    return QStringLiteral(
               "FCUSTCODE IN (SELECT R.FCUSTCODE FROM RECDETL R "
               "WHERE R.FAMOUNT > COALESCE(R.FPAID, 0) + COALESCE(R.FDISCOUNT, 0) "
               "AND (SELECT %1 FROM RECDETL I WHERE I.FCUSTCODE = R.FCUSTCODE AND I.FDOCNO = R.FDOCNO "
               "AND I.FMEDIATYPE = R.FMEDIATYPE AND I.FMEDIACODE = R.FMEDIACODE AND %2 = "
               "%3) > 0%4)")
        .arg(itemOpen, itemCharge, itemAmount(QStringLiteral("R.FAMOUNT")), dialect.subqueryFence());
}

namespace
{

const QString& itemBalanceStatement()
{
    static const QString open = openBalanceExpression();
    // The left join keeps an open item whose disc is no longer in MASMEDIA. HAVING drops settled
    // and overpaid items alike. Rows of one document and disc with charges of 50 and 60 form two
    // items, as the charge is part of the key.
    static const QString statement =
        QStringLiteral("SELECT I.FDOCNO, I.FMEDIATYPE, I.FMEDIACODE, I.FCUSTCODE, I.FAMOUNT, I.FOPEN, "
                       "M.FMEDIANAME, M.FACTOR FROM "
                       "(SELECT FDOCNO, FMEDIATYPE, FMEDIACODE, FCUSTCODE, %2 AS FAMOUNT, "
                       "%1 AS FOPEN FROM RECDETL WHERE FCUSTCODE = ? "
                       "GROUP BY FDOCNO, FMEDIATYPE, FMEDIACODE, FCUSTCODE, %2 HAVING %1 > 0) I "
                       "LEFT JOIN MASMEDIA M ON M.FMEDIATYPE = I.FMEDIATYPE AND M.FMEDIACODE = I.FMEDIACODE "
                       "ORDER BY I.FDOCNO, I.FMEDIATYPE, I.FMEDIACODE")
            .arg(open, itemAmount(QStringLiteral("FAMOUNT")));
    return statement;
}

// Taken by value because walking the rows moves the recordset's cursor.
QList<OpenItem> openItemsOf(Recordset rs)
{
    QList<OpenItem> items;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        OpenItem item;
        item.item = {rs.text(QStringLiteral("FDOCNO")), rs.text(QStringLiteral("FMEDIATYPE")),
                     rs.text(QStringLiteral("FMEDIACODE"))};
        item.custCode = rs.text(QStringLiteral("FCUSTCODE"));
        item.amount = rs.money(QStringLiteral("FAMOUNT"));
        item.openBalance = rs.money(QStringLiteral("FOPEN"));
        item.title = rs.text(QStringLiteral("FMEDIANAME"));
        item.actors = trimBlanks(rs.text(QStringLiteral("FACTOR")));
        items << item;
    }
    return items;
}

} // namespace

QList<OpenItem> ItemBalance(Connection& connection, const QString& custCode)
{
    return openItemsOf(connection.query(itemBalanceStatement(), {trimBlanks(custCode)}));
}

ItemBalanceRead queueItemBalance(Exchange& exchange, const QString& custCode)
{
    return {exchange.query(itemBalanceStatement(), {trimBlanks(custCode)})};
}

QList<OpenItem> ItemBalanceRead::items() const
{
    return openItemsOf(*rows);
}
