/*
 * Holds the SQL of the disc register: the browse list and a disc's place in it, single discs with
 * or without the names of their codes, checks against the code tables, lookup requests, and the
 * insert, update and delete. Reads take a Connection, while the writing functions take a
 * Transaction and leave the commit to the caller. Nothing is kept between calls. The order of
 * browse and the comparison in browsePlace describe the same sequence and have to change together.
 */
#include "MediaRegisterData.h"

#include "Connection.h"
#include "Exchange.h"
#include "SqlValue.h"

#include <QVariant>

namespace MediaRegisterData
{

namespace
{

// The movie type's and the language's codes taken as the register shows them, their blanks at either end
// left off.
const QString ShownDisc = QStringLiteral(
    "SELECT MASMEDIA.*, MASCAT.FCATDESC, MOVIETYPE.FTYPEDESC, MASLANG.FLANGDESC FROM MASMEDIA "
    "LEFT JOIN MASCAT ON MASCAT.FCATCODE = MASMEDIA.FMEDIATYPE "
    "LEFT JOIN MOVIETYPE ON MOVIETYPE.FMOVIETYPE = TRIM(MASMEDIA.FMOVIETYPE) "
    "LEFT JOIN MASLANG ON MASLANG.FLANGCODE = TRIM(MASMEDIA.FLANGCODE) WHERE MASMEDIA.FMEDIACODE = ?");

// The stored form of the suspend mark; the window ticks its box on "T".
QVariant flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

MediaBrowse browse(Connection& connection)
{
    // The four queries are queued on one exchange and sent together; their rows are read only
    // after send.
    Exchange exchange(connection);
    const Exchange::Rows codes =
        exchange.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA ORDER BY FMEDIATYPE, FMEDIACODE"));
    const Exchange::Rows categories = CodeRows::queueHeld(exchange, QStringLiteral("MASCAT"));
    const Exchange::Rows movieTypes = CodeRows::queueHeld(exchange, QStringLiteral("MOVIETYPE"));
    const Exchange::Rows languages = CodeRows::queueHeld(exchange, QStringLiteral("MASLANG"));
    exchange.send();
    return {*codes, CodeRows::held(categories), CodeRows::held(movieTypes), CodeRows::held(languages)};
}

// Counts the discs that sort before this one by category, then code, which is its zero-based place
// in the browse list. With D/DE00001, D/DE00002 and V/VE00001, the code VE00001 gives 2. An
// unknown code leaves the subquery without a row, so the count is 0, the same as for the first
// disc.
int browsePlace(Connection& connection, const QString& code)
{
    return int(
        connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA, (SELECT FMEDIATYPE AS FTYPE FROM MASMEDIA "
                                   "WHERE FMEDIACODE = ?) AS DISC WHERE MASMEDIA.FMEDIATYPE < DISC.FTYPE OR "
                                   "(MASMEDIA.FMEDIATYPE = DISC.FTYPE AND MASMEDIA.FMEDIACODE < ?)"),
                    {code, code})
            .toLongLong());
}

Recordset discByCode(Connection& connection, const QString& code)
{
    // No names are joined, as this serves to tell whether a code is taken.
    return connection.query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
}

Recordset shownDisc(Connection& connection, const QString& code)
{
    // The left joins keep the disc even when one of its codes has no row in its table; that name
    // is then null.
    return connection.query(ShownDisc, {code});
}

Recordset shownDisc(Connection& connection, const QString& code, const QString& category)
{
    // The condition can simply be appended because ShownDisc ends in its WHERE clause; the
    // category is therefore bound second.
    return connection.query(ShownDisc + QStringLiteral(" AND MASMEDIA.FMEDIATYPE = ?"), {code, category});
}

// Besides the row, the result says whether the whole table is empty, which lets the window tell an
// unknown code from a table not yet filled.
CodeRow category(Connection& connection, const QString& code)
{
    return CodeRows::read(connection, QStringLiteral("MASCAT"),
                          QStringLiteral("SELECT * FROM MASCAT WHERE FCATCODE = ?"), {code});
}

CodeRow movieType(Connection& connection, const QString& code)
{
    return CodeRows::read(connection, QStringLiteral("MOVIETYPE"),
                          QStringLiteral("SELECT * FROM MOVIETYPE WHERE FMOVIETYPE = ?"), {code});
}

CodeRow language(Connection& connection, const QString& code)
{
    return CodeRows::read(connection, QStringLiteral("MASLANG"),
                          QStringLiteral("SELECT * FROM MASLANG WHERE FLANGCODE = ?"), {code});
}

LookupRequest discLookup(const QString& category)
{
    // The category is bound as a parameter, so the list offers discs of that category alone.
    return LookupRequest::of(QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"),
                             QStringLiteral("FMEDIANAME"),
                             SqlCondition{QStringLiteral("FMEDIATYPE = ?"), {category}});
}

LookupRequest categoryLookup()
{
    return LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"),
                             QStringLiteral("FCATDESC"));
}

LookupRequest movieTypeLookup()
{
    return LookupRequest::of(QStringLiteral("MOVIETYPE"), QStringLiteral("FMOVIETYPE"),
                             QStringLiteral("FTYPEDESC"));
}

LookupRequest languageLookup()
{
    return LookupRequest::of(QStringLiteral("MASLANG"), QStringLiteral("FLANGCODE"),
                             QStringLiteral("FLANGDESC"));
}

void insertDisc(Transaction& transaction, const MediaDisc& disc)
{
    // The values are bound by position, so the column list, the placeholders and the value list
    // must keep one order.
    transaction.connection().execute(
        QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FMOVIETYPE, FLANGCODE, "
                       "FACTOR, FPRICE, FDOP, FLOCATION, FUSERNAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {disc.category, disc.code, disc.name, disc.movieType, disc.language, disc.actors,
         QVariant::fromValue(disc.price), SqlValue::date(disc.purchaseDate), disc.location, disc.user});
}

void updateDisc(Transaction& transaction, const MediaDisc& disc)
{
    // The code is bound last, for the WHERE clause, and is never changed. The category is not
    // written either, so an edit leaves the disc's place in the browse order alone.
    transaction.connection().execute(
        QStringLiteral("UPDATE MASMEDIA SET FMEDIANAME = ?, FMOVIETYPE = ?, FLANGCODE = ?, FACTOR = ?, "
                       "FSUSPEND = ?, FPRICE = ?, FDOP = ?, FLOCATION = ? WHERE FMEDIACODE = ?"),
        {disc.name, disc.movieType, disc.language, disc.actors, flag(disc.suspended),
         QVariant::fromValue(disc.price), SqlValue::date(disc.purchaseDate), disc.location, disc.code});
}

bool deleteDiscUnlessIssued(Transaction& transaction, const QString& code)
{
    Connection& connection = transaction.connection();
    // Read for its lock alone, the result being dropped: the row is held before CIRCULATE is
    // searched, so another transaction that locks the same disc has to wait until this one ends.
    connection.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIACODE = ?") +
                         connection.dialect().forUpdate(),
                     {code});
    // One CIRCULATE row for the code is enough to keep the disc.
    if (!connection.query(QStringLiteral("SELECT FMEDIACODE FROM CIRCULATE WHERE FMEDIACODE = ?"), {code})
             .isEmpty())
        return false;
    connection.execute(QStringLiteral("DELETE FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
    // True means that no issue stood in the way; it is also returned when the code matched no disc
    // and nothing was deleted.
    return true;
}

} // namespace MediaRegisterData
