/*
 * Reads and writes the member's row, his categories and his referrer. Reads that belong together
 * are queued on one Exchange and go out with a single send(); the queue functions only add a
 * query, so their rows may be read only after the caller has sent the exchange. The writing
 * functions run on the connection of the caller's transaction and leave commit and rollback to
 * him. Insert and update share one list of columns and one of values, matched by position alone.
 */
#include "MemberData.h"

#include "Connection.h"
#include "Exchange.h"
#include "SqlValue.h"

#include <QVariant>

namespace MemberData
{

namespace
{

// Shared by member() and queueMember(), so a member read alone and one called up with his details
// carry the same columns.
const QString MemberRow = QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ?");

} // namespace

MemberBrowse browse(Connection& connection)
{
    Exchange exchange(connection);
    const Exchange::Rows codes =
        exchange.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE"));
    const Exchange::Rows categories = queueCategories(exchange, QString());
    const Exchange::Rows professions = CodeRows::queueHeld(exchange, QStringLiteral("MASPROF"));
    // The row handles are dereferenced only below this call, because the queued queries have no
    // results before it.
    exchange.send();
    return {*codes, categoriesOf(*categories), CodeRows::held(professions)};
}

// The same category and profession reads as in browse(), without the list of member codes.
NewMemberLists newMemberLists(Connection& connection)
{
    Exchange exchange(connection);
    const Exchange::Rows categories = queueCategories(exchange, QString());
    const Exchange::Rows professions = CodeRows::queueHeld(exchange, QStringLiteral("MASPROF"));
    exchange.send();
    return {categoriesOf(*categories), CodeRows::held(professions)};
}

Recordset member(Connection& connection, const QString& code)
{
    return connection.query(MemberRow, {code});
}

// All four queries take the member's code as their parameter. Profession and referrer are found by
// joins from his row, so neither has to wait for that row to be read first, and one send() is
// enough.
MemberCallUp callUp(Connection& connection, const QString& code)
{
    Exchange exchange(connection);
    const Exchange::Rows member = queueMember(exchange, code);
    const Exchange::Rows profession = queueProfessionOf(exchange, code);
    const Exchange::Rows referrer = queueReferrerOf(exchange, code);
    const Exchange::Rows categories = queueCategories(exchange, code);
    exchange.send();
    MemberCallUp found;
    found.member = *member;
    // No row comes back when the member is unknown, has no profession or names one that MASPROF
    // lacks; the description then keeps its default.
    if (!profession->isEmpty())
        found.profession = profession->text(QStringLiteral("FPROFDESC"));
    found.referrer = *referrer;
    found.categories = categoriesOf(*categories);
    return found;
}

Exchange::Rows queueMember(Exchange& exchange, const QString& code)
{
    return exchange.query(MemberRow, {code});
}

// His profession's and his referrer's codes taken as the windows show them, their blanks at either end left
// off.
Exchange::Rows queueProfessionOf(Exchange& exchange, const QString& code)
{
    // Only the member's side is trimmed: " 12 " in MASCUST finds "12" in MASPROF, but a MASPROF
    // code stored with a leading blank is not matched.
    return exchange.query(
        QStringLiteral("SELECT MASPROF.FPROFDESC FROM MASCUST JOIN MASPROF ON "
                       "MASPROF.FPROFCODE = TRIM(MASCUST.FPROFCODE) WHERE MASCUST.FCUSTCODE = ?"),
        {code});
}

Exchange::Rows queueReferrerOf(Exchange& exchange, const QString& code)
{
    // MASCUST is joined to itself, and REFERRER.* returns the referrer's columns alone. They keep
    // their ordinary names, such as FCUSTNAME, which is what referrerFromMember() reads.
    return exchange.query(
        QStringLiteral("SELECT REFERRER.* FROM MASCUST JOIN MASCUST REFERRER ON "
                       "REFERRER.FCUSTCODE = TRIM(MASCUST.FREFBY) WHERE MASCUST.FCUSTCODE = ?"),
        {code});
}

CodeRow profession(Connection& connection, const QString& code)
{
    return CodeRows::read(connection, QStringLiteral("MASPROF"),
                          QStringLiteral("SELECT * FROM MASPROF WHERE FPROFCODE = ?"), {code});
}

// Takes the details from the referrer's own member row, so they are the ones held there now;
// storedReferrer() takes the copy kept in the FREF columns of the referred member's row.
ReferrerDetails referrerFromMember(const Recordset& referrer)
{
    ReferrerDetails d;
    d.name = referrer.text(QStringLiteral("FCUSTNAME"));
    // The array counts from 0 and the columns from 1: address[0] comes from FADDR1, address[3]
    // from FADDR4.
    for (int i = 0; i < 4; ++i)
        d.address[i] = referrer.text(QStringLiteral("FADDR%1").arg(i + 1));
    d.phoneResidence = referrer.text(QStringLiteral("FPHONER"));
    d.phoneOffice = referrer.text(QStringLiteral("FPHONEO"));
    d.mobile = referrer.text(QStringLiteral("FMOBILE"));
    d.email = referrer.text(QStringLiteral("FEMAIL"));
    return d;
}

ReferrerDetails storedReferrer(const Recordset& member)
{
    ReferrerDetails d;
    d.name = member.text(QStringLiteral("FREFNAME"));
    for (int i = 0; i < 4; ++i)
        d.address[i] = member.text(QStringLiteral("FREFADDR%1").arg(i + 1));
    d.phoneResidence = member.text(QStringLiteral("FREFPHONER"));
    d.phoneOffice = member.text(QStringLiteral("FREFPHONEO"));
    d.mobile = member.text(QStringLiteral("FREFMOBILE"));
    d.email = member.text(QStringLiteral("FREFEMAIL"));
    return d;
}

// For a caller who needs the categories alone and has no other query to send with them.
QList<MemberCategory> categories(Connection& connection, const QString& memberCode)
{
    Exchange exchange(connection);
    const Exchange::Rows rows = queueCategories(exchange, memberCode);
    exchange.send();
    return categoriesOf(*rows);
}

Exchange::Rows queueCategories(Exchange& exchange, const QString& memberCode)
{
    // EXISTS yields one row for each MASCAT row, granted or not, and a repeated MEMTYPE row does
    // not repeat the category. With categories A, B and C and a member holding B twice, FGRANTED
    // reads 0, 1, 0.
    return exchange.query(
        QStringLiteral("SELECT MASCAT.FCATCODE, MASCAT.FCATDESC, "
                       "CASE WHEN EXISTS (SELECT 1 FROM MEMTYPE WHERE MEMTYPE.FCATCODE = MASCAT.FCATCODE "
                       "AND MEMTYPE.FCUSTCODE = ?) THEN 1 ELSE 0 END AS FGRANTED "
                       "FROM MASCAT ORDER BY MASCAT.FCATCODE"),
        {memberCode});
}

QList<MemberCategory> categoriesOf(Recordset rows)
{
    QList<MemberCategory> list;
    // Starts at the first row wherever the recordset stood, and keeps the query's order by
    // FCATCODE.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        list.append({rows.text(QStringLiteral("FCATCODE")), rows.text(QStringLiteral("FCATDESC")),
                     rows.integer(QStringLiteral("FGRANTED")) != 0});
    return list;
}

LookupRequest memberLookup()
{
    return LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                             QStringLiteral("FCUSTNAME"));
}

LookupRequest professionLookup()
{
    return LookupRequest::of(QStringLiteral("MASPROF"), QStringLiteral("FPROFCODE"),
                             QStringLiteral("FPROFDESC"));
}

// The order is binding: insertedValues() must follow it entry for entry, and FCUSTCODE must stay
// first because updateMember() drops the first entry of both lists.
const QStringList& insertedColumns()
{
    static const QStringList columns{"FCUSTCODE", "FCUSTNAME", "FREFBY",     "FADDR1",     "FADDR2",
                                     "FADDR3",    "FADDR4",    "FPHONER",    "FPHONEO",    "FDOM",
                                     "FMOBILE",   "FDEPOSIT",  "FREFNAME",   "FREFADDR1",  "FREFADDR2",
                                     "FREFADDR3", "FREFADDR4", "FREFPHONER", "FREFPHONEO", "FREFMOBILE",
                                     "FEMAIL",    "FPROFCODE", "FREFEMAIL"};
    return columns;
}

// One value for each of the 23 columns, in the same order; memberSince stands tenth, as FDOM does.
// A new column needs its value at the same place here, or the values after it land in the wrong
// columns.
QVariantList insertedValues(const MemberRecord& r)
{
    return {r.code,
            r.name,
            r.referrer,
            r.address[0],
            r.address[1],
            r.address[2],
            r.address[3],
            r.phoneResidence,
            r.phoneOffice,
            SqlValue::date(r.memberSince),
            r.mobile,
            QVariant::fromValue(r.deposit),
            r.referrerName,
            r.referrerAddress[0],
            r.referrerAddress[1],
            r.referrerAddress[2],
            r.referrerAddress[3],
            r.referrerPhoneResidence,
            r.referrerPhoneOffice,
            r.referrerMobile,
            r.email,
            r.profession,
            r.referrerEmail};
}

void insertMember(Transaction& transaction, const MemberRecord& r)
{
    // The question marks are counted from the column list, so 23 columns give 23 placeholders.
    const QStringList& columns = insertedColumns();
    transaction.connection().executeLater(
        QStringLiteral("INSERT INTO MASCUST (%1) VALUES (%2)")
            .arg(columns.join(QLatin1String(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))),
        insertedValues(r));
}

void updateMember(Transaction& transaction, const MemberRecord& r)
{
    // Every column of a new member but its code, which names the row.
    QStringList assignments = insertedColumns().mid(1);
    for (QString& column : assignments)
        column += QStringLiteral(" = ?");
    // The code is dropped here as well, which keeps values and assignments in step. It is then
    // appended for the WHERE clause: 22 assigned values, and the code as parameter 23.
    QVariantList values = insertedValues(r).mid(1);
    values << r.code;
    transaction.connection().executeLater(QStringLiteral("UPDATE MASCUST SET %1 WHERE FCUSTCODE = ?")
                                              .arg(assignments.join(QLatin1String(", "))),
                                          values);
}

void writeCategories(Transaction& transaction, const QString& memberCode, const QStringList& categoryCodes)
{
    Connection& connection = transaction.connection();
    // The member's categories are replaced as a whole. The delete has to come first: it removes
    // those no longer chosen and keeps those still chosen from being entered twice.
    connection.executeLater(QStringLiteral("DELETE FROM MEMTYPE WHERE FCUSTCODE = ?"), {memberCode});
    // With nothing chosen the delete is the whole change; an INSERT without any row after VALUES
    // would not be valid SQL.
    if (categoryCodes.isEmpty())
        return;
    QStringList rows;
    QVariantList params;
    // One statement enters all rows: for member 0007 with A and B the text ends in "(?, ?), (?,
    // ?)" and the parameters are 0007, A, 0007, B.
    for (const QString& category : categoryCodes) {
        rows << QStringLiteral("(?, ?)");
        params << memberCode << category;
    }
    connection.executeLater(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ") +
                                rows.join(QStringLiteral(", ")),
                            params);
}

// Returns false, with the member kept, when CIRCULATE has a row under his code. True means the
// delete was run, even if no member had that code.
bool deleteMemberUnlessIssued(Transaction& transaction, const QString& code)
{
    Connection& connection = transaction.connection();
    // The result is not used; the row is read for the lock. It must come before the check of
    // CIRCULATE, so that another transaction locking the same member cannot add a row there
    // between check and delete.
    connection.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE = ?") +
                         connection.dialect().forUpdate(),
                     {code});
    // One row is enough to refuse the delete, so the search is limited to one.
    if (!connection
             .query(QStringLiteral("SELECT FCUSTCODE FROM CIRCULATE WHERE FCUSTCODE = ?") +
                        connection.dialect().limit(1),
                    {code})
             .isEmpty())
        return false;
    connection.execute(QStringLiteral("DELETE FROM MASCUST WHERE FCUSTCODE = ?"), {code});
    return true;
}

Money depositOf(const QString& text)
{
    return Money::leadingNumber(text);
}

} // namespace MemberData
