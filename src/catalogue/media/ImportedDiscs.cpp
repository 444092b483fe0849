#include "ImportedDiscs.h"

#include "Connection.h"

namespace ImportedDiscs
{

namespace
{

// Marks as this program writes them: "I" and five more characters.
const QString Marked = QStringLiteral("SUBSTR(FID, 1, 1) = 'I' AND LENGTH(FID) = 6");

} // namespace

QString mark(qint64 number)
{
    return QStringLiteral("I%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString nextMark(Connection& connection)
{
    const QString last =
        connection.scalar(QStringLiteral("SELECT MAX(FID) FROM MASMEDIA WHERE ") + Marked).toString();
    bool ok = false;
    const qint64 number = last.mid(1).toLongLong(&ok);
    return mark(ok ? number + 1 : 1);
}

QString ofLastImport()
{
    return QStringLiteral("FID = (SELECT MAX(FID) FROM MASMEDIA WHERE ") + Marked + QLatin1Char(')');
}

} // namespace ImportedDiscs
