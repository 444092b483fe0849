// Times a shop moved whole between its embedded database and the server (ShopMove), on the generated shop
// (by default the ten-year shop: 50,000 members, 100,000 discs, 2 M loans, 2 M ledger rows). To the server,
// from the shop's file into a new server database, beside the bare COPY of the same rows from the same file:
// every table's rows read on the library's own handle and sent by COPY in one transaction, into a database
// the builder made whole first, and into one whose tables alone it made, its indexes made after the rows.
// Back, from that server database into a new file, beside the bare bulk insert of the same rows into a new
// file: every table's rows read by COPY from the server and written by an INSERT of many rows prepared once
// on the library's own handle in one transaction, alike into a file the builder made whole and into one
// whose tables alone it made. Each move is held to twice the fastest of its bare ones, the rows each left
// proved equal by the tables' checksums (TableChecksum); the process's peak memory during each move to
// 300 MB. With --postgres the generated shop is the server's and the moves go the other way round: into a
// file first, then onto the server again. The server is the test server's (KZ4_TEST_PG_SERVER).
// Run by hand: bench_move_shop [--postgres] [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "DriverHandles.h"
#include "FreedMemory.h"
#include "PostgresDialect.h"
#include "PostgresShopRows.h"
#include "RawSession.h"
#include "ShopGenerator.h"
#include "ShopMove.h"
#include "ShopTables.h"
#include "SqliteApi.h"
#include "SqliteDialect.h"
#include "SqliteShopRows.h"
#include "SqliteStatement.h"
#include "TableChecksum.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>
#include <optional>

extern "C" {
struct pg_result;
pg_result* PQexec(pg_conn* conn, const char* query);
int PQresultStatus(const pg_result* result);
void PQclear(pg_result* result);
int PQputCopyData(pg_conn* conn, const char* buffer, int bytes);
int PQputCopyEnd(pg_conn* conn, const char* errorMessage);
int PQgetCopyData(pg_conn* conn, char** buffer, int async);
void PQfreemem(void* pointer);
pg_result* PQgetResult(pg_conn* conn);
char* PQerrorMessage(const pg_conn* conn);
}

namespace
{

constexpr int CommandOk = 1; // PGRES_COMMAND_OK
constexpr int CopyOut = 3;   // PGRES_COPY_OUT
constexpr int CopyIn = 4;    // PGRES_COPY_IN
constexpr double MoveRatio = 2.0;
constexpr double MemoryLimitMb = 300;

void pgRun(pg_conn* conn, const QString& sql, int expected)
{
    pg_result* result = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(result) != expected)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(conn));
    PQclear(result);
}

void pgEndCopy(pg_conn* conn)
{
    while (pg_result* result = PQgetResult(conn)) {
        if (PQresultStatus(result) != CommandOk)
            qFatal("COPY: %s", PQerrorMessage(conn));
        PQclear(result);
    }
}

void sqliteRun(sqlite3* handle, const char* sql)
{
    SqliteStatement statement(handle, QString::fromLatin1(sql), {});
    while (statement.step()) {
    }
}

// Every table of a database, with the checksums of its rows (as a move checks them), folded into one.
quint64 checksumOf(const ConnectionSettings& database)
{
    const std::unique_ptr<Connection> connection = Connection::open(database);
    std::optional<PostgresSnapshot> onServer;
    if (database.backend == Backend::Postgres)
        onServer.emplace(DriverHandles::postgres(connection->driverSession()));
    quint64 sum = 0;
    for (const ShopTable& table : ShopTables::read(*connection)) {
        TableChecksum tableSum(int(table.columns.size()));
        const auto add = [&tableSum](const MovedRow& row) { tableSum.add(row); };
        if (database.backend == Backend::Sqlite)
            SqliteShopRows::read(DriverHandles::sqlite(connection->driverSession()), table, add);
        else
            PostgresShopRows::read(DriverHandles::postgres(connection->driverSession()), table, add);
        sum = sum * 31 + tableSum.folded();
    }
    return sum;
}

// How the builder made the bare one's database before it is timed: whole, or its tables alone, the rest
// made after the rows within the time.
enum class Built { Whole, TablesOnly };

QString builtWords(Built built)
{
    return built == Built::Whole ? QStringLiteral("into the whole shop")
                                 : QStringLiteral("into its tables, then the indexes");
}

// ---- to the server: every table's rows read from the file and sent by COPY, in one transaction

double bareCopy(const QString& file, const ConnectionSettings& server, Built built)
{
    const std::unique_ptr<Connection> target = Connection::open(server);
    if (built == Built::Whole)
        buildSchema(*target);
    else
        buildTables(*target);
    RawSession source(ConnectionSettings::embedded(file));
    sqlite3* handle = DriverHandles::sqlite(source.database());
    const QList<ShopTable> tables = ShopTables::read(handle);
    pg_conn* conn = DriverHandles::postgres(target->driverSession());
    QElapsedTimer clock;
    clock.start();
    pgRun(conn, QStringLiteral("BEGIN"), CommandOk);
    QByteArray buffer;
    for (const ShopTable& table : tables) {
        pgRun(conn,
              QStringLiteral("COPY %1 (%2) FROM STDIN")
                  .arg(table.quotedTable(PostgresDialect()), table.quotedColumns(PostgresDialect())),
              CopyIn);
        SqliteStatement rows(
            handle,
            QStringLiteral("SELECT %1 FROM %2")
                .arg(table.quotedColumns(SqliteDialect()), table.quotedTable(SqliteDialect())),
            {});
        const int columns = rows.columnCount();
        while (rows.step()) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    buffer += '\t';
                if (sqlite3_column_type(rows.handle(), c) == SqliteApi::Null) {
                    buffer += "\\N";
                    continue;
                }
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), c));
                const int bytes = sqlite3_column_bytes(rows.handle(), c);
                for (int i = 0; i < bytes; ++i) {
                    const char ch = text[i];
                    if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r') {
                        buffer += '\\';
                        buffer += ch == '\t' ? 't' : ch == '\n' ? 'n' : ch == '\r' ? 'r' : '\\';
                    } else {
                        buffer += ch;
                    }
                }
            }
            buffer += '\n';
            if (buffer.size() >= (1 << 20)) {
                PQputCopyData(conn, buffer.constData(), int(buffer.size()));
                buffer.resize(0);
            }
        }
        PQputCopyData(conn, buffer.constData(), int(buffer.size()));
        buffer.resize(0);
        PQputCopyEnd(conn, nullptr);
        pgEndCopy(conn);
    }
    // The rest of the shop made in the same transaction, where its tables alone were there.
    if (built == Built::TablesOnly)
        buildSchema(*target);
    pgRun(conn, QStringLiteral("COMMIT"), CommandOk);
    return double(clock.nsecsElapsed()) / 1e6;
}

// ---- back into a file: every table's rows read by COPY and written by INSERTs of many rows

double bareInsert(const ConnectionSettings& server, const QString& file, Built built)
{
    QFile::remove(file);
    const std::unique_ptr<Connection> target = Connection::open(ConnectionSettings::embedded(file));
    if (built == Built::Whole)
        buildSchema(*target);
    else
        buildTables(*target);
    sqlite3* handle = DriverHandles::sqlite(target->driverSession());
    sqliteRun(handle, "PRAGMA journal_mode=DELETE");
    sqliteRun(handle, "PRAGMA synchronous=OFF");
    sqliteRun(handle, "PRAGMA cache_size=-65536");
    const std::unique_ptr<Connection> source = Connection::open(server);
    const QList<ShopTable> tables = ShopTables::read(*source);
    pg_conn* conn = DriverHandles::postgres(source->driverSession());
    QElapsedTimer clock;
    clock.start();
    sqliteRun(handle, "BEGIN IMMEDIATE");
    for (const ShopTable& table : tables) {
        const int columns = int(table.columns.size());
        const int perStatement = std::clamp(6500 / std::max(1, columns), 1, 500);
        const auto statementFor = [&](int rows) {
            QStringList marks(columns, QStringLiteral("?"));
            const QString group = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
            return std::make_unique<SqliteStatement>(
                handle,
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(table.quotedTable(SqliteDialect()), table.quotedColumns(SqliteDialect()),
                         QStringList(rows, group).join(QLatin1String(", "))),
                QVariantList());
        };
        const std::unique_ptr<SqliteStatement> full = statementFor(perStatement);
        QList<QByteArray> waiting;
        const auto write = [&](SqliteStatement& statement) {
            statement.rebind({});
            for (qsizetype i = 0; i < waiting.size(); ++i) {
                const QByteArray& value = waiting.at(i);
                const ColumnDef& column = table.columns.at(i % columns);
                if (value.isNull())
                    sqlite3_bind_null(statement.handle(), int(i) + 1);
                else if (column.kind == ColumnDef::Kind::Date) // stored at midnight, as the program does
                    sqlite3_bind_text(statement.handle(), int(i) + 1, (value + " 00:00:00").constData(),
                                      int(value.size()) + 9, SqliteApi::transient);
                else
                    sqlite3_bind_text(statement.handle(), int(i) + 1, value.constData(), int(value.size()),
                                      SqliteApi::transient);
            }
            while (statement.step()) {
            }
            waiting.clear();
        };
        pgRun(conn,
              QStringLiteral("COPY %1 (%2) TO STDOUT")
                  .arg(table.quotedTable(PostgresDialect()), table.quotedColumns(PostgresDialect())),
              CopyOut);
        char* line = nullptr;
        int length = 0;
        while ((length = PQgetCopyData(conn, &line, 0)) >= 0) {
            // The shop's texts hold no tab or line break escaped in COPY's form but for a few; each field
            // is unescaped as the server wrote it.
            QByteArray row(line, length - 1);
            PQfreemem(line);
            for (const QByteArray& field : row.split('\t')) {
                if (field == "\\N") {
                    waiting << QByteArray();
                } else if (field.contains('\\')) {
                    QByteArray plain = field;
                    plain.replace("\\t", "\t")
                        .replace("\\n", "\n")
                        .replace("\\r", "\r")
                        .replace("\\\\", "\\");
                    waiting << plain;
                } else {
                    waiting << (field.isEmpty() ? QByteArray("") : field);
                }
            }
            if (waiting.size() == qsizetype(perStatement) * columns)
                write(*full);
        }
        pgEndCopy(conn);
        if (!waiting.isEmpty()) {
            const std::unique_ptr<SqliteStatement> last = statementFor(int(waiting.size() / columns));
            write(*last);
        }
    }
    // The rest of the shop made in the same transaction, where its tables alone were there.
    if (built == Built::TablesOnly)
        buildSchema(*target);
    sqliteRun(handle, "COMMIT");
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Timed {
    double ms = 0;
    double peakMb = 0;
};

Timed timedMove(const std::function<void()>& move)
{
    BenchProbe::resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    move();
    return {double(clock.nsecsElapsed()) / 1e6, double(BenchProbe::peakMemoryKb()) / 1024.0};
}

QString fileIn(const QString& name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QString(),
         {},
         QStringLiteral("The moves and the bare copies go to databases of their own on the test server "
                        "(KZ4_TEST_PG_SERVER) and files of their own in the temporary folder.")});
    if (qEnvironmentVariableIsEmpty("KZ4_TEST_PG_SERVER")) {
        std::printf("no PostgreSQL server (KZ4_TEST_PG_SERVER): nothing timed\n");
        return 77;
    }
    ShopGenerator::Options server = options;
    server.backend = Backend::Postgres;
    QString shopFile;
    ConnectionSettings shopServer;
    {
        const std::unique_ptr<Connection> shop = ShopGenerator::openShop(options);
        std::printf("%s\n", qPrintable(ShopGenerator::describe(*shop)));
        shopFile = shop->settings().sqliteFile;
        shopServer = shop->settings();
    }
    const auto emptyServer = [&](const QString& name) {
        const ConnectionSettings settings = ShopGenerator::databaseSettings(server, name);
        ShopGenerator::makeEmpty(settings);
        return settings;
    };
    const auto serverOf = [](const ConnectionSettings& settings) {
        return ShopMove::Server{QStringLiteral("%1:%2").arg(settings.host).arg(settings.port),
                                settings.password, settings.databaseName, settings.serverAuthority};
    };

    // The moves: the shop's file (a copy of it: the move renames the file it moves) to the server and back
    // into a file, or the server's shop into a file and onto the server again. The bare ones read the same
    // file and the same server database as the moves.
    const QString movedFile = fileIn(QStringLiteral("kz4move_back.db"));
    const ConnectionSettings movedServer = emptyServer(QStringLiteral("kz4move_there"));
    const QString source = fileIn(QStringLiteral("kz4move_source.db"));
    for (const QString& left : QDir(QDir::tempPath()).entryList({QStringLiteral("kz4move_*.db*")}))
        QFile::remove(fileIn(left));
    Timed there;
    Timed back;
    QString sourceFile;
    ConnectionSettings sourceServer;
    if (options.backend == Backend::Sqlite) {
        if (!QFile::copy(shopFile, source))
            qFatal("cannot copy %s", qPrintable(shopFile));
        there = timedMove([&] { sourceFile = ShopMove::toServer(source, serverOf(movedServer)).keptFile; });
        back = timedMove([&] { ShopMove::toFile(serverOf(movedServer), movedFile); });
        sourceServer = movedServer;
    } else {
        back = timedMove([&] { ShopMove::toFile(serverOf(shopServer), movedFile); });
        sourceServer = shopServer;
        if (!QFile::copy(movedFile, source))
            qFatal("cannot copy %s", qPrintable(movedFile));
        there = timedMove([&] { sourceFile = ShopMove::toServer(source, serverOf(movedServer)).keptFile; });
    }
    const quint64 movedThere = checksumOf(movedServer);
    const quint64 movedBack = checksumOf(ConnectionSettings::embedded(movedFile));
    qint64 rows = 0;
    {
        const std::unique_ptr<Connection> moved = Connection::open(movedServer);
        for (const ShopTable& table : ShopTables::read(*moved))
            rows +=
                moved
                    ->scalar(
                        QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.quotedTable(moved->dialect())))
                    .toLongLong();
    }
    std::printf("moved: %lld rows\n", rows);

    // The bare ones, each into a database of its own.
    struct Bare {
        QString words;
        double ms = 0;
        quint64 checksum = 0;
    };
    QList<Bare> copies;
    QList<Bare> inserts;
    for (Built built : {Built::Whole, Built::TablesOnly}) {
        const ConnectionSettings target = emptyServer(QStringLiteral("kz4move_bare"));
        const double ms = bareCopy(sourceFile, target, built);
        copies << Bare{builtWords(built), ms, checksumOf(target)};
        std::printf("bare COPY %s: %.0f ms\n", qPrintable(builtWords(built)), ms);
        ShopGenerator::makeEmpty(target);
        const QString file = fileIn(QStringLiteral("kz4move_bare.db"));
        const double insertMs = bareInsert(sourceServer, file, built);
        inserts << Bare{builtWords(built), insertMs, checksumOf(ConnectionSettings::embedded(file))};
        std::printf("bare INSERT %s: %.0f ms\n", qPrintable(builtWords(built)), insertMs);
        QFile::remove(file);
    }
    const auto fastest = [](const QList<Bare>& bares) {
        const Bare* best = &bares.first();
        for (const Bare& b : bares)
            best = b.ms < best->ms ? &b : best;
        return *best;
    };
    BenchTiming::printHeader();
    const Bare copy = fastest(copies);
    BenchTiming::printBestLine(QStringLiteral("shop moved to the server"), there.ms, copies.first().ms,
                               copy.ms, {movedThere, copies.first().checksum, copy.checksum}, rows,
                               MoveRatio);
    const Bare insert = fastest(inserts);
    BenchTiming::printBestLine(QStringLiteral("shop moved back into a file"), back.ms, inserts.first().ms,
                               insert.ms, {movedBack, inserts.first().checksum, insert.checksum}, rows,
                               MoveRatio);
    BenchTiming::printLimitLine(QStringLiteral("memory, peak, moved to the server"), there.peakMb,
                                MemoryLimitMb, "MB");
    BenchTiming::printLimitLine(QStringLiteral("memory, peak, moved back into a file"), back.peakMb,
                                MemoryLimitMb, "MB");
    ShopGenerator::makeEmpty(movedServer);
    for (const QString& left : QDir(QDir::tempPath()).entryList({QStringLiteral("kz4move_*.db*")}))
        QFile::remove(fileIn(left));
    return 0;
}
