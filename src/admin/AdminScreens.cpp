#include "AdminScreens.h"

#include "control/FrmControl.h"
#include "mainwindow/ScreenRegistry.h"
#include "password/frmpass.h"
#include "reindex/TABLEINDEX.h"
#include "restore/RESTOREDB.h"
#include "settings/RECEIPTPRINTER.h"
#include "settings/SETTINGS.h"
#include "sms/SMSGENERAL.h"
#include "users/users.h"

void registerAdminScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N41"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new FrmControl(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N42"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new frmpass(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N43"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new users(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N46"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new RESTOREDB(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N48"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new TABLEINDEX(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N49"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new SETTINGS(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N4B"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new RECEIPTPRINTER(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N282"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new SMSGENERAL(parent); });
}
