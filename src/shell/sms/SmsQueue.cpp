#include "SmsQueue.h"

#include "Connection.h"

#include <QUuid>

namespace SmsQueue
{

namespace
{
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}
} // namespace

QString owner()
{
    static const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return mark;
}

void clear(Connection& connection)
{
    connection.execute(QStringLiteral("DELETE FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"), {owner()});
}

void add(Connection& connection, const Entry& entry)
{
    connection.execute(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, "
                                      "FMESSAGE, FQUEUEOWNER) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {entry.custCode, entry.custName, entry.senderName, entry.tag, entry.mobileNo,
                        entry.message, owner()});
}

QList<Entry> sendable(Connection& connection)
{
    Recordset rows =
        connection.query(QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, FMESSAGE "
                                        "FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"),
                         {owner()});
    QList<Entry> entries;
    for (; !rows.eof(); rows.moveNext()) {
        const QString number = withoutTrailingBlanks(rows.text(QStringLiteral("FMOBILENO")));
        if (!isSendableNumber(number))
            continue;
        entries << Entry{rows.text(QStringLiteral("FCUSTCODE")),
                         rows.text(QStringLiteral("FCUSTNAME")),
                         rows.text(QStringLiteral("FNAME")),
                         rows.text(QStringLiteral("FTAG")),
                         number,
                         rows.text(QStringLiteral("FMESSAGE"))};
    }
    return entries;
}

bool isSendableNumber(const QString& mobileNo)
{
    return withoutTrailingBlanks(mobileNo).size() == 10;
}

} // namespace SmsQueue
