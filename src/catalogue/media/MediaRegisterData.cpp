#include "MediaRegisterData.h"

#include "Connection.h"
#include "SqlValue.h"

#include <QVariant>

namespace MediaRegisterData
{

namespace
{

QString nameOf(const Recordset& rows, const QString& field)
{
    return rows.isEmpty() ? QString() : rows.text(field);
}

QVariant flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

Recordset browseCodes(Connection& connection)
{
    return connection.query(
        QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA ORDER BY FMEDIATYPE, FMEDIACODE"));
}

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
    return connection.query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
}

Recordset discByCodeAndCategory(Connection& connection, const QString& code, const QString& category)
{
    return connection.query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = ? AND FMEDIATYPE = ?"),
                            {code, category});
}

Recordset category(Connection& connection, const QString& code)
{
    return connection.query(QStringLiteral("SELECT * FROM MASCAT WHERE FCATCODE = ?"), {code});
}

Recordset movieType(Connection& connection, const QString& code)
{
    return connection.query(QStringLiteral("SELECT * FROM MOVIETYPE WHERE FMOVIETYPE = ?"), {code});
}

Recordset language(Connection& connection, const QString& code)
{
    return connection.query(QStringLiteral("SELECT * FROM MASLANG WHERE FLANGCODE = ?"), {code});
}

QString categoryName(Connection& connection, const QString& code)
{
    return nameOf(category(connection, code), QStringLiteral("FCATDESC"));
}

QString movieTypeName(Connection& connection, const QString& code)
{
    return nameOf(movieType(connection, code), QStringLiteral("FTYPEDESC"));
}

QString languageName(Connection& connection, const QString& code)
{
    return nameOf(language(connection, code), QStringLiteral("FLANGDESC"));
}

LookupRequest discLookup(const QString& category)
{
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
    transaction.connection().execute(
        QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FMOVIETYPE, FLANGCODE, "
                       "FACTOR, FPRICE, FDOP, FLOCATION, FUSERNAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {disc.category, disc.code, disc.name, disc.movieType, disc.language, disc.actors,
         QVariant::fromValue(disc.price), SqlValue::date(disc.purchaseDate), disc.location, disc.user});
}

void updateDisc(Transaction& transaction, const MediaDisc& disc)
{
    transaction.connection().execute(
        QStringLiteral("UPDATE MASMEDIA SET FMEDIANAME = ?, FMOVIETYPE = ?, FLANGCODE = ?, FACTOR = ?, "
                       "FSUSPEND = ?, FPRICE = ?, FDOP = ?, FLOCATION = ? WHERE FMEDIACODE = ?"),
        {disc.name, disc.movieType, disc.language, disc.actors, flag(disc.suspended),
         QVariant::fromValue(disc.price), SqlValue::date(disc.purchaseDate), disc.location, disc.code});
}

bool deleteDiscUnlessIssued(Transaction& transaction, const QString& code)
{
    Connection& connection = transaction.connection();
    connection.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIACODE = ?") +
                         connection.dialect().forUpdate(),
                     {code});
    if (!connection.query(QStringLiteral("SELECT FMEDIACODE FROM CIRCULATE WHERE FMEDIACODE = ?"), {code})
             .isEmpty())
        return false;
    connection.execute(QStringLiteral("DELETE FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
    return true;
}

} // namespace MediaRegisterData
