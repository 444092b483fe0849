#include "ReportBenchShop.h"

#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ResidentFile.h"
#include "ShopGenerator.h"

#include <cstdio>

ReportBenchShop::ReportBenchShop(const QStringList& arguments, QStringList* rest, Residence residence)
{
    ProgramFolder::set(m_folder.path());
    QStringList unknown;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(arguments, &unknown);
    const bool growth = unknown.removeAll(QStringLiteral("--growth")) > 0;
    if (rest)
        *rest = unknown;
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
    twice.sqliteFile.clear();
    m_base = ShopGenerator::openShop(options);
    ownDbConnection(ShopGenerator::openShop(twice));
    holdInMemory(*m_base, residence);
    holdInMemory(*DbConnection, residence);
    std::printf("The heavy reports are timed also on the shop half the size, in turns: %s.\n",
                qPrintable(ShopGenerator::describe(*m_base)));
    std::fflush(stdout);
}

ReportBenchShop::~ReportBenchShop() = default;

void ReportBenchShop::holdInMemory(const Connection& shop, Residence residence)
{
    if (shop.backend() != Backend::Sqlite || residence == Residence::NotHeld)
        return;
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

ReportDates reportDates(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return {from.toString(format), to.toString(format), from, to};
}
