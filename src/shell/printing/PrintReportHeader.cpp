#include "PrintReportHeader.h"

#include "Clock.h"
#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Recordset.h"
#include "ReportError.h"
#include "ReportFile.h"
#include "ReportText.h"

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
    QString address = ShopAddress1;
    if (!ShopAddress2.trimmed().isEmpty())
        address += QStringLiteral(", ") + ShopAddress2;
    return address.trimmed();
}

void showHeaderError(long number, const QString& text)
{
    Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(number).arg(text),
                   QStringLiteral("Message"), Messages::Icon::Information);
}

} // namespace

QString shopStatement()
{
    return QStringLiteral("SELECT FUNIVNAME, FUNIVADD1, FUNIVADD2 FROM CONTROL");
}

void takeShop(const Recordset& control)
{
    if (control.isEmpty()) {
        ShopName = QStringLiteral("Zenthrope");
        ShopAddress1 = QString::fromLatin1(DefaultShopAddress1);
        return;
    }
    ShopName = control.text(QStringLiteral("FUNIVNAME"));
    ShopAddress1 = control.text(QStringLiteral("FUNIVADD1"));
    ShopAddress2 = control.text(QStringLiteral("FUNIVADD2"));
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
        ++pageNumber;
        file.writeLine(QStringLiteral("Date :") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")) +
                       blanks(width - 30) + QStringLiteral("Page No: ") + QString::number(pageNumber));
    } catch (const DbError& error) {
        showHeaderError(error.number(), error.text());
    } catch (const ReportError& error) {
        showHeaderError(error.number(), error.text());
    }
}
