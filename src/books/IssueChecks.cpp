/*
 * Answers the issue window's questions about members, employees, categories and discs. Each check
 * is split in two: a queue function adds its statement to an Exchange, and a reader turns the rows
 * into an answer once the exchange has been sent. The single checks wrap both halves around an
 * exchange of their own, while memberAtIssue and discAtIssue put several into one. Nothing may be
 * read from queued rows before the send. Category answers come from lists already read where these
 * suffice, and a reread updates both the session's list and the caller's MemberCategories.
 */
#include "IssueChecks.h"

#include "AdvanceBalance.h"
#include "BlankText.h"
#include "CodeRow.h"
#include "Connection.h"
#include "KeptCategories.h"
#include "OutstandingBalance.h"
#include "ReservationRules.h"
#include "SqlValue.h"
#include "StoredValues.h"

namespace IssueChecks
{

namespace
{

// The first row's text of the column, or no value when there is no row.
std::optional<QString> firstText(const Recordset& rs, const QString& column)
{
    // Whether a row was found decides, not its text: a row with an empty name still counts as
    // found.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(column);
}

// A check queued on an exchange of its own and sent at once: its name, or none.
template <typename Queue>
std::optional<QString> checkedAlone(Connection& connection, Queue queue, const QString& code)
{
    // Works for any queue function whose result has a name(), so borrower and employee share the
    // same queue, send, read order.
    Exchange exchange(connection);
    const auto check = queue(exchange, code);
    exchange.send();
    return check.name();
}

} // namespace

BorrowerCheck queueBorrower(Exchange& exchange, const QString& customerCode)
{
    // A member who may reserve may borrow: one condition for both.
    return {exchange.query(QStringLiteral("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = ? AND ") +
                               ReservationRules::memberMayReserve(),
                           {trimBlanks(customerCode)})};
}

std::optional<QString> BorrowerCheck::name() const
{
    return firstText(*rows, QStringLiteral("FCUSTNAME"));
}

std::optional<QString> borrowerName(Connection& connection, const QString& customerCode)
{
    return checkedAlone(connection, queueBorrower, customerCode);
}

EmployeeCheck queueEmployee(Exchange& exchange, const QString& employeeCode)
{
    return {exchange.query(QStringLiteral("SELECT FEMPNAME FROM MASEMP WHERE FEMPCODE = ?"),
                           {trimBlanks(employeeCode)})};
}

std::optional<QString> EmployeeCheck::name() const
{
    return firstText(*rows, QStringLiteral("FEMPNAME"));
}

std::optional<QString> employeeName(Connection& connection, const QString& employeeCode)
{
    return checkedAlone(connection, queueEmployee, employeeCode);
}

bool documentExists(Connection& connection, const QString& documentNumber)
{
    // One row settles the question however many rows carry the number, so the statement stops at
    // the first; the limit's wording comes from the connection's dialect.
    const QString sql =
        QStringLiteral("SELECT FDOCNO FROM CIRCULATE WHERE FDOCNO = ?") + connection.dialect().limit(1);
    return !connection.query(sql, {trimBlanks(documentNumber)}).isEmpty();
}

std::optional<QString> categoryOfDisc(Connection& connection, const QString& mediaCode)
{
    // DISTINCT folds several discs of one category into a single row, and two rows are enough to
    // show that the code is ambiguous. Three discs in one category give one row and an answer; one
    // disc in each of three categories gives two rows and none.
    const Recordset rs =
        connection.query(QStringLiteral("SELECT DISTINCT FMEDIATYPE FROM MASMEDIA WHERE FMEDIACODE = ?") +
                             connection.dialect().limit(2),
                         {trimBlanks(mediaCode)});
    if (rs.recordCount() != 1)
        return std::nullopt;
    const QString category = trimBlanks(rs.text(QStringLiteral("FMEDIATYPE")));
    // A disc stored with a blank category counts as having none, so the caller never gets an empty
    // category as an answer.
    return category.isEmpty() ? std::nullopt : std::optional<QString>(category);
}

namespace
{

Exchange::Rows queueCategory(Exchange& exchange, const QString& category)
{
    return exchange.query(QStringLiteral("SELECT FCATCODE FROM MASCAT WHERE FCATCODE = ?"),
                          {trimBlanks(category)});
}

Exchange::Rows queueMembership(Exchange& exchange, const QString& customerCode, const QString& category)
{
    return exchange.query(QStringLiteral("SELECT FCATCODE FROM MEMTYPE WHERE FCATCODE = ? AND FCUSTCODE = ?"),
                          {trimBlanks(category), trimBlanks(customerCode)});
}

Exchange::Rows queueDisc(Exchange& exchange, const QString& mediaCode, const QString& category)
{
    // The left join keeps a disc that has no rent for its category and language. With an inner
    // join it would yield no row and be reported as an unknown disc instead of one whose rent is
    // not fixed.
    return exchange.query(
        QStringLiteral("SELECT MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FLOCATION, MASMEDIA.FSUSPEND, "
                       "MASMEDIA.FTAKEN, RENTDET.FCATCODE AS FRENTCAT, RENTDET.FRENT "
                       "FROM MASMEDIA LEFT JOIN RENTDET ON RENTDET.FCATCODE = MASMEDIA.FMEDIATYPE "
                       "AND RENTDET.FLANGCODE = MASMEDIA.FLANGCODE "
                       "WHERE MASMEDIA.FMEDIACODE = ? AND MASMEDIA.FMEDIATYPE = ?"),
        {trimBlanks(mediaCode), trimBlanks(category)});
}

DiscForIssue discOf(const Recordset& rs)
{
    DiscForIssue disc;
    if (rs.isEmpty())
        return disc;
    // FRENTCAT is the joined key, so it is null only when no rent row matched; testing FRENT
    // instead would also refuse a rent row whose amount is null. This test comes before the holder
    // is looked at, so a suspended disc that is also out is RentNotFixed, with holder, name and
    // rent left empty.
    if (rs.isNull(QStringLiteral("FRENTCAT")) ||
        sameCode(rs.text(QStringLiteral("FSUSPEND")), QStringLiteral("T"))) {
        disc.verdict = DiscForIssue::Verdict::RentNotFixed;
        return disc;
    }
    disc.holder = trimBlanks(rs.text(QStringLiteral("FTAKEN")));
    disc.name = rs.text(QStringLiteral("FMEDIANAME"));
    disc.actors = rs.text(QStringLiteral("FACTOR"));
    disc.location = rs.text(QStringLiteral("FLOCATION"));
    disc.rent = rs.money(QStringLiteral("FRENT"));
    // The holder is trimmed before this test, and StoredValues decides which stored values mean
    // the disc is in the shop. The name, location and rent are filled in for a taken disc too.
    disc.verdict = StoredValues::holderMeansInShop(disc.holder) ? DiscForIssue::Verdict::Available
                                                                : DiscForIssue::Verdict::Taken;
    return disc;
}

Exchange::Rows queueLastReturned(Exchange& exchange, const QString& customerCode, const QString& mediaCode,
                                 const QString& category)
{
    // Loans still open are left out, so if the member's newest loan of the disc is not yet
    // returned, the issue date of the one before it is found. The date is that of the issue, not
    // of the return.
    return exchange.query(
        QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE WHERE FCUSTCODE = ? AND FMEDIACODE = ? "
                       "AND FMEDIATYPE = ? AND FDOR IS NOT NULL"),
        {trimBlanks(customerCode), trimBlanks(mediaCode), trimBlanks(category)});
}

std::optional<QDateTime> lastReturnedOf(const Exchange::Rows& latest)
{
    // MAX without grouping gives one row even when no loan matches, so a null value, not an empty
    // result, means there was no earlier loan.
    const QVariant value = latest.scalar();
    if (value.isNull())
        return std::nullopt;
    return SqlValue::toDateTime(value);
}

} // namespace

bool categoryExists(Connection& connection, const QString& category)
{
    Exchange exchange(connection);
    const Exchange::Rows found = queueCategory(exchange, category);
    exchange.send();
    return !found->isEmpty();
}

bool isMemberOfCategory(Connection& connection, const QString& customerCode, const QString& category)
{
    Exchange exchange(connection);
    const Exchange::Rows found = queueMembership(exchange, customerCode, category);
    exchange.send();
    return !found->isEmpty();
}

DiscForIssue discForIssue(Connection& connection, const QString& mediaCode, const QString& category)
{
    Exchange exchange(connection);
    const Exchange::Rows disc = queueDisc(exchange, mediaCode, category);
    exchange.send();
    return discOf(*disc);
}

std::optional<QDateTime> lastReturnedLoan(Connection& connection, const QString& customerCode,
                                          const QString& mediaCode, const QString& category)
{
    Exchange exchange(connection);
    const Exchange::Rows latest = queueLastReturned(exchange, customerCode, mediaCode, category);
    exchange.send();
    return lastReturnedOf(latest);
}

MemberAtIssueCheck queueMemberAtIssue(Exchange& exchange, const QString& customerCode)
{
    // All three reads are for the same member and travel together; result() may be called only
    // after the caller has sent the exchange.
    return {queueBorrower(exchange, customerCode), queueOutstandingBalance(exchange, customerCode),
            queueAdvanceBalance(exchange, customerCode)};
}

MemberAtIssue MemberAtIssueCheck::result() const
{
    return {borrower.name(), outstandingBalanceOf(*outstanding), advanceBalanceOf(*advance)};
}

MemberAtIssue memberAtIssue(Connection& connection, const QString& customerCode)
{
    Exchange exchange(connection);
    const MemberAtIssueCheck check = queueMemberAtIssue(exchange, customerCode);
    exchange.send();
    return check.result();
}

LineCategoriesCheck queueLineCategories(Exchange& exchange, const QString& customerCode, bool readShop)
{
    const QString code = trimBlanks(customerCode);
    // The member's code is stored already trimmed, with no categories yet; taken() adds them from
    // the rows. categoryAtIssue later compares this code to see whose categories it has.
    LineCategoriesCheck check{
        {code, {}},
        exchange.query(QStringLiteral("SELECT FCATCODE FROM MEMTYPE WHERE FCUSTCODE = ?"), {code}),
        std::nullopt};
    // The shop's list is read only when the session keeps none or the caller insists, so usually
    // one statement is enough.
    if (readShop || !KeptCategories::of(exchange.connection()))
        check.shopRows = KeptCategories::queueRead(exchange);
    return check;
}

MemberCategories LineCategoriesCheck::taken(const Connection& connection) const
{
    // The shop's rows are kept for the session here, so calling this changes what later calls of
    // categoryAtIssue see, even though the check itself stays unchanged.
    if (shopRows)
        KeptCategories::keep(connection, **shopRows);
    // The codes are added to a copy, so calling this twice does not double them.
    MemberCategories his = member;
    Recordset rs = *memberRows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        his.codes << rs.text(QStringLiteral("FCATCODE"));
    return his;
}

CategoryAtIssue categoryAtIssue(Connection& connection, const QString& customerCode, const QString& category,
                                MemberCategories& member)
{
    // The references make this see the current state at each call: the same steps run once on what
    // is known and again after the reread has replaced it.
    const auto answer = [&] {
        const std::optional<QStringList> shop = KeptCategories::of(connection);
        // Without the code comparison, the categories of the member entered before would answer
        // for this one. The empty test keeps a list not yet read from matching a blank code.
        const bool his =
            !member.customerCode.isEmpty() && sameCode(member.customerCode, trimBlanks(customerCode));
        return CategoryAtIssue{shop && KeptCategories::holds(*shop, category),
                               his && KeptCategories::holds(member.codes, category)};
    };
    // Only a double yes is taken from memory. If the shop's list holds the category but the
    // member's does not, the membership may have been added meanwhile, so both are read again; a
    // category that is truly missing therefore costs an exchange each time it is asked.
    const CategoryAtIssue known = answer();
    if (known.exists && known.memberOf)
        return known;
    Exchange exchange(connection);
    // The true forces the shop's list to be read even though the session may keep one; otherwise
    // an outdated list would answer again below.
    const LineCategoriesCheck check = queueLineCategories(exchange, customerCode, true);
    exchange.send();
    // This must come before the second answer, as it replaces the caller's list and renews the
    // session's.
    member = check.taken(connection);
    return answer();
}

DiscAtIssue discAtIssue(Connection& connection, const QString& customerCode, const QString& mediaCode,
                        const QString& category)
{
    // All four reads are queued before the one send, so leaving the cell costs a single exchange.
    // The later ones are sent even when the disc turns out not to exist, since its verdict is not
    // known until then.
    Exchange exchange(connection);
    const Exchange::Rows disc = queueDisc(exchange, mediaCode, category);
    const ReservationRules::HeldForCheck held = ReservationRules::queueHeldFor(exchange, mediaCode);
    const Exchange::Rows latest = queueLastReturned(exchange, customerCode, mediaCode, category);
    const Exchange::Rows rents = CodeRows::queueHeld(exchange, QStringLiteral("RENTDET"));
    exchange.send();
    // A RentNotFixed verdict alone does not say whether this disc's rent is missing or the shop
    // has no rents at all; the last value tells these apart.
    return {discOf(*disc), held.heldFor(), lastReturnedOf(latest), !CodeRows::held(rents)};
}

} // namespace IssueChecks
