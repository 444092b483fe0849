#include "ReportBenchShop.h"

#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ResidentFile.h"
#include "ShopGenerator.h"

#include <cstdio>

ReportBenchShop::ReportBenchShop(const QStringList& arguments, QStringList* rest)
{
    ProgramFolder::set(m_folder.path());
    ownDbConnection(ShopGenerator::openShop(ShopGenerator::parseArguments(arguments, rest)));
    if (DbConnection->backend() != Backend::Sqlite)
        return;
    m_residentShop = std::make_unique<ResidentFile>(DbConnection->settings().sqliteFile);
    if (m_residentShop->held())
        std::printf("The shop's file is held in memory while the benchmark runs.\n");
    else
        std::printf(
            "The shop's file could not be held in memory (%s): its pages may be read from the disk.\n",
            qPrintable(m_residentShop->error()));
    std::fflush(stdout);
}

ReportBenchShop::~ReportBenchShop() = default;

Connection& ReportBenchShop::db() const
{
    return *DbConnection;
}

ReportDates reportDates(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return {from.toString(format), to.toString(format), from, to};
}
