#include "SpreadsheetExport.h"

#include "Connection.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "startup/SettingsFile.h"

namespace
{
constexpr int PaperA4 = 9;

QString headerValue(const QVariant& value)
{
    return value.isNull() ? QString() : SpreadsheetFile::headerText(value.toString());
}
} // namespace

namespace SpreadsheetExport
{

QString sheetPassword()
{
    const ProfileFile settings(ProgramFolder::file(QLatin1String(SettingsFileFormat::FileName)));
    const QString password =
        settings.read(QLatin1String(SettingsFileFormat::Section), QLatin1String(PasswordKey));
    return password.isEmpty() ? QLatin1String(DefaultPassword) : password;
}

QString titleBlock(const QVariant& shopName, const QVariant& address1, const QVariant& address2,
                   const QString& lastTitleLine)
{
    const QChar lineFeed(10);
    return QStringLiteral("&\"Arial,Bold\"&14") + headerValue(shopName) +
           QStringLiteral("&\"Arial,Regular\"&10") + lineFeed + headerValue(address1) + QStringLiteral(", ") +
           headerValue(address2) + QStringLiteral("&\"Arial,Bold\"&12") + lineFeed +
           QStringLiteral("Quality Department") + QStringLiteral("&\"Arial,Regular\"&12") + lineFeed +
           SpreadsheetFile::headerText(lastTitleLine);
}

std::optional<QString> titleBlockFromControlRow(Connection& connection, const QString& lastTitleLine)
{
    const Recordset control = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (control.isEmpty())
        return std::nullopt;
    return titleBlock(control.value(QStringLiteral("FUNIVNAME")), control.value(QStringLiteral("FUNIVADD1")),
                      control.value(QStringLiteral("FUNIVADD2")), lastTitleLine);
}

SpreadsheetFile::PageSetup pageSetup(const std::optional<QString>& titleBlock)
{
    SpreadsheetFile::PageSetup setup;
    setup.leftHeader = QStringLiteral("&D");
    setup.rightHeader = QStringLiteral("&T");
    if (titleBlock) {
        setup.centerHeader = *titleBlock;
        setup.setOrientation = true;
        setup.portrait = true;
    }
    setup.leftMargin = 0.25;
    setup.rightMargin = 0.25;
    setup.topMargin = 1.36;
    setup.bottomMargin = 0.5;
    setup.headerMargin = 0.25;
    setup.footerMargin = 0.5;
    setup.printGridlines = true;
    setup.centerHorizontally = true;
    setup.paperSize = PaperA4;
    return setup;
}

} // namespace SpreadsheetExport
