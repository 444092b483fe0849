/*
 * Reads a stored return receipt back as one header and a list of lines, and answers questions
 * about it from those lines. One joined statement supplies everything: load fills the object, and
 * the totals and marks are worked out afresh on each call, so they follow any change made to the
 * lines. The joins are inner ones, so a ledger row without its loan, member or disc does not
 * appear.
 */
#include "SavedReturnReceipt.h"

#include "Connection.h"
#include "ReceiptLedger.h"
#include "Recordset.h"
#include "fields/BlankText.h"

#include <numeric>

namespace
{

// The disc is found by its category and media code, so a code that two categories share lists once.
const QString ReceiptLines = QStringLiteral(
    "SELECT C.FDOCNO, C.FCUSTCODE, C.FMEDIATYPE, C.FMEDIACODE, C.FDOI, C.FDAYS, C.FEMPCODE, "
    "COALESCE(C.FRATING, 1) AS FRATING, COALESCE(R.FAMOUNT, 0) AS FAMOUNT, COALESCE(R.FPAID, 0) AS FPAID, "
    "COALESCE(R.FDISCOUNT, 0) AS FDISCOUNT, R.FRECNO, R.FRECDATE, R.FENTMODE, M.FCUSTNAME, D.FMEDIANAME, "
    "D.FACTOR, D.FLOCATION "
    "FROM RECDETL R "
    "JOIN CIRCULATE C ON C.FDOCNO = R.FDOCNO AND C.FCUSTCODE = R.FCUSTCODE "
    "AND C.FMEDIATYPE = R.FMEDIATYPE AND C.FMEDIACODE = R.FMEDIACODE "
    "JOIN MASCUST M ON M.FCUSTCODE = C.FCUSTCODE "
    "JOIN MASMEDIA D ON D.FMEDIACODE = C.FMEDIACODE AND D.FMEDIATYPE = C.FMEDIATYPE "
    "WHERE R.FRECNO = ? "
    "ORDER BY C.FDOCNO, C.FDOI, C.FMEDIATYPE, C.FMEDIACODE");

// Adds up whatever the given function takes from each line, starting from a default Money, which
// is also the result for an empty list.
template <class Field> Money sum(const QList<SavedReceiptLine>& lines, Field field)
{
    return std::accumulate(
        lines.cbegin(), lines.cend(), Money(),
        [field](Money total, const SavedReceiptLine& line) { return total + field(line); });
}

} // namespace

Money SavedReturnReceipt::totalAmount() const
{
    return sum(lines, [](const SavedReceiptLine& line) { return line.amount; });
}

Money SavedReturnReceipt::totalPaid() const
{
    return sum(lines, [](const SavedReceiptLine& line) { return line.paid; });
}

Money SavedReturnReceipt::totalDiscount() const
{
    return sum(lines, [](const SavedReceiptLine& line) { return line.discount; });
}

// Sums the balance of each line, so the rule for a balance stays in SavedReceiptLine alone.
Money SavedReturnReceipt::totalBalance() const
{
    return sum(lines, [](const SavedReceiptLine& line) { return line.balance(); });
}

// One home-delivery line is enough to mark the whole receipt.
QString SavedReturnReceipt::homeDeliveryMark() const
{
    const bool any = std::any_of(lines.cbegin(), lines.cend(),
                                 [](const SavedReceiptLine& line) { return line.isHomeDelivery(); });
    return any ? QStringLiteral("HD") : QString();
}

// The comparison is exact, which works on loaded lines because load trims the entry mode.
bool SavedReturnReceipt::hasReturnedDiscs() const
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const SavedReceiptLine& line) {
        return line.entryMode == QLatin1String(ReceiptLedger::ReturnMode);
    });
}

// Gives nothing when no row survives the joins, which covers an unknown number as well as a
// receipt whose rows have no matching loan.
std::optional<SavedReturnReceipt> SavedReturnReceipt::load(Connection& connection, const QString& receiptNo)
{
    Recordset rs = connection.query(ReceiptLines, {receiptNo});
    if (rs.isEmpty())
        return std::nullopt;
    SavedReturnReceipt receipt;
    rs.moveFirst();
    // Number, date and member come from the first row only, the one with the lowest document
    // number in the statement's order.
    receipt.receiptNo = rs.text(QStringLiteral("FRECNO"));
    receipt.receiptDate = rs.date(QStringLiteral("FRECDATE"));
    receipt.custCode = rs.text(QStringLiteral("FCUSTCODE"));
    receipt.custName = rs.text(QStringLiteral("FCUSTNAME"));
    for (; !rs.eof(); rs.moveNext()) {
        SavedReceiptLine line;
        line.docNo = rs.text(QStringLiteral("FDOCNO"));
        line.mediaType = rs.text(QStringLiteral("FMEDIATYPE"));
        line.mediaCode = rs.text(QStringLiteral("FMEDIACODE"));
        line.title = rs.text(QStringLiteral("FMEDIANAME"));
        line.actors = trimBlanks(rs.text(QStringLiteral("FACTOR")));
        line.location = rs.text(QStringLiteral("FLOCATION"));
        line.issued = rs.date(QStringLiteral("FDOI"));
        // A NULL day count leaves the line's own default in place, where toInt would turn it into
        // 0.
        if (!rs.isNull(QStringLiteral("FDAYS")))
            line.days = rs.value(QStringLiteral("FDAYS")).toInt();
        // The statement already replaces NULL in these columns: amount, paid and discount become
        // 0, and a missing rating becomes 1.
        line.amount = rs.money(QStringLiteral("FAMOUNT"));
        line.paid = rs.money(QStringLiteral("FPAID"));
        line.discount = rs.money(QStringLiteral("FDISCOUNT"));
        line.rating = rs.money(QStringLiteral("FRATING"));
        line.entryMode = trimBlanks(rs.text(QStringLiteral("FENTMODE")));
        line.empCode = trimBlanks(rs.text(QStringLiteral("FEMPCODE")));
        receipt.lines.append(line);
    }
    return receipt;
}
