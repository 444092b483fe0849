/*
 * Moves the shop between file and server and reopens DbConnection at its new place, so that later
 * code reads the moved data. A check can be repeated at each stop of the round trip, and table
 * contents can be compared across backends by checksums of normalised values.
 */
#include "MovedShop.h"

#include "ProgramState.h"
#include "ReferenceShop.h"
#include "TestDatabase.h"

#include <QDir>

namespace MovedShop
{

ShopMove::Server serverOf(const ConnectionSettings& database)
{
    return {QStringLiteral("%1:%2").arg(database.host).arg(database.port), database.password,
            database.databaseName, database.serverAuthority};
}

void toServer(const QString& folder)
{
    const QString file = DbConnection->settings().sqliteFile;
    const ShopMove::Server server = serverOf(TestDatabase::freshSettings(Backend::Postgres, folder));
    // The file name and the new server database are settled first, because the old settings are
    // read through DbConnection.
    ownDbConnection(nullptr);
    ShopMove::toServer(file, server);
    ownDbConnection(Connection::open(server.settings()));
}

void toFile(const QString& folder, const QString& name)
{
    const ShopMove::Server server = serverOf(DbConnection->settings());
    const QString file = QDir(folder).filePath(name);
    ShopMove::toFile(server, file);
    ownDbConnection(Connection::open(ConnectionSettings::embedded(file)));
}

bool holdsWhereverMoved(const std::function<bool()>& holds, const QString& folder)
{
    if (!holds())
        return false;
    if (!TestDatabase::postgresAvailable() || DbConnection->backend() != Backend::Sqlite)
        return true;
    // Counts over the whole process, so repeated calls in one folder get moved-back-1.db,
    // moved-back-2.db and so on.
    static int moves = 0;
    toServer(folder);
    if (!holds()) {
        qWarning("It no longer holds once the shop moved to the server.");
        return false;
    }
    toFile(folder, QStringLiteral("moved-back-%1.db").arg(++moves));
    if (!holds()) {
        qWarning("It no longer holds once the shop came back from the server into a file.");
        return false;
    }
    return true;
}

namespace
{

// The backends may give one column different number types: an integer 2 and a double 2.0 both
// become "2.00". The "text:" prefix keeps a stored text "<null>" apart from a real null, and a
// text "2.00" apart from the number.
QString comparable(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toDouble(), 'f', 2);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return QStringLiteral("text:") + value.toString();
    }
}

} // namespace

QMap<QString, QByteArray> comparableRows(Connection& connection, const QMap<QString, QStringList>& columns)
{
    return ReferenceShop::rowChecksums(connection, columns, comparable);
}

} // namespace MovedShop
