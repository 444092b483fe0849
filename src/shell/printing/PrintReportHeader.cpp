/*
 * Writes the heading at the top of a report page and keeps the shop's name and address in shared
 * variables from one page to the next. A header either refreshes them from the control row through
 * takeShop() or reuses what they hold, then centres them above the date and page number. Database
 * and report errors end in a message box here and do not reach the caller.
 */
#include "PrintReportHeader.h"

#include "Clock.h"
#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Recordset.h"
#include "ReportError.h"
#include "ReportFile.h"
#include "ReportText.h"
#include "ShopHeading.h"

namespace
{

void refreshShopFromControl()
{
    if (!DbConnection)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The database connection is not open"));
    takeShop(DbConnection->query(shopStatement()));
}

QString addressLine()
{
    return ShopHeading{ShopName, ShopAddress1, ShopAddress2}.addressLine();
}

void showHeaderError(long number, const QString& text)
{
    Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(number).arg(text),
                   QStringLiteral("Message"), Messages::Icon::Information);
}

} // namespace

QString shopStatement()
{
    return ShopHeading::statement();
}

void takeShop(const Recordset& control)
{
    const std::optional<ShopHeading> heading = ShopHeading::from(control);
    if (!heading) {
        ShopName = QString::fromLatin1(ShopHeading::DefaultName);
        ShopAddress1 = QString::fromLatin1(DefaultShopAddress1);
        return;
    }
    ShopName = heading->name;
    ShopAddress1 = heading->address1;
    ShopAddress2 = heading->address2;
}

void PrintReportHeader(int width, ReportFile& file, int& pageNumber, HeaderShop shop)
{
    using namespace ReportText;
    try {
        file.writeLine(QString());
        if (shop == HeaderShop::FromControl)
            refreshShopFromControl();
        file.writeLine(centredHeader(width, ShopName));
        file.writeLine(centredHeader(width, addressLine()));
        // Raised only after the shop lines, so a query that fails leaves the caller's count as it
        // was.
        ++pageNumber;
        // The 30 covers "Date :" (6), the date (10), "Page No: " (9) and five digits of page
        // number: a width of 80 puts 50 blanks after the date.
        file.writeLine(QStringLiteral("Date :") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")) +
                       blanks(width - 30) + QStringLiteral("Page No: ") + QString::number(pageNumber));
    } catch (const DbError& error) {
        showHeaderError(error.number(), error.text());
    } catch (const ReportError& error) {
        showHeaderError(error.number(), error.text());
    }
}
