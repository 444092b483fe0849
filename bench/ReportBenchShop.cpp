#include "ReportBenchShop.h"

#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopGenerator.h"

ReportBenchShop::ReportBenchShop(const QStringList& arguments, QStringList* rest)
{
    ProgramFolder::set(m_folder.path());
    ownDbConnection(ShopGenerator::openShop(ShopGenerator::parseArguments(arguments, rest)));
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
