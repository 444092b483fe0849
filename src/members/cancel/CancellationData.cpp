/*
 * Reads and updates the cancellation columns of a member's MASCUST row. The three statements share
 * one condition for a member not cancelled yet, so the load, the check before a save and the
 * update agree on who counts as cancelled. The two reads run straight on a connection, while the
 * update joins the transaction handed in and leaves its commit to the caller.
 */
#include "CancellationData.h"

#include "BlankText.h"
#include "Connection.h"
#include "OutstandingBalance.h"
#include "SqlValue.h"

namespace
{
// COALESCE turns null into an empty text, so one comparison covers both, and the NOT that
// isCancelled puts before it gives true or false rather than SQL's unknown.
const QString NotCancelled = QStringLiteral("COALESCE(FCANCEL, '') = ''");
} // namespace

namespace CancellationData
{

std::optional<CancellationMember> loadActiveMember(Connection& connection, const QString& typedCode)
{
    const QString code = trimBlanks(typedCode);
    const Recordset member = connection.query(
        QStringLiteral(
            "SELECT FCUSTNAME, FDEPOSIT, FDOM, "
            "(SELECT COUNT(*) FROM CIRCULATE C WHERE C.FCUSTCODE = U.FCUSTCODE AND C.FDOR IS NULL) "
            "AS FPENDCNT FROM MASCUST U WHERE FCUSTCODE = ? AND ") +
            NotCancelled,
        {code});
    if (member.isEmpty())
        return std::nullopt;
    CancellationMember m;
    m.name = member.text(QStringLiteral("FCUSTNAME"));
    m.deposit = member.money(QStringLiteral("FDEPOSIT"));
    m.memberSince = member.date(QStringLiteral("FDOM"));
    m.discsOut = int(member.integer(QStringLiteral("FPENDCNT")));
    m.balance = OutstandingBalance(connection, typedCode);
    return m;
}

bool isCancelled(Connection& connection, const QString& code)
{
    return !connection
                .query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE = ? AND NOT ") +
                           NotCancelled,
                       {trimBlanks(code)})
                .isEmpty();
}

bool cancelMembership(Transaction& transaction, const QString& code, const QString& reason, const QDate& date,
                      const QString& user)
{
    // The update tests the condition itself, so the second of two workstations changes 0 rows and
    // gets false.
    const int changed = transaction.connection().execute(
        QStringLiteral("UPDATE MASCUST SET FCANREM = ?, FCANCEL = 'C', FCANDATE = ?, FCANUSER = ? "
                       "WHERE FCUSTCODE = ? AND ") +
            NotCancelled,
        {trimBlanks(reason), SqlValue::date(date), user, trimBlanks(code)});
    return changed > 0;
}

} // namespace CancellationData
