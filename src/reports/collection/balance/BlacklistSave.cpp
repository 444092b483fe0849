#include "BlacklistSave.h"

#include "Connection.h"

#include <QHash>

namespace
{

constexpr qsizetype ChunkSize = 500;

QString marks(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

bool isBlacklisted(const QVariant& mark)
{
    return mark.toString().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
}

void setMark(Connection& connection, const QString& mark, const QVariantList& codes)
{
    if (codes.isEmpty())
        return;
    connection.execute(QStringLiteral("UPDATE MASCUST SET FDELETED = ? WHERE FCUSTCODE IN (") +
                           marks(codes.size()) + QLatin1Char(')'),
                       QVariantList{mark} + codes);
}

} // namespace

QStringList BlacklistSave::save(Connection& connection, const QList<BlacklistRow>& rows)
{
    QStringList changedElsewhere;
    if (rows.isEmpty())
        return changedElsewhere;
    Transaction transaction(connection);
    for (qsizetype start = 0; start < rows.size(); start += ChunkSize) {
        const QList<BlacklistRow> chunk = rows.mid(start, ChunkSize);
        QVariantList codes;
        for (const BlacklistRow& row : chunk)
            codes << row.code;
        QHash<QString, bool> present; // by code in capitals: blacklisted now
        Recordset current =
            connection.query(QStringLiteral("SELECT FCUSTCODE, FDELETED FROM MASCUST WHERE FCUSTCODE IN (") +
                                 marks(codes.size()) + QLatin1Char(')') + connection.dialect().forUpdate(),
                             codes);
        for (current.moveFirst(); !current.eof(); current.moveNext())
            present.insert(current.value(0).toString().toUpper(), isBlacklisted(current.value(1)));
        QVariantList blacklist;
        QVariantList clear;
        for (const BlacklistRow& row : chunk) {
            const auto found = present.constFind(row.code.toUpper());
            if (found == present.constEnd())
                continue;
            if (*found != row.listedBlacklisted) {
                changedElsewhere << row.code;
                continue;
            }
            (row.ticked ? blacklist : clear) << row.code;
        }
        setMark(connection, QStringLiteral("B"), blacklist);
        setMark(connection, QStringLiteral(""), clear);
    }
    transaction.commit();
    return changedElsewhere;
}
