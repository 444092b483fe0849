#include "PaymentScreens.h"

#include "advance/CUSTADV.h"
#include "mainwindow/ScreenRegistry.h"

void registerPaymentScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N2A"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTADV(parent); });
}
