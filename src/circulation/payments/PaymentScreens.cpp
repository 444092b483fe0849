/*
 * Ties menu keys N2A and N25 to factories for the advance and balance windows; each window is
 * built only when its factory is called.
 */
#include "PaymentScreens.h"

#include "advance/CUSTADV.h"
#include "balance/COLLECTBAL.h"
#include "mainwindow/ScreenRegistry.h"

void registerPaymentScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N2A"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTADV(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N25"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new COLLECTBAL(parent); });
}
