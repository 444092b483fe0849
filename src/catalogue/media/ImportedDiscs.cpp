/*
 * Numbers imports of discs by marks kept in the disc rows themselves: the highest stored mark
 * gives both the next number and the discs of the last import.
 */
#include "ImportedDiscs.h"

#include "Connection.h"

namespace ImportedDiscs
{

namespace
{

// Marks as this program writes them: a capital "I" and five more characters.
QString marked(const Dialect& dialect)
{
    return dialect.exactText(QStringLiteral("SUBSTR(FID, 1, 1)")) +
           QStringLiteral(" = 'I' AND LENGTH(FID) = 6");
}

} // namespace

// The zero padding makes text order follow number order, which MAX(FID) depends on: I00009 comes
// before I00010.
QString mark(qint64 number)
{
    return QStringLiteral("I%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString nextMark(Connection& connection)
{
    const QString last =
        connection
            .scalar(QStringLiteral("SELECT MAX(FID) FROM MASMEDIA WHERE ") + marked(connection.dialect()))
            .toString();
    // With no mark stored the text is empty, the conversion fails and numbering starts at I00001.
    bool ok = false;
    const qint64 number = last.mid(1).toLongLong(&ok);
    return mark(ok ? number + 1 : 1);
}

QString ofLastImport(const Dialect& dialect)
{
    return QStringLiteral("FID = (SELECT MAX(FID) FROM MASMEDIA WHERE ") + marked(dialect) + QLatin1Char(')');
}

} // namespace ImportedDiscs
