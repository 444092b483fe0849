/*
 * Looks up a disc, its loans and a member's debt, and writes a return back to the loan's row. A
 * row read by openLoan or latestReturn becomes a LoanKey through loanOf, and save uses that key so
 * that its updates reach only the loan that was displayed. Statements queued on an Exchange give
 * their rows or counts after send(), so save queues everything first and judges the counts
 * afterwards. It neither commits nor rolls back: the caller does that according to the Outcome.
 */
#include "SingleReturn.h"

#include "BlankText.h"
#include "Clock.h"
#include "Connection.h"
#include "Exchange.h"
#include "SqlValue.h"

namespace
{

// What the member owes from earlier returns, over his returned loans (the alias O), before it is taken
// to 0 when below.
const QString OwedOnReturns =
    QStringLiteral("COALESCE(SUM(COALESCE(O.FFINE, 0)) - (SUM(COALESCE(O.FPAID, 0)) + "
                   "SUM(COALESCE(O.FADJUSTAMT, 0))), 0) FROM CIRCULATE O WHERE O.FDOR IS NOT NULL AND ");

// The disc's loans (the alias L), each with its member's name and the disc's title and actors; the open
// ones also with what the member owes from earlier returns (FOLDBALANCE).
QString loansOfDisc(bool open)
{
    // Both forms take the same two values, code before category, because the debt subselect refers
    // to the loan's own FCUSTCODE and binds nothing. The LEFT JOINs keep a loan whose member or
    // disc row is gone, with null names.
    return QStringLiteral(
               "SELECT L.FDOCNO, L.FCUSTCODE, L.FMEDIATYPE, L.FMEDIACODE, L.FDOI, L.FRENT, L.FDAYS, "
               "L.FFINE, L.FPAID, L.FDOR, L.FADJUSTAMT, U.FCUSTNAME, D.FMEDIANAME, D.FACTOR") +
           (open ? QStringLiteral(", (SELECT ") + OwedOnReturns +
                       QStringLiteral("O.FCUSTCODE = L.FCUSTCODE) AS FOLDBALANCE")
                 : QString()) +
           QStringLiteral(
               " FROM CIRCULATE L LEFT JOIN MASCUST U ON U.FCUSTCODE = L.FCUSTCODE "
               "LEFT JOIN MASMEDIA D ON D.FMEDIACODE = L.FMEDIACODE AND D.FMEDIATYPE = L.FMEDIATYPE "
               "WHERE L.FMEDIACODE = ? AND L.FMEDIATYPE = ? ") +
           (open ? QStringLiteral("AND L.FDOR IS NULL ORDER BY L.FDOI DESC, L.FDOCNO DESC")
                 : QStringLiteral("AND L.FDOR IS NOT NULL ORDER BY L.FDOR DESC, L.FDOI DESC, L.FDOCNO DESC"));
}

// COALESCE makes a null FSUSPEND count as 'F'; a bare comparison with null is not true in SQL and
// would hide such discs.
const QString DiscNotSuspended = QStringLiteral(
    "SELECT * FROM MASMEDIA WHERE FMEDIACODE = ? AND FMEDIATYPE = ? AND COALESCE(FSUSPEND, 'F') <> 'T'");

// Charges of 50 against payments of 70 give -20, which becomes 0, so an overpayment is not shown
// as a credit.
Money notBelowZero(Money amount)
{
    return amount < Money() ? Money() : amount;
}

// The loan on display, by its key, its issue date and its return date (null-safe as constants).
QString loanCondition(const LoanKey& loan, QVariantList& params)
{
    // Appends its values behind those already in params, in the order of its question marks; the
    // text and the list must be changed together.
    QString condition = QStringLiteral("FDOCNO = ? AND FCUSTCODE = ? AND FMEDIATYPE = ? AND FMEDIACODE = ?");
    params << loan.docNo << loan.custCode << loan.mediaType << loan.mediaCode;
    // A null issue date needs IS NULL and binds no value, since "FDOI = ?" with a null matches no
    // row.
    if (loan.issued.isValid()) {
        condition += QStringLiteral(" AND FDOI = ?");
        params << loan.issued;
    } else {
        condition += QStringLiteral(" AND FDOI IS NULL");
    }
    return condition;
}

// A change of the loan on display, queued on the exchange: its answer, the rows it changed.
Exchange::Count changeLoan(Exchange& exchange, const QString& set, QVariantList params, const LoanKey& loan,
                           const QString& returnCondition, const QVariantList& returnParams)
{
    // The values must end up in the order SET, loan key, return condition, as they stand in the
    // statement. params is a copy, so the caller's list does not grow.
    const QString condition = loanCondition(loan, params);
    params += returnParams;
    return exchange.execute(
        QStringLiteral("UPDATE CIRCULATE SET %1 WHERE %2 AND %3").arg(set, condition, returnCondition),
        params);
}

} // namespace

SingleReturnCharge SingleReturnCharge::of(QDate issued, QDate today, Money rentPerDay)
{
    SingleReturnCharge charge;
    // Issued on the 1st and returned on the 4th at 20 a day gives 3 days and 60. Issued the same
    // day, the count of 0 becomes 1 day and 20; an invalid issue date takes that path too. A
    // negative count leaves days empty and the amount at its default.
    const qint64 count = issued.isValid() ? issued.daysTo(today) : 0;
    if (count < 0)
        return charge;
    charge.days = count == 0 ? 1 : int(count);
    charge.amount = rentPerDay * *charge.days;
    return charge;
}

namespace SingleReturn
{

Recordset browse(Connection& connection)
{
    // The condition is never true, so the result has the table's columns and no rows.
    return connection.query(QStringLiteral("SELECT * FROM CIRCULATE WHERE 1 = 2"));
}

Recordset disc(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    // The values go in the order of the SQL, code first, although the parameters name the category
    // first.
    return connection.query(DiscNotSuspended, {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

Recordset openLoan(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    return connection.query(loansOfDisc(true), {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

Recordset latestReturn(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    // The result is not limited to one row: the latest return comes first and the older ones
    // follow.
    return connection.query(loansOfDisc(false), {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

DiscAtReturn discAtReturn(Connection& connection, const QString& mediaType, const QString& mediaCode,
                          bool adding)
{
    const QVariantList disc{trimBlanks(mediaCode), trimBlanks(mediaType)};
    Exchange exchange(connection);
    const Exchange::Rows discRows = exchange.query(DiscNotSuspended, disc);
    const Exchange::Rows loanRows = exchange.query(loansOfDisc(adding), disc);
    // The rows are dereferenced only after this call; both queries are merely queued until then.
    exchange.send();
    return {*discRows, *loanRows};
}

QString memberName(Connection& connection, const QString& custCode)
{
    return connection
        .scalar(QStringLiteral("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = ?"), {trimBlanks(custCode)})
        .toString();
}

Money oldBalance(Connection& connection, const QString& custCode)
{
    // An aggregate without GROUP BY yields one row even for a member with no returned loans, and
    // its outer COALESCE turns the null sum into 0.
    return notBelowZero(Money::fromVariant(
        connection.scalar(QStringLiteral("SELECT ") + OwedOnReturns + QStringLiteral("O.FCUSTCODE = ?"),
                          {trimBlanks(custCode)})));
}

Money oldBalanceOf(const Recordset& openLoan)
{
    // Only the open form of loansOfDisc selects FOLDBALANCE, so a row of latestReturn must not be
    // passed here.
    return notBelowZero(Money::fromVariant(openLoan.value(QStringLiteral("FOLDBALANCE"))));
}

LoanKey loanOf(const Recordset& row)
{
    // The dates are kept as loaded because save compares them with the row again.
    return {row.text(QStringLiteral("FDOCNO")),     row.text(QStringLiteral("FCUSTCODE")),
            row.text(QStringLiteral("FMEDIATYPE")), row.text(QStringLiteral("FMEDIACODE")),
            row.dateTime(QStringLiteral("FDOI")),   row.dateTime(QStringLiteral("FDOR"))};
}

Outcome save(Transaction& transaction, const SingleReturnSave& request, std::optional<SetAside>* setAside)
{
    Connection& connection = transaction.connection();
    const LoanKey& loan = request.loan;
    const auto money = [](Money m) { return QVariant::fromValue(m); };
    if (request.mode == SingleReturnSave::Mode::Delete)
        return Outcome::Saved;

    // One exchange: adding takes the counters' lock with the reservation rules, closes the loan, frees
    // the disc and reads the members waiting for its title; editing rewrites the payment; then the
    // write-off. Anything found wrong rolls all of it back; the reservation's writes go with the commit.
    Exchange changes(connection);
    // Separates the two kinds of update: adding must find the loan still open, editing must find
    // it returned at the loaded date.
    const bool adding = request.mode == SingleReturnSave::Mode::Add;
    std::optional<ReservationRules> reservations;
    std::optional<ReservationRules::ReturnCheck> waiting;
    const QString returnCondition = QStringLiteral("FDOR = ?");
    QVariantList returnParams;
    std::optional<Exchange::Count> changed;
    if (adding) {
        // Set up before the loan's update is queued, so that the lock goes ahead of the writes it
        // protects.
        reservations.emplace(changes, Clock::today());
        // When no days could be counted, FDAYS is stored as 0, not as null.
        const QVariant days = request.days ? QVariant(*request.days) : QVariant(0);
        // The condition FDOR IS NULL settles a race between counters: if another one has closed
        // the loan, this update changes no row and the outcome is NotIssued.
        changed =
            changeLoan(changes, QStringLiteral("FDOR = ?, FFINE = ?, FDAYS = ?, FPAID = ?"),
                       {SqlValue::date(request.receivedOn), money(request.amount), days, money(request.paid)},
                       loan, QStringLiteral("FDOR IS NULL"), {});
        changes.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? "
                                       "AND FMEDIATYPE = ?"),
                        {loan.mediaCode, loan.mediaType});
        waiting = reservations->queueAtReturn(changes, QStringList{loan.mediaCode});
        // By the time the write-off runs, the statement queued before it has filled FDOR, so it
        // must look for the new return date and no longer for null.
        returnParams = {SqlValue::date(request.receivedOn)};
    } else {
        // The loaded return date is part of the condition, so a return whose date has been altered
        // since is not overwritten.
        returnParams = {loan.returned};
        changed = changeLoan(changes, QStringLiteral("FPAID = ?"), {money(request.paid)}, loan,
                             returnCondition, returnParams);
    }
    std::optional<Exchange::Count> writtenOff;
    if (request.writeOff)
        writtenOff = changeLoan(changes, QStringLiteral("FIGNOREBAL = 'T', FADJUSTAMT = ?"),
                                {money(*request.writeOff)}, loan, returnCondition, returnParams);
    // The write-off has to be queued before this and after the update that closes the loan; the
    // counts tested below are filled by this call.
    changes.send();

    // The first star opens the optional, which both branches have set, and the second reads the
    // exchange's count.
    if (**changed != 1)
        return adding ? Outcome::NotIssued : Outcome::ChangedElsewhere;
    if (writtenOff && **writtenOff != 1)
        return Outcome::ChangedElsewhere;
    if (adding) {
        // Reached only when the loan was really closed. One disc was passed to queueAtReturn, so
        // the first entry is the one wanted; when editing, the caller's setAside is left
        // untouched.
        const QList<SetAside> aside = reservations->atReturn(*waiting);
        if (setAside)
            *setAside = aside.isEmpty() ? std::nullopt : std::optional<SetAside>(aside.first());
    }
    return Outcome::Saved;
}

} // namespace SingleReturn
