#include "ReturnSms.h"

#include "Connection.h"
#include "Recordset.h"

namespace
{

const QString SettingsRead =
    QStringLiteral("SELECT FSMSACTIVE, FSMSRECALL, FSMSRECHD, FSMSSENDER, FSMSMOBILENO FROM CONTROL");

ReturnSmsSettings settingsOf(const Recordset& control)
{
    ReturnSmsSettings settings;
    if (control.isEmpty())
        return settings;
    const auto flag = [&](const char* column) {
        return control.text(QString::fromLatin1(column)) == QLatin1String("T");
    };
    settings.active = flag("FSMSACTIVE");
    settings.everyReturn = flag("FSMSRECALL");
    settings.homeDeliveries = flag("FSMSRECHD");
    settings.senderName = control.text(QStringLiteral("FSMSSENDER"));
    settings.shopNumber = control.text(QStringLiteral("FSMSMOBILENO"));
    return settings;
}

} // namespace

ReturnSmsSettings ReturnSmsSettings::read(Connection& connection)
{
    return settingsOf(connection.query(SettingsRead));
}

ReturnSmsSettings::Check ReturnSmsSettings::queueRead(Exchange& exchange)
{
    return {exchange.query(SettingsRead)};
}

ReturnSmsSettings ReturnSmsSettings::Check::settings() const
{
    return settingsOf(*rows);
}

bool ReturnSmsSettings::calledFor(bool listsHomeDelivery) const
{
    return active && (everyReturn || (homeDeliveries && listsHomeDelivery));
}

namespace ReturnSms
{

QString messageText(const ReturnTotals& totals, const QString& dateText, const QString& shopNumber)
{
    const QString discs =
        QString::number(totals.discs) + (totals.discs == 1 ? QStringLiteral(" CD") : QStringLiteral(" CD`s"));
    const QString closing = QStringLiteral(". For any Suggestions / Complaints call ") + shopNumber;
    if (totals.paid > Money()) {
        const QString balance =
            totals.balance > Money() ? QStringLiteral(" Bal. Rs.: ") + totals.balance.plainText() : QString();
        return QStringLiteral("Received with thanks a sum of Rs. ") + totals.paid.plainText() +
               QStringLiteral(" towards ") + discs + QStringLiteral(" rental on ") + dateText + balance +
               closing;
    }
    return QStringLiteral("Received ") + discs + QStringLiteral(" on ") + dateText +
           QStringLiteral(". Balance Pending is: ") + totals.balance.plainText() + closing;
}

} // namespace ReturnSms
