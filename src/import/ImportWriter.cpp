/*
 * Stores the records of a check in one transaction, so that they are committed together or not at
 * all. write() locks the tables of the kind, loads the shop's state again and goes on only if the
 * check still holds against it; then it adds missing codes and calls the writer of the kind. The
 * writers send rows in batches through RowInsert, and Steps reports the count to the caller, whose
 * refusal is thrown as ImportCancelled before the commit is reached. Document and receipt numbers
 * are drawn, and code counters moved, inside the same transaction.
 */
#include "ImportWriter.h"

#include "Clock.h"
#include "Connection.h"
#include "IssueDocument.h"
#include "KeptCategories.h"
#include "MemberCode.h"
#include "MemberData.h"
#include "ReceiptLedger.h"
#include "RowInsert.h"
#include "SchemaList.h"
#include "ShopSnapshot.h"
#include "SqlValue.h"
#include "StoredValues.h"
#include "media/ImportedDiscs.h"
#include "media/MediaCodeDraw.h"

#include <QHash>

namespace ImportWriter
{

namespace
{

// The employee code of a disc taken at the counter.
const QString AtTheCounter = QStringLiteral("D");

// The records stored so far, told to the caller's progress after each statement.
class Steps
{
public:
    // Holds the progress function by reference, so the caller's function must outlive this object.
    Steps(const ImportWriteProgress& progress, qint64 total) : m_progress(progress), m_total(total) {}

    void reach(qint64 done)
    {
        // An empty progress function is skipped. A false answer becomes an exception because the
        // writers have no return value to pass a cancel through.
        if (m_progress && !m_progress(done, m_total))
            throw ImportCancelled();
    }
    // A RowInsert whose rows count from `base` on, `weight` steps each.
    void follow(RowInsert& insert, qint64 base, qint64 weight = 1)
    {
        // The callback captures this object, so it must live until the insert's last flush. With a
        // base of 300, 50 rows written are told as 350.
        insert.setAfterStatement([this, base, weight](qint64 written) { reach(base + written * weight); });
    }

private:
    const ImportWriteProgress& m_progress;
    qint64 m_total;
};

// Tables that two kinds share stand in the same relative order in each list (MASCUST, MASMEDIA,
// CIRCULATE), so that two imports running at once do not each hold a table the other waits for.
// Keep that order when adding one.
QStringList lockedTables(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Discs:
        return {"MASCAT", "MASLANG", "MOVIETYPE", "MASPREFIX", "MASMEDIA"};
    case ImportKind::Members:
        return {"MASCAT", "MASPROF", "MASCUST", "MEMTYPE"};
    case ImportKind::Balances:
        return {"MASCUST", "MASMEDIA", "CIRCULATE", "RECDETL"};
    case ImportKind::Loans:
        break;
    }
    return {"MASCUST", "MASMEDIA", "CIRCULATE"};
}

void addCodeRows(Connection& connection, const ImportCheck& check)
{
    // Without the wish to add them, the missing codes are left out of the tables.
    if (!check.missingAdded)
        return;
    for (const MissingCodes& missing : check.missing) {
        const QString table = ImportKinds::tableName(missing.table);
        // A separate insert for each code table, since the table and its two columns differ; it is
        // flushed before the next one is made.
        RowInsert insert(connection, table,
                         SchemaColumns(table, {ImportKinds::codeColumn(missing.table),
                                               ImportKinds::nameColumn(missing.table)}));
        for (const ShopCodeTable::Row& row : missing.rows)
            insert.add({row.code, row.name});
        insert.flush();
    }
}

QVariant flagOrNull(bool set)
{
    // An unset flag is stored as NULL, not as an empty text or another letter.
    return set ? QVariant(QStringLiteral("T")) : QVariant();
}

// The running number a code stands for where it has the form `format` gives numbers, else none.
template <class Format>
std::optional<qint64> numberOf(const QString& digits, const QString& code, Format format)
{
    // Fifteen digits fit a qint64 with room to spare, so the conversion below cannot overflow.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    // Checked by hand because toLongLong() would also take a sign or surrounding spaces.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint64 number = digits.toLongLong();
    // Formatting the number again must give the same code, apart from the case of its letters. A
    // code padded in another way than the format pads it is therefore not counted as a running
    // number.
    if (format(number).compare(code, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return number;
}

// Each prefix pair's counter moves up to the largest running number of the pair among the codes stored.
void moveMediaCounters(Transaction& transaction, const QList<MediaDisc>& discs)
{
    Connection& connection = transaction.connection();
    const QString pair =
        connection.dialect().concat({QStringLiteral("FCATPREFIX"), QStringLiteral("FPREFIX")});
    // A pair may stand in several rows, so the largest of their counters is taken, with NULL read
    // as 0.
    const Recordset counters = connection.query(
        QStringLiteral("SELECT %1 AS FPAIR, MAX(COALESCE(FLASTNO, 0)) AS FLASTNO FROM MASPREFIX "
                       "WHERE %1 IS NOT NULL GROUP BY %1")
            .arg(pair));
    for (const Recordset::Row& row : counters.rows()) {
        const QString prefix = row.at(0).toString();
        // Every code starts with an empty prefix, so such a pair would match all the discs.
        if (prefix.isEmpty())
            continue;
        qint64 largest = Money::fromVariant(row.at(1)).wholeRupees();
        const qint64 stored = largest;
        for (const MediaDisc& disc : discs) {
            // A longer prefix that begins alike passes this test but fails on its digits: for the
            // pair AB, the code ABC99 leaves C99, which numberOf() refuses. Where AB12 and AB40
            // have the form formatMediaCode() gives, a counter of 35 moves to 40.
            if (!disc.code.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const auto number = numberOf(disc.code.mid(prefix.size()), disc.code,
                                         [&](qint64 n) { return formatMediaCode(prefix, n); });
            if (number && *number > largest)
                largest = *number;
        }
        // The counter only moves up; codes below it leave it as it is.
        if (largest > stored)
            advanceMediaCounter(transaction, prefix, largest);
    }
}

void writeDiscs(Transaction& transaction, const ImportCheck& check, Steps& steps, ImportOutcome& outcome)
{
    Connection& connection = transaction.connection();
    // Taken before the insert because every disc of this import carries the same mark in FID, and
    // handed back in the outcome for the caller.
    outcome.discMark = ImportedDiscs::nextMark(connection);
    RowInsert insert(
        connection, QStringLiteral("MASMEDIA"),
        SchemaColumns(QStringLiteral("MASMEDIA"),
                      {"FMEDIATYPE", "FMEDIACODE", "FMEDIANAME", "FMOVIETYPE", "FLANGCODE", "FACTOR",
                       "FPRICE", "FDOP", "FLOCATION", "FUSERNAME", "FSUSPEND", "FID"}));
    steps.follow(insert, 0);
    // The values follow the column list above by position, so the two must be changed together.
    for (const MediaDisc& d : check.discs)
        insert.add({d.category, d.code, d.name, d.movieType, d.language, d.actors,
                    QVariant::fromValue(d.price), SqlValue::date(d.purchaseDate), d.location, d.user,
                    flagOrNull(d.suspended), outcome.discMark});
    insert.flush();
    moveMediaCounters(transaction, check.discs);
}

void writeMembers(Transaction& transaction, const ImportCheck& check, Steps& steps)
{
    Connection& connection = transaction.connection();
    RowInsert members(connection, QStringLiteral("MASCUST"),
                      SchemaColumns(QStringLiteral("MASCUST"), MemberData::insertedColumns()));
    // Only the MASCUST rows drive the progress, as stepsOf() counts a member once; the category
    // rows are stored without being told.
    steps.follow(members, 0);
    RowInsert categories(connection, QStringLiteral("MEMTYPE"),
                         SchemaColumns(QStringLiteral("MEMTYPE"), {"FCUSTCODE", "FCATCODE"}));
    qint64 largest = 0;
    for (const ImportedMember& m : check.members) {
        const MemberRecord& r = m.record;
        members.add(MemberData::insertedValues(r));
        for (const QString& category : m.categories)
            categories.add({r.code, category});
        // The whole code must be a running number in the form MemberCode gives; other codes do not
        // affect the counter.
        if (const auto number = numberOf(r.code, r.code, MemberCode::format))
            largest = std::max(largest, *number);
    }
    members.flush();
    categories.flush();
    const CounterRef counter{QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}};
    // The counter is locked as it is read and written only when it is behind. If the largest
    // number stored is 120, a counter of 100 becomes 120 and one of 150 stays.
    if (lockCounter(transaction, counter) < largest)
        writeCounter(transaction, counter, largest);
}

// The disc the opening balances are charged on, made at the shop's first: suspended, so never lent, and
// of the shop's first language, so that the reports that name a disc's language list it.
void makeOpeningBalanceDisc(Connection& connection, const QString& user)
{
    // Once the disc exists it is used again, so later imports of balances charge the same one.
    const QString code = QString::fromLatin1(ReceiptLedger::OpeningBalanceDisc);
    if (!connection.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIACODE = ?"), {code})
             .isEmpty())
        return;
    // Only the first language in text order is fetched. A shop with no language gets the disc with
    // a NULL language.
    const Recordset language = connection.query(
        QStringLiteral("SELECT FLANGCODE FROM MASLANG WHERE FLANGCODE IS NOT NULL ORDER BY ") +
        connection.dialect().textOrderKey(QStringLiteral("FLANGCODE")) + connection.dialect().limit(1));
    connection.execute(
        QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FACTOR, FPRICE, "
                       "FLOCATION, FUSERNAME, FSUSPEND) VALUES (?, ?, ?, ?, '', 0, '', ?, 'T')"),
        {QString::fromLatin1(ReceiptLedger::OpeningBalanceCategory), code,
         QString::fromLatin1(ReceiptLedger::OpeningBalanceTitle),
         language.isEmpty() ? QVariant() : language.value(0), user});
}

// Each balance becomes a loan of the opening balance disc, issued and returned on the balance's
// date, and a ledger row that names the same document. The disc must exist first, as both rows
// refer to it.
void writeBalances(Transaction& transaction, const ImportCheck& check, const QString& user, Steps& steps)
{
    Connection& connection = transaction.connection();
    makeOpeningBalanceDisc(connection, user);
    const qint64 count = check.balances.size();
    // Drawn for the whole import at once: the document and the receipt at position i belong to
    // balance i in both loops below.
    const QStringList documents = IssueDocuments::drawNumbers(transaction, count);
    const QStringList receipts = drawReceiptNumbers(transaction, count);
    const QString category = QString::fromLatin1(ReceiptLedger::OpeningBalanceCategory);
    const QString disc = QString::fromLatin1(ReceiptLedger::OpeningBalanceDisc);
    RowInsert loans(connection, QStringLiteral("CIRCULATE"),
                    SchemaColumns(QStringLiteral("CIRCULATE"),
                                  {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FDOI", "FDOR", "FRENT",
                                   "FFINE", "FREMARKS", "FEMPCODE", "FUSERISS", "FUSERREC"}));
    steps.follow(loans, 0);
    for (qint64 i = 0; i < count; ++i) {
        const OpeningBalance& b = check.balances.at(i);
        // FDOI and FDOR are the same date, so the loan is already closed. The rent is zero and the
        // amount owed is stored as the fine.
        loans.add({documents.at(i), b.member, category, disc, SqlValue::date(b.date), SqlValue::date(b.date),
                   QVariant::fromValue(Money()), QVariant::fromValue(b.amount), QStringLiteral(""),
                   AtTheCounter, user, user});
    }
    loans.flush();
    // The ledger rows a statement's worth at a time, the progress told after each.
    const int perStatement = RowInsert::MaxRowsPerStatement;
    // The last round takes what is left, and with no balances the loop does not run.
    for (qint64 first = 0; first < count; first += perStatement) {
        QList<LedgerRow> rows;
        for (qint64 i = first; i < std::min(count, first + perStatement); ++i) {
            const OpeningBalance& b = check.balances.at(i);
            rows << LedgerRow::returnedDisc({receipts.at(i), b.date, b.member, user},
                                            {documents.at(i), category, disc}, b.amount, Money(), Money());
        }
        insertLedgerRows(transaction, rows);
        // Counts on from the loan rows: with 300 balances the loans bring the count to 300 and the
        // ledger takes it from there to 600, the total stepsOf() gives.
        steps.reach(count + first + rows.size());
    }
}

// The discs' holders set, a statement for many discs at a time: each disc only while it is in the shop.
void takeDiscs(Connection& connection, const QList<ImportedLoan>& loans, Steps& steps, qint64 base)
{
    // Each disc takes three parameters, two in the CASE and one in the IN list, so this bounds a
    // statement at 750. 600 loans go out as 250, 250 and 100.
    constexpr qsizetype PerStatement = 250;
    for (qsizetype first = 0; first < loans.size(); first += PerStatement) {
        const qsizetype last = std::min(loans.size(), first + PerStatement);
        QString cases;
        QStringList marks;
        QVariantList params;
        for (qsizetype i = first; i < last; ++i) {
            cases += QStringLiteral(" WHEN ? THEN ?");
            params << loans.at(i).disc << loans.at(i).member;
        }
        // A second loop because parameters are bound in the order of their marks: all the pairs of
        // the CASE come before the codes of the IN list.
        for (qsizetype i = first; i < last; ++i) {
            marks << QStringLiteral("?");
            params << loans.at(i).disc;
        }
        // The CASE has no ELSE and would give NULL for a disc it does not name, so the IN list
        // must hold exactly the same discs.
        connection.execute(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = CASE FMEDIACODE%1 END WHERE FMEDIACODE IN "
                           "(%2) AND %3")
                .arg(cases, marks.join(QLatin1String(", ")),
                     StoredValues::discInShop(QStringLiteral("FTAKEN"))),
            params);
        steps.reach(base + last);
    }
}

void writeLoans(Transaction& transaction, const ImportCheck& check, const QString& user, Steps& steps)
{
    Connection& connection = transaction.connection();
    // One document for each member and issue date, in the order the file first names them.
    QHash<QString, int> documentOf;
    QList<int> documentIndex;
    for (const ImportedLoan& loan : check.loans) {
        // The disc is left empty in the key, so that all discs a member took on one date share it.
        const QString key = ShopSnapshot::loanKey(loan.member, QString(), loan.issued);
        // The size before the insertion is the next free index. Loans of member A, member B and A
        // again, all on one date, give the indexes 0, 1, 0 and need two documents.
        const auto found = documentOf.constFind(key);
        documentIndex << (found != documentOf.constEnd() ? *found
                                                         : *documentOf.insert(key, documentOf.size()));
    }
    // Drawn after the grouping, when the number of documents is known.
    const QStringList documents = IssueDocuments::drawNumbers(transaction, documentOf.size());
    RowInsert insert(
        connection, QStringLiteral("CIRCULATE"),
        SchemaColumns(QStringLiteral("CIRCULATE"), {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FDOI",
                                                    "FREMARKS", "FRENT", "FEMPCODE", "FUSERISS"}));
    steps.follow(insert, 0);
    for (qsizetype i = 0; i < check.loans.size(); ++i) {
        const ImportedLoan& loan = check.loans.at(i);
        // FDOR is not among the columns, unlike in writeBalances(), as these discs are still out.
        insert.add({documents.at(documentIndex.at(i)), loan.member, loan.category, loan.disc,
                    SqlValue::date(loan.issued), QStringLiteral(""), QVariant::fromValue(loan.rent),
                    AtTheCounter, user});
    }
    insert.flush();
    // The second half of the steps: the count goes on from the number of loan rows already told.
    takeDiscs(connection, check.loans, steps, check.loans.size());
}

// Every record counts once for each table it goes into.
qint64 stepsOf(const ImportCheck& check)
{
    const qint64 records = check.recordCount();
    // Balances go into CIRCULATE and the ledger, and loans into CIRCULATE and then MASMEDIA, so 40
    // loans make 80 steps. The writers' bases rely on this factor of two.
    return check.kind == ImportKind::Balances || check.kind == ImportKind::Loans ? 2 * records : records;
}

} // namespace

ImportOutcome write(Connection& connection, const ImportTable& table, const ColumnChoice& columns,
                    const ImportCheck& checked, const QString& user, const ImportWriteProgress& progress)
{
    ImportOutcome outcome;
    Transaction transaction(connection);
    transaction.undoWholeOnFailure();
    // Locked before the snapshot is loaded, so that what it shows cannot be changed by another
    // counter between the comparison and the commit. A dialect that gives an empty statement needs
    // none here.
    for (const QString& name : lockedTables(checked.kind)) {
        const QString lock = connection.dialect().lockTableForWrite(name);
        if (!lock.isEmpty())
            connection.execute(lock);
    }
    const ShopSnapshot shop = ShopSnapshot::load(connection, checked.kind, Clock::today());
    // The shop has changed in a way that matters since the file was checked. The table is checked
    // again against the present state and that result goes back to the caller, with no row written
    // and the outcome not marked as stored.
    if (!ImportChecks::stillHolds(checked, shop)) {
        outcome.check = ImportChecks::check(checked.kind, table, columns, shop, checked.missingAdded, user);
        return outcome;
    }
    outcome.check = checked;
    const ImportCheck& check = outcome.check;
    Steps steps(progress, stepsOf(check));
    // Told before the first row, so a cancel that is already waiting stops the import before it
    // writes anything.
    steps.reach(0);
    // The codes go in ahead of the records that use them.
    addCodeRows(connection, check);
    switch (check.kind) {
    case ImportKind::Discs:
        writeDiscs(transaction, check, steps, outcome);
        break;
    case ImportKind::Members:
        writeMembers(transaction, check, steps);
        break;
    case ImportKind::Balances:
        writeBalances(transaction, check, user, steps);
        break;
    case ImportKind::Loans:
        writeLoans(transaction, check, user, steps);
        break;
    }
    transaction.commit();
    // Done only after the commit, so an import that fails or is cancelled leaves the kept
    // categories alone.
    if (check.missingAdded)
        KeptCategories::forget(); // the categories added with the rows
    outcome.stored = true;
    return outcome;
}

} // namespace ImportWriter
