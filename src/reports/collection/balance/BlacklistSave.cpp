#include "BlacklistSave.h"

#include "Connection.h"

#include <QSet>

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

QSet<QString> upperCodes(Recordset rows)
{
    QSet<QString> codes;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        codes.insert(rows.value(0).toString().toUpper());
    return codes;
}

// Stores the mark on those of the members still in the state they were listed in and returns the codes of
// the others that exist (changed elsewhere). The state condition sits in the update itself, so a member
// another counter changes meanwhile is either written after that change is seen or not at all.
QStringList setMark(Connection& connection, bool listedBlacklisted, bool ticked, const QStringList& codes)
{
    QVariantList params{ticked ? QStringLiteral("B") : QStringLiteral("")};
    for (const QString& code : codes)
        params << code;
    const QSet<QString> written = upperCodes(connection.query(
        QStringLiteral("UPDATE MASCUST SET FDELETED = ? WHERE FCUSTCODE IN (") + marks(codes.size()) +
            (listedBlacklisted ? QStringLiteral(") AND FDELETED = 'B'")
                               : QStringLiteral(") AND COALESCE(FDELETED, '') <> 'B'")) +
            QStringLiteral(" RETURNING FCUSTCODE"),
        params));
    QVariantList unwritten;
    for (const QString& code : codes) {
        if (!written.contains(code.toUpper()))
            unwritten << code;
    }
    if (unwritten.isEmpty())
        return {};
    // Members that no longer exist are passed over; the rest changed state since the Listing.
    const QSet<QString> existing =
        upperCodes(connection.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE IN (") +
                                        marks(unwritten.size()) + QLatin1Char(')'),
                                    unwritten));
    QStringList changed;
    for (const QVariant& code : unwritten) {
        if (existing.contains(code.toString().toUpper()))
            changed << code.toString();
    }
    return changed;
}

} // namespace

QStringList BlacklistSave::save(Connection& connection, const QList<BlacklistRow>& rows)
{
    if (rows.isEmpty())
        return {};
    // The rows by the state they were listed in and the mark they store: one update per group and chunk.
    QStringList groups[2][2];
    for (const BlacklistRow& row : rows)
        groups[row.listedBlacklisted][row.ticked] << row.code;
    QSet<QString> changed;
    Transaction transaction(connection);
    for (const bool listedBlacklisted : {false, true}) {
        for (const bool ticked : {false, true}) {
            const QStringList& codes = groups[listedBlacklisted][ticked];
            for (qsizetype start = 0; start < codes.size(); start += ChunkSize) {
                for (const QString& code :
                     setMark(connection, listedBlacklisted, ticked, codes.mid(start, ChunkSize)))
                    changed.insert(code);
            }
        }
    }
    transaction.commit();
    QStringList changedElsewhere; // in the order of the check-list
    for (const BlacklistRow& row : rows) {
        if (changed.contains(row.code))
            changedElsewhere << row.code;
    }
    return changedElsewhere;
}
