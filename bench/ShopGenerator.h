#pragma once

#include "BenchUsage.h"
#include "Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

// A shop ten years old, made from a fixed seed for the benchmarks: members with their categories, discs
// with the code tables, prefixes and rents they need, loans (some still out, MASMEDIA.FTAKEN agreeing) and
// the receipt ledger that goes with them:
// - one "D" row per returned loan, on the return receipt of its issue document (FRECNO = FDOCNO): FAMOUNT
//   and FPAYABLE the loan's charge FFINE, FPAID what CIRCULATE.FPAID says was paid at the return, now and
//   then a discount;
// - for each loan left unpaid at its return, as at a shop whose members owe: none, one or two later "B"
//   rows, each repeating the charge in FAMOUNT and paying all, half or the rest of it, now and then with a
//   discount; about a quarter of those charges stay owing in whole and a sixth in part, so several thousand
//   members owe at the shop's last day;
// - "A" advances with document "XXXX", category and media code "X", FAMOUNT = FPAYABLE = FPAID.
// CONTROL's counters (FDOCNO, FRECNO, FCUSTCODE) and MASPREFIX.FLASTNO stand at the highest numbers used.
// The same sizes, seed and last day always give the same rows, on either backend; the shop's name and its
// marker in CONTROL carry the generator's version, so a shop made before the rows changed is made anew.
namespace ShopGenerator
{

struct Sizes {
    int members = 50'000;
    int discs = 100'000;
    int loans = 2'000'000;      // CIRCULATE rows, two discs to an issue document
    int ledgerRows = 2'000'000; // RECDETL rows: at least one "D" row per returned loan, then "B" and "A"
    int years = 10;
    int outPercent = 1; // loans still out, the latest ones (at most one per disc)
    QDate lastDay;      // the shop's last day of business; today when not set
};

// Fills the tables of a database the schema builder made and that holds no shop rows yet, in a few
// set-based statements (one transaction each). Throws DbError.
void generateShop(Connection& connection, const Sizes& sizes, quint32 seed = 1);

// Where the shop lives and whether an earlier one may be used again.
struct Options {
    Sizes sizes;
    quint32 seed = 1;
    Backend backend = Backend::Sqlite;
    QString sqliteFile; // empty: a file in the temporary folder named by the sizes and seed
    QString server;     // host[:port]; empty: KZ4_TEST_PG_SERVER
    QString password;   // empty: KZ4_TEST_PG_PASSWORD
    bool fresh = false; // generate again even when a finished shop of these sizes and seed exists
};

// What a benchmark on the shop says of itself for --help, besides the shop options (BenchUsage.h).
using Usage = BenchUsage;

// Reads "--members N --discs N --loans N --ledger N --years N --out-percent N --seed N --file PATH
// --postgres --server HOST[:PORT] --password P --fresh" from the arguments; the arguments it does not know
// are left in `rest` for the benchmark. With --help (or -h) among them it prints the benchmark's usage and
// the shop options and exits with status 0, before anything is made; on a malformed number it says so and
// exits with status 2.
Options parseArguments(const QStringList& arguments, const Usage& usage, QStringList* rest = nullptr);

// Opens the shop of the options: a finished one of the same sizes and seed is used as it is (unless
// `fresh`); otherwise the database is made anew (the SQLite file deleted, the server database dropped and
// created), built by the schema builder and generated. Says on standard output which it did and how long
// the generation took. Throws DbError.
std::unique_ptr<Connection> openShop(const Options& options);

// The database named `name` of the options' backend: a file of that name in the temporary folder (the
// options' file when given), or a database of that name on the server.
ConnectionSettings databaseSettings(const Options& options, const QString& name);
// Makes that database anew and empty: the file and its side files deleted, or the server's database (its
// sessions ended first) dropped and created. Throws DbError.
void makeEmpty(const ConnectionSettings& settings);
// A shop that has nothing yet: the database of that name made anew, built by the schema builder, with
// the default control row. Throws DbError.
std::unique_ptr<Connection> openEmptyShop(const Options& options, const QString& name);

// A one-line description of the shop in the database ("50000 members, 100000 discs, ...").
QString describe(Connection& connection);

} // namespace ShopGenerator
