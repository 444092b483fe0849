/*
 * Builds what the exported lists share: the sheet password from the settings file, the title block
 * from the control row and the page set-up. titleBlockFromControlRow chains shopLines and
 * titleBlock, and its optional result can go straight into pageSetup, which then leaves out the
 * centre header when there was no control row.
 */
#include "SpreadsheetExport.h"

#include "Connection.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "startup/SettingsFile.h"

namespace
{
constexpr int PaperA4 = 9;

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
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

std::optional<ShopLines> shopLines(Connection& connection)
{
    const Recordset control = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (control.isEmpty())
        return std::nullopt;
    return ShopLines{text(control.value(QStringLiteral("FUNIVNAME"))),
                     text(control.value(QStringLiteral("FUNIVADD1"))),
                     text(control.value(QStringLiteral("FUNIVADD2")))};
}

QString titleBlock(const ShopLines& shop, const QString& thirdLine, const QString& lastTitleLine)
{
    const QChar lineFeed(10);
    // Each font code stands before the line feed that opens its line: name in 14 point bold,
    // addresses in 10 regular, third line in 12 bold, last line in 12 regular. The variable texts
    // go through headerText, while the codes are joined in as they are.
    return QStringLiteral("&\"Arial,Bold\"&14") + SpreadsheetFile::headerText(shop.name) +
           QStringLiteral("&\"Arial,Regular\"&10") + lineFeed + SpreadsheetFile::headerText(shop.address1) +
           QStringLiteral(", ") + SpreadsheetFile::headerText(shop.address2) +
           QStringLiteral("&\"Arial,Bold\"&12") + lineFeed + SpreadsheetFile::headerText(thirdLine) +
           QStringLiteral("&\"Arial,Regular\"&12") + lineFeed + SpreadsheetFile::headerText(lastTitleLine);
}

std::optional<QString> titleBlockFromControlRow(Connection& connection, const QString& thirdLine,
                                                const QString& lastTitleLine)
{
    const std::optional<ShopLines> shop = shopLines(connection);
    if (!shop)
        return std::nullopt;
    return titleBlock(*shop, thirdLine, lastTitleLine);
}

SpreadsheetFile::PageSetup pageSetup(const std::optional<QString>& titleBlock)
{
    SpreadsheetFile::PageSetup setup;
    // Header codes for the date and the time, filled in by the spreadsheet program rather than
    // fixed at the export.
    setup.leftHeader = QStringLiteral("&D");
    setup.rightHeader = QStringLiteral("&T");
    // Without a title block the centre header and the orientation keep the defaults of PageSetup.
    if (titleBlock) {
        setup.centerHeader = *titleBlock;
        setup.setOrientation = true;
        setup.portrait = true;
    }
    setup.leftMargin = 0.25;
    setup.rightMargin = 0.25;
    // Leaves room for the title block: its four lines add up to 14 + 10 + 12 + 12 = 48 points,
    // about 0.67 inch before line spacing, and begin 0.25 inch from the edge.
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
