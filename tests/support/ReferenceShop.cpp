/*
 * Fills a database from a stored SQL script and describes its contents so that two states can be
 * compared. load() picks the script for the backend and runs it over a Qt SQL connection of its
 * own, which is gone again when it returns. columnsOfTables() and rowChecksums() then work on a
 * Connection opened by the caller: the first gives the columns, and the second turns the rows of
 * these columns into one checksum a table. Passing the same column map before and after a change
 * limits the comparison to what both states have.
 */
#include "ReferenceShop.h"

#include "SqliteApi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace ReferenceShop
{

namespace
{

QString folder()
{
    return QStringLiteral(KZ_REFERENCE_SHOPS_DIR);
}

// For "1.1.1-20261212-8efa5a9" this reads "1.1.1-20261212-8efa5a9.sqlite.sql" or the
// ".postgres.sql" beside it.
QString scriptOf(const QString& name, Backend backend)
{
    QFile file(
        QDir(folder()).filePath(name + (backend == Backend::Sqlite ? QStringLiteral(".sqlite.sql")
                                                                   : QStringLiteral(".postgres.sql"))));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("Cannot read ") + file.fileName());
    return QString::fromUtf8(file.readAll());
}

[[noreturn]] void fail(const QString& text)
{
    throw DbError(DbErrorNumber::GeneralFailure, text);
}

// Every statement of the script, one after another, on the driver's own handle.
void runSqliteScript(const QSqlDatabase& db, const QByteArray& script)
{
    // The driver's handle is a QVariant holding a sqlite3*, so constData() points at that pointer
    // and has to be dereferenced once more.
    sqlite3* handle = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
    const char* next = script.constData();
    while (*next) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        // SQLite compiles the first statement of the text and sets `tail` to what follows it,
        // which is where the next round starts.
        if (sqlite3_prepare_v2(handle, next, -1, &statement, &tail) != SqliteApi::Ok)
            fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        // A stretch of blanks or comments compiles to no statement at all, and there is nothing to
        // run.
        if (statement) {
            int step;
            while ((step = sqlite3_step(statement)) == SqliteApi::Row) {
            }
            // Finalized before a failure is thrown, so the statement does not keep the database
            // from closing. sqlite3_finalize() reports the failed step's error again, so the
            // message read after it is still the right one.
            sqlite3_finalize(statement);
            if (step != SqliteApi::Done)
                fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        }
        next = tail;
    }
}

} // namespace

QStringList names()
{
    QStringList shops;
    // The SQLite scripts decide which shops exist, so one with a PostgreSQL script alone is not
    // listed.
    for (const QString& file :
         QDir(folder()).entryList({QStringLiteral("*.sqlite.sql")}, QDir::Files, QDir::Name))
        shops << file.chopped(int(qstrlen(".sqlite.sql")));
    return shops;
}

QString versionOf(const QString& name)
{
    return name.section(QLatin1Char('-'), 0, 0);
}

void load(const QString& name, const ConnectionSettings& settings)
{
    const QString script = scriptOf(name, settings.backend);
    // Qt replaces a connection when its name is used again, so a fresh UUID keeps this one apart
    // from those already open.
    const QString connectionName = QStringLiteral("reference-shop-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            settings.backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
            connectionName);
        if (settings.backend == Backend::Sqlite) {
            db.setDatabaseName(settings.sqliteFile);
        } else {
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.databaseName);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
        }
        if (!db.open())
            fail(db.lastError().text());
        if (settings.backend == Backend::Sqlite) {
            // Qt's SQLite driver runs a single statement per exec(), so the script goes through
            // SQLite's own interface.
            runSqliteScript(db, script.toUtf8());
            // As the program made it: its journal is a write-ahead log.
            QSqlQuery(QStringLiteral("PRAGMA journal_mode=WAL"), db);
        } else {
            // The server runs a script of many statements sent at once.
            QSqlQuery q(db);
            if (!q.exec(script))
                fail(q.lastError().text());
        }
        db.close();
    }
    // Called after the block because `db` and the queries must be destroyed first; Qt warns of a
    // connection still in use otherwise.
    QSqlDatabase::removeDatabase(connectionName);
}

QMap<QString, QStringList> columnsOfTables(Connection& c)
{
    QMap<QString, QStringList> tables;
    for (Recordset t = c.query(c.dialect().userTables()); !t.eof(); t.moveNext()) {
        QStringList columns;
        // Upper case makes the column names equal for backends that report them in different case;
        // the table names stay as the catalogue gives them.
        for (Recordset col = c.query(c.dialect().columnsOfTable(), {t.value(0)}); !col.eof(); col.moveNext())
            columns << col.value(0).toString().toUpper();
        tables.insert(t.value(0).toString(), columns);
    }
    return tables;
}

QMap<QString, QByteArray> rowChecksums(Connection& c, const QMap<QString, QStringList>& columns,
                                       const ValueText& text)
{
    QMap<QString, QByteArray> sums;
    for (auto table = columns.begin(); table != columns.end(); ++table) {
        // Names read from the database's own catalogue, in a test.
        QStringList rows;
        Recordset rs = c.query(
            QStringLiteral("SELECT %1 FROM %2").arg(table.value().join(QStringLiteral(", ")), table.key()));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.value(i);
                // The type's name keeps a number 1 apart from a text "1", and "<null>" keeps a
                // missing value apart from an empty one. A caller comparing backends that give
                // different types passes `text` to write the values alike.
                values << (text ? text(v)
                           : v.isNull()
                               ? QStringLiteral("<null>")
                               : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        // The query has no ORDER BY, so sorting makes the sum independent of the order in which
        // the rows arrive. Equal rows all stay in, so a duplicate changes the sum.
        rows.sort();
        // The row count follows the 64 hexadecimal digits, as in "<digits> 3", so a mismatch shows
        // whether rows were lost or merely changed. An empty table ends in " 0".
        sums.insert(table.key(), QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(),
                                                          QCryptographicHash::Sha256)
                                         .toHex() +
                                     ' ' + QByteArray::number(rows.size()));
    }
    return sums;
}

} // namespace ReferenceShop
