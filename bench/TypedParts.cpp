/*
 * Cuts lowercase pieces at random from the distinct names, whose sorted order lets the fixed seed
 * repeat the same parts.
 */
#include "TypedParts.h"

#include "Connection.h"

#include <QRandomGenerator>

#include <algorithm>

QStringList typedParts(Connection& db, int count)
{
    QStringList names;
    for (Recordset rs = db.query(QStringLiteral(
             "SELECT DISTINCT FMEDIANAME FROM WEBDISCV WHERE FMEDIANAME IS NOT NULL ORDER BY 1"));
         !rs.eof(); rs.moveNext())
        names << rs.value(0).toString();
    QRandomGenerator random(7);
    QStringList parts;
    // Without names the answer is empty, whatever the count.
    while (parts.size() < count && !names.isEmpty()) {
        const QString name = names.at(random.bounded(int(names.size())));
        const int length = std::min(int(name.size()), 8 + int(random.bounded(7)));
        // A 20-character name cut to 8 starts at 0 to 12; one shorter than 8 is taken whole.
        const int from = int(random.bounded(int(name.size()) - length + 1));
        parts << name.mid(from, length).toLower();
    }
    return parts;
}
