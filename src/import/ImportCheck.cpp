/*
 * Judges each row of a read table by its field rules, by the other rows and by the shop, and
 * writes nothing. check() picks the reader for the kind; the reader takes every row through a
 * RowReader into a Candidate, then runs the checks that need the whole list. Context carries the
 * refusals and the copies of the code tables through these steps, so one row can gather several
 * refusals. keep() comes after them and parts the accepted records from the refused rows.
 * stillHolds() later compares such a result with a newer snapshot, without the file's cells.
 */
#include "ImportCheck.h"

#include "CellValues.h"
#include "ReceiptLedger.h"
#include "ShopSnapshot.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

// The match is on the reason's text, so a refusal counts here only if it was made with the
// InTheShop constant. A disc that is out under another loan is refused with discOut() and is not
// counted.
int ImportCheck::rowsInTheShop() const
{
    QSet<int> rows;
    for (const RowRefusal& refusal : refusals) {
        if (refusal.reason == ImportChecks::Reason::InTheShop)
            rows.insert(refusal.sourceRow);
    }
    return int(rows.size());
}

namespace ImportChecks
{

QString Reason::repeated(const QList<int>& rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers << QString::number(row);
    return QStringLiteral("is in the file more than once (rows %1)").arg(numbers.join(QLatin1String(", ")));
}

QString Reason::discOut(const QString& holder)
{
    return QStringLiteral("is out with member %1 already").arg(holder);
}

QString Reason::notInTable(CodeTable table)
{
    return QStringLiteral("names no %1 of the shop").arg(ImportKinds::tableWord(table));
}

namespace
{

using CellValues::Reason::Required;

// Stands for a column that was not chosen or that a short row does not reach. It lives as long as
// the program, because RowReader::cell() hands out a reference to it.
const ImportCell EmptyCell;

// The refusals of a check, kept with the field's place so that they list by row and then by field.
class Refusals
{
public:
    void add(int rowIndex, int sourceRow, int field, const QString& caption, const QString& value,
             const QString& reason)
    {
        m_items.append({rowIndex, field, {sourceRow, caption, value, reason}});
    }
    // Refusals do not arrive in row order: the checks over the whole file run after the last row
    // was read, so a repeated code in the first row is added behind a bad date in the last. The
    // stable sort keeps refusals of the same row and field in the order they were added.
    QList<RowRefusal> sorted()
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return a.rowIndex != b.rowIndex ? a.rowIndex < b.rowIndex : a.field < b.field;
        });
        QList<RowRefusal> list;
        list.reserve(m_items.size());
        for (const Item& item : m_items)
            list << item.refusal;
        return list;
    }

private:
    // rowIndex is the place in the table's list of rows and serves only for sorting; the number
    // the clerk sees is the refusal's sourceRow.
    struct Item {
        int rowIndex;
        int field;
        RowRefusal refusal;
    };
    QList<Item> m_items;
};

// The code tables as the check reads and adds to them: copies of the shop's, so that what a check adds
// stays with that check.
struct Tables {
    // of() finds a table at the enumerator's number less one, so this order must stay that of the
    // CodeTable enumerators. CodeTable::None has no place here and must not be asked for.
    explicit Tables(const ShopSnapshot& shop)
        : list{shop.categories, shop.languages, shop.movieTypes, shop.professions}
    {
    }
    ShopCodeTable& of(CodeTable table) { return list[std::size_t(table) - 1]; }
    std::array<ShopCodeTable, 4> list;
};

// One row of the file read field by field. Each value that breaks a rule is refused with its reason, and
// the row is refused as a whole.
class RowReader
{
public:
    // Apart from the row index, the flag for missing values and today's date, the arguments are
    // kept as references, so a reader must not outlive the Context that made it. What it refuses
    // or adds to a code table is seen by the readers of later rows.
    RowReader(const QList<ImportField>& fields, const ColumnChoice& columns, const ImportRow& row,
              int rowIndex, Refusals& refusals, Tables& tables, bool addMissing, const QDate& today)
        : m_fields(fields), m_columns(columns), m_row(row), m_rowIndex(rowIndex), m_refusals(refusals),
          m_tables(tables), m_addMissing(addMissing), m_today(today)
    {
    }

    bool refused() const { return m_refused; }
    int sourceRow() const { return m_row.sourceRow; }

    const ImportCell& cell(int field) const
    {
        // A field without a chosen column gives -1. A row may also be shorter than others: column
        // 5 in a row of 4 cells gives the empty cell, which then counts as a value not given.
        const int column = m_columns.value(field, -1);
        return column >= 0 && column < m_row.cells.size() ? m_row.cells.at(column) : EmptyCell;
    }

    // Reading goes on after a refusal, so the clerk sees everything wrong with a row in one check.
    // The value quoted is the cell as the file holds it, not the converted one.
    void refuse(int field, const QString& reason)
    {
        m_refused = true;
        m_refusals.add(m_rowIndex, m_row.sourceRow, field, m_fields.at(field).caption,
                       CellValues::shown(cell(field)), reason);
    }

    // A text or code as stored: empty when the file gives none (refused when it must). A member's or a
    // disc's code is stored in capitals, as the windows store the code typed into them.
    QString text(int field)
    {
        const ImportField& f = m_fields.at(field);
        // A refused or missing value becomes an empty string that is not null. Callers need not
        // tell the two apart, since take() has already refused the row where that was due.
        const QString value =
            take(field, CellValues::text(cell(field), f.width())).value_or(QStringLiteral(""));
        // Only codes without a code table are capitalised. A value meant for a code table keeps
        // its letters, as it may be a name that tableCode() adds as a new row.
        return f.type == ImportField::Type::Code && f.table == CodeTable::None ? CellValues::capitals(value)
                                                                               : value;
    }
    // The result stays optional so that a caller can tell "not given" from 0: readBalances()
    // refuses 0 as nothing owed, and readLoans() looks up the shop's rate only when no rent was
    // read.
    std::optional<Money> amount(int field)
    {
        return take(field, CellValues::amount(cell(field), m_fields.at(field).largestPaise()));
    }
    std::optional<QDate> date(int field) { return take(field, CellValues::date(cell(field), m_today)); }
    bool flag(int field) { return take(field, CellValues::flag(cell(field))).value_or(false); }

    // The code of the field's code table that the text names, empty for an empty text. A value the table
    // lacks is added to it (the check's copy) with a new code, and refused unless the clerk adds missing
    // values.
    QString tableCode(int field, const QString& value)
    {
        // text() has already refused an empty value in a required field, so no second refusal is
        // made here.
        if (value.isEmpty())
            return value;
        const CodeTable table = m_fields.at(field).table;
        ShopCodeTable& codes = m_tables.of(table);
        QString code = codes.codeOf(value);
        bool added = false;
        // The value is added even when the clerk did not ask for it, because check() reports the
        // added rows as the missing values in either case.
        if (code.isEmpty()) {
            code = codes.add(value).code;
            added = true;
        } else {
            // A value found in the table may have been put there by an earlier row of this file.
            // If rows 2 and 3 both name a language the shop lacks, row 2 adds it and row 3 finds
            // it; without this test row 3 would pass while row 2 is refused.
            added = std::any_of(codes.added().cbegin(), codes.added().cend(),
                                [&](const ShopCodeTable::Row& row) { return row.code == code; });
        }
        // An empty code here means that add() gave none, so the row is refused even when missing
        // values may be added.
        if (added && (!m_addMissing || code.isEmpty())) {
            refuse(field, Reason::notInTable(table));
            return QString();
        }
        return code;
    }

private:
    // One read gives at most one refusal: a value that cannot be used is refused for its own
    // reason, and only a value that is absent without such a reason is refused as required.
    template <class T> std::optional<T> take(int field, const CellValues::Read<T>& read)
    {
        if (read.refused())
            refuse(field, read.refusal);
        else if (!read.value && m_fields.at(field).required)
            refuse(field, Required);
        return read.value;
    }

    const QList<ImportField>& m_fields;
    const ColumnChoice& m_columns;
    const ImportRow& m_row;
    int m_rowIndex;
    Refusals& m_refusals;
    Tables& m_tables;
    bool m_addMissing;
    QDate m_today;
    bool m_refused = false;
};

// A record read from a row, waiting for the checks against the other rows and the shop.
template <class Record> struct Candidate {
    int rowIndex = 0;
    int sourceRow = 0;
    bool refused = false;
    QString key; // the value that must be in the file once; empty when none was read
    Record record;
};

// Refuses every candidate whose key some other row holds too.
template <class Record>
void refuseRepeated(QList<Candidate<Record>>& candidates, Refusals& refusals, const ImportField& field,
                    int fieldIndex, const QList<ImportRow>& rows, const QList<int>& columns)
{
    // Two passes are needed, since the first holder of a key is refused as well and its reason
    // names the later rows. With the same code in rows 3 and 9, both are refused and both reasons
    // list 3 and 9.
    QHash<QString, QList<int>> rowsOfKey;
    for (const Candidate<Record>& c : candidates) {
        // Rows without a key are left out; otherwise all rows with no code would count as repeats
        // of one another.
        if (!c.key.isEmpty())
            rowsOfKey[c.key] << c.sourceRow;
    }
    for (Candidate<Record>& c : candidates) {
        const QList<int> found = c.key.isEmpty() ? QList<int>() : rowsOfKey.value(c.key);
        if (found.size() < 2)
            continue;
        c.refused = true;
        const int column = columns.value(fieldIndex, -1);
        const QList<ImportCell>& cells = rows.at(c.rowIndex).cells;
        refusals.add(c.rowIndex, c.sourceRow, fieldIndex, field.caption,
                     CellValues::shown(column >= 0 && column < cells.size() ? cells.at(column) : EmptyCell),
                     Reason::repeated(found));
    }
}

// check() fills this by position, so the order of the members must match its braces. Refusals and
// code tables are held by value: they belong to a single check and grow as the rows are read.
struct Context {
    ImportKind kind;
    const ImportTable& table;
    const ColumnChoice& columns;
    const ShopSnapshot& shop;
    bool addMissing;
    QString user;
    const QList<ImportField>& fields;
    Refusals refusals;
    Tables tables;

    // For refusals made once the row's RowReader is gone. It marks the candidate itself, which is
    // what keep() looks at.
    template <class Record> void refuse(Candidate<Record>& c, int field, const QString& reason)
    {
        c.refused = true;
        const int column = columns.value(field, -1);
        const QList<ImportCell>& cells = table.rows.at(c.rowIndex).cells;
        refusals.add(c.rowIndex, c.sourceRow, field, fields.at(field).caption,
                     CellValues::shown(column >= 0 && column < cells.size() ? cells.at(column) : EmptyCell),
                     reason);
    }
    // Refuses every candidate whose key the shop's set holds: it is in the shop already.
    template <class Record, class Keys>
    void refuseInTheShop(QList<Candidate<Record>>& candidates, int field, const Keys& keys)
    {
        // Keys can be a set or a map, as only contains() is used: the members' codes are a map
        // from key to stored code. A row refused earlier is tested too and may get this reason in
        // addition.
        for (Candidate<Record>& candidate : candidates) {
            if (!candidate.key.isEmpty() && keys.contains(candidate.key))
                refuse(candidate, field, Reason::InTheShop);
        }
    }
    template <class Record> void refuseRepeated(QList<Candidate<Record>>& candidates, int field)
    {
        // The qualified name is needed, because inside Context the member of the same name hides
        // the free function.
        ImportChecks::refuseRepeated(candidates, refusals, fields.at(field), field, table.rows, columns);
    }
    RowReader reader(int rowIndex)
    {
        return RowReader(fields, columns, table.rows.at(rowIndex), rowIndex, refusals, tables, addMissing,
                         shop.today);
    }
};

// The member a row names, as the shop stores his code: empty (and the row refused) when there is none.
QString shopMember(Context& context, RowReader& row, int field)
{
    // An empty code was already refused as required by text(). Otherwise the caller gets the
    // shop's own spelling, so the record and the keys built from it do not depend on how the file
    // writes the code.
    const QString code = row.text(field);
    if (code.isEmpty())
        return code;
    const QString stored = context.shop.memberCodes.value(ShopSnapshot::codeKey(code));
    if (stored.isEmpty())
        row.refuse(field, Reason::NoMember);
    return stored;
}

QList<Candidate<MediaDisc>> readDiscs(Context& c)
{
    QList<Candidate<MediaDisc>> candidates;
    const QString reserved = QString::fromLatin1(ReceiptLedger::OpeningBalanceDisc);
    for (int i = 0; i < c.table.rows.size(); ++i) {
        RowReader row = c.reader(i);
        MediaDisc disc;
        disc.code = row.text(DiscField::Code);
        disc.category = row.tableCode(DiscField::MediaType, row.text(DiscField::MediaType));
        disc.name = row.text(DiscField::Title);
        disc.language = row.tableCode(DiscField::Language, row.text(DiscField::Language));
        disc.movieType = row.tableCode(DiscField::MovieType, row.text(DiscField::MovieType));
        disc.actors = row.text(DiscField::Actors);
        disc.purchaseDate = row.date(DiscField::PurchaseDate).value_or(QDate());
        disc.price = row.amount(DiscField::Price).value_or(Money());
        disc.location = row.text(DiscField::Location);
        disc.suspended = row.flag(DiscField::Suspend);
        disc.user = c.user;
        // The code is compared in its key form, as in the other comparisons of codes. It is
        // refused because the ledger uses it for opening balances and a real disc under it would
        // be mixed up with them.
        if (ShopSnapshot::codeKey(disc.code) == reserved)
            row.refuse(DiscField::Code, Reason::OpeningBalanceCode);
        // Braces evaluate their values from left to right, so the key is taken from the code
        // before the disc is moved away. refused() is read here, after the last field and the test
        // of the reserved code; a refusal made earlier would otherwise be lost.
        candidates.append(
            {i, row.sourceRow(), row.refused(), ShopSnapshot::codeKey(disc.code), std::move(disc)});
    }
    // Both checks need the complete list, so they follow the loop.
    c.refuseRepeated(candidates, DiscField::Code);
    c.refuseInTheShop(candidates, DiscField::Code, c.shop.mediaCodes);
    return candidates;
}

QList<Candidate<ImportedMember>> readMembers(Context& c)
{
    using namespace MemberField;
    QList<Candidate<ImportedMember>> candidates;
    for (int i = 0; i < c.table.rows.size(); ++i) {
        RowReader row = c.reader(i);
        ImportedMember m;
        MemberRecord& r = m.record;
        r.code = row.text(Code);
        r.name = row.text(Name);
        for (int line = 0; line < 4; ++line) {
            r.address[line] = row.text(Address1 + line);
            r.referrerAddress[line] = row.text(ReferrerAddress1 + line);
        }
        r.phoneResidence = row.text(PhoneResidence);
        r.phoneOffice = row.text(PhoneOffice);
        r.mobile = row.text(Mobile);
        r.email = row.text(Email);
        r.profession = row.tableCode(Profession, row.text(Profession));
        r.deposit = row.amount(Deposit).value_or(Money());
        r.memberSince = row.date(MemberSince).value_or(QDate());
        r.referrer = row.text(Referrer);
        r.referrerName = row.text(ReferrerName);
        r.referrerPhoneResidence = row.text(ReferrerPhoneResidence);
        r.referrerPhoneOffice = row.text(ReferrerPhoneOffice);
        r.referrerMobile = row.text(ReferrerMobile);
        r.referrerEmail = row.text(ReferrerEmail);
        // Each part of the cell is looked up by itself, so two unknown parts give two refusals. A
        // category named twice is kept once: a cell with DVD, VCD and DVD gives two codes.
        for (const QString& part : CellValues::listParts(row.text(Categories))) {
            const QString code = row.tableCode(Categories, part);
            if (!code.isEmpty() && !m.categories.contains(code))
                m.categories << code;
        }
        candidates.append({i, row.sourceRow(), row.refused(), ShopSnapshot::codeKey(r.code), std::move(m)});
    }
    c.refuseRepeated(candidates, Code);
    c.refuseInTheShop(candidates, Code, c.shop.memberCodes);
    return candidates;
}

QList<Candidate<OpeningBalance>> readBalances(Context& c)
{
    using namespace BalanceField;
    QList<Candidate<OpeningBalance>> candidates;
    for (int i = 0; i < c.table.rows.size(); ++i) {
        RowReader row = c.reader(i);
        OpeningBalance b;
        b.member = shopMember(c, row, Member);
        const std::optional<Money> amount = row.amount(Amount);
        b.amount = amount.value_or(Money());
        // Only an amount that was read can be refused as 0; a missing one was already refused as
        // required.
        if (amount && amount->isZero())
            row.refuse(Amount, Reason::NothingOwed);
        b.date = row.date(Date).value_or(c.shop.today);
        // Member, date and amount together make the key. A member may thus have 50 and 70 on the
        // same day, but 50 twice on that day is a repeat. Without a member or an amount there is
        // nothing to compare, and the key stays empty.
        const QString key =
            b.member.isEmpty() || !amount ? QString() : ShopSnapshot::balanceKey(b.member, b.date, b.amount);
        candidates.append({i, row.sourceRow(), row.refused(), key, std::move(b)});
    }
    c.refuseRepeated(candidates, Member);
    c.refuseInTheShop(candidates, Member, c.shop.openingBalances);
    return candidates;
}

QList<Candidate<ImportedLoan>> readLoans(Context& c)
{
    using namespace LoanField;
    QList<Candidate<ImportedLoan>> candidates;
    // Filled once per row beside candidates, so the same index finds both in the loop below.
    QList<QString> holders; // the disc's holder in the shop, for each candidate
    for (int i = 0; i < c.table.rows.size(); ++i) {
        RowReader row = c.reader(i);
        ImportedLoan loan;
        loan.member = shopMember(c, row, Member);
        const QString disc = row.text(Disc);
        const auto found = c.shop.discs.constFind(ShopSnapshot::codeKey(disc));
        if (!disc.isEmpty() && found == c.shop.discs.constEnd())
            row.refuse(Disc, Reason::NoDisc);
        loan.issued = row.date(Issued).value_or(c.shop.today);
        const std::optional<Money> rent = row.amount(Rent);
        QString holder;
        // The rent depends on the disc's type and language, so it is settled only for a disc the
        // shop has. A rent in the file goes first, even 0; then the shop's rate; with neither, the
        // row is refused.
        if (found != c.shop.discs.constEnd()) {
            loan.disc = found->code;
            loan.category = found->category;
            holder = found->holder;
            const auto rate = c.shop.rates.constFind(ShopSnapshot::rateKey(found->category, found->language));
            if (rent)
                loan.rent = *rent;
            else if (rate != c.shop.rates.constEnd())
                loan.rent = *rate;
            else
                row.refuse(Rent, Reason::NoRate);
        }
        candidates.append(
            {i, row.sourceRow(), row.refused(), ShopSnapshot::codeKey(loan.disc), std::move(loan)});
        holders << holder;
    }
    c.refuseRepeated(candidates, Disc);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        Candidate<ImportedLoan>& candidate = candidates[i];
        const QString& holder = holders.at(i);
        if (holder.isEmpty() || candidate.record.member.isEmpty())
            continue;
        const ImportedLoan& loan = candidate.record;
        // The same member with the same disc and issue date is the loan the shop already has, as
        // when a file is imported twice. If the disc is out with 0042 since 1 May, a row for 0042
        // on 2 May, or for any other member, gets the reason that it is out already.
        if (ShopSnapshot::codeKey(holder) == ShopSnapshot::codeKey(loan.member) &&
            c.shop.openLoans.contains(ShopSnapshot::loanKey(loan.member, loan.disc, loan.issued)))
            c.refuse(candidate, Disc, Reason::InTheShop);
        else
            c.refuse(candidate, Disc, Reason::discOut(holder));
    }
    return candidates;
}

// acceptedRows and records grow together, so the same index gives a record and its row number.
// Every row gave one candidate, so accepted and refused rows add up to rowCount; a row with three
// refusals counts once.
template <class Record>
void keep(ImportCheck& result, QList<Candidate<Record>>&& candidates, QList<Record>& records)
{
    records.reserve(candidates.size());
    for (Candidate<Record>& candidate : candidates) {
        if (candidate.refused) {
            ++result.refusedRowCount;
            continue;
        }
        result.acceptedRows << candidate.sourceRow;
        records << std::move(candidate.record);
    }
}

} // namespace

ImportCheck check(ImportKind kind, const ImportTable& table, const ColumnChoice& columns,
                  const ShopSnapshot& shop, bool addMissingCodes, const QString& user)
{
    // The list from fields() lives as long as the program, so keeping a reference to it is sound.
    // Tables copies the shop's code tables, which leaves the snapshot unchanged.
    Context c{kind, table, columns, shop, addMissingCodes, user, ImportKinds::fields(kind), {}, Tables(shop)};
    ImportCheck result;
    result.kind = kind;
    result.rowCount = int(table.rows.size());
    switch (kind) {
    case ImportKind::Discs:
        keep(result, readDiscs(c), result.discs);
        break;
    case ImportKind::Members:
        keep(result, readMembers(c), result.members);
        break;
    case ImportKind::Balances:
        keep(result, readBalances(c), result.balances);
        break;
    case ImportKind::Loans:
        keep(result, readLoans(c), result.loans);
        break;
    }
    // Taken after the switch, when the readers have made all their refusals.
    result.refusals = c.refusals.sorted();
    // A value is listed even if every row that names it was refused for some other reason, since
    // tableCode() adds it before the row's fate is known.
    for (const ShopCodeTable& codes : c.tables.list) {
        if (!codes.added().isEmpty())
            result.missing << MissingCodes{codes.table(), codes.added()};
    }
    result.missingAdded = addMissingCodes && !result.missing.isEmpty();
    return result;
}

// Stops at the first record that no longer fits and does not say which. The answer is for the
// import as a whole, which is stored entirely or not at all.
bool stillHolds(const ImportCheck& checked, const ShopSnapshot& shop)
{
    using Key = QString (*)(const QString&);
    const Key key = &ShopSnapshot::codeKey;
    QHash<CodeTable, QSet<QString>> added;
    if (checked.missingAdded) {
        for (const MissingCodes& missing : checked.missing) {
            const ShopCodeTable& table = shop.codeTable(missing.table);
            for (const ShopCodeTable::Row& row : missing.rows) {
                // Both the code and the name must still be free. Someone may have added the same
                // language under another code, or given the new code to another value, since the
                // check.
                if (table.hasCode(row.code) || !table.codeOf(row.name).isEmpty())
                    return false;
                added[missing.table].insert(key(row.code));
            }
        }
    }
    // An empty code is fine, as it means an optional field that was not given. Otherwise the code
    // must be in the shop now or be among those this import adds.
    const auto known = [&](CodeTable table, const QString& code) {
        return code.isEmpty() || shop.codeTable(table).hasCode(code) ||
               added.value(table).contains(key(code));
    };
    for (const MediaDisc& d : checked.discs) {
        if (shop.mediaCodes.contains(key(d.code)) || !known(CodeTable::Category, d.category) ||
            !known(CodeTable::Language, d.language) || !known(CodeTable::MovieType, d.movieType))
            return false;
    }
    for (const ImportedMember& m : checked.members) {
        if (shop.memberCodes.contains(key(m.record.code)) ||
            !known(CodeTable::Profession, m.record.profession))
            return false;
        for (const QString& category : m.categories) {
            if (!known(CodeTable::Category, category))
                return false;
        }
    }
    for (const OpeningBalance& b : checked.balances) {
        if (!shop.memberCodes.contains(key(b.member)) ||
            shop.openingBalances.contains(ShopSnapshot::balanceKey(b.member, b.date, b.amount)))
            return false;
    }
    // A disc lent since the check has a holder and fails here. The category is compared because
    // the loan carries its own copy of it from the time of the check.
    for (const ImportedLoan& l : checked.loans) {
        const auto disc = shop.discs.constFind(key(l.disc));
        if (!shop.memberCodes.contains(key(l.member)) || disc == shop.discs.constEnd() ||
            !disc->holder.isEmpty() || key(disc->category) != key(l.category))
            return false;
    }
    return true;
}

} // namespace ImportChecks
