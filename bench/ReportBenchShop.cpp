/*
 * Opens the shop or shops a report benchmark runs on and makes the larger one the program's
 * connection. The arguments are parsed while the members are initialised; the constructor's body
 * then takes out --growth and opens one shop or two, each passed to holdInMemory(). db() reads the
 * program's global connection, while the half-size shop stays with this object.
 */
#include "ReportBenchShop.h"

#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ResidentFile.h"

#include <cstdio>

namespace
{

ShopGenerator::Usage withGrowth(ShopGenerator::Usage usage)
{
    usage.synopsis +=
        (usage.synopsis.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("[--growth]");
    usage.options << QStringLiteral("--growth  on the shop twice the size (members, discs, loans and ledger "
                                    "rows doubled), the heavy reports timed on both in turns for their "
                                    "growth lines");
    return usage;
}

} // namespace

// Parsing fills m_rest while m_options is initialised, so m_rest must stay declared before
// m_options.
ReportBenchShop::ReportBenchShop(const QStringList& arguments, const ShopGenerator::Usage& usage,
                                 QStringList* rest, Residence residence)
    : m_options(ShopGenerator::parseArguments(arguments, withGrowth(usage), &m_rest))
{
    ProgramFolder::set(m_folder.path());
    const ShopGenerator::Options& options = m_options;
    // Taken out before `rest` is handed over, so that the benchmark does not meet an option it
    // does not know.
    const bool growth = m_rest.removeAll(QStringLiteral("--growth")) > 0;
    if (rest)
        *rest = m_rest;
    if (!growth) {
        ownDbConnection(ShopGenerator::openShop(options));
        holdInMemory(*DbConnection, residence);
        return;
    }
    ShopGenerator::Options twice = options;
    twice.sizes.members *= 2;
    twice.sizes.discs *= 2;
    twice.sizes.loans *= 2;
    twice.sizes.ledgerRows *= 2;
    // A path given with --file would name both shops, and making the second would delete the first
    // one's file; cleared, the name comes from the doubled sizes.
    twice.sqliteFile.clear();
    m_base = ShopGenerator::openShop(options);
    ownDbConnection(ShopGenerator::openShop(twice));
    holdInMemory(*m_base, residence);
    holdInMemory(*DbConnection, residence);
    std::printf("The heavy reports are timed also on the shop half the size, in turns: %s.\n",
                qPrintable(ShopGenerator::describe(*m_base)));
    std::fflush(stdout);
}

// Defined here because the header only declares Connection and ResidentFile, whose full types the
// owning pointers need to delete them.
ReportBenchShop::~ReportBenchShop() = default;

void ReportBenchShop::holdInMemory(const Connection& shop, Residence residence)
{
    if (shop.backend() != Backend::Sqlite || residence == Residence::NotHeld)
        return;
    // Kept even when the lock failed, which is reported but does not stop the benchmark; a lock
    // that succeeded lasts as long as this object.
    auto& resident = m_residentShops.emplace_back(std::make_unique<ResidentFile>(shop.settings().sqliteFile));
    if (resident->held())
        std::printf("The shop's file is held in memory while the benchmark runs.\n");
    else
        std::printf(
            "The shop's file could not be held in memory (%s): its pages may be read from the disk.\n",
            qPrintable(resident->error()));
    std::fflush(stdout);
}

Connection& ReportBenchShop::db() const
{
    return *DbConnection;
}

// Gives each date both as text and as a date: 5 March 2024 becomes "05/03/2024".
ReportDates reportDates(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return {from.toString(format), to.toString(format), from, to};
}
