/*
 * Ties menu key N21 to a factory that builds an ISSUE window on request.
 */
#include "IssueScreens.h"

#include "ISSUE.h"
#include "mainwindow/ScreenRegistry.h"

void registerIssueScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N21"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new ISSUE(parent); });
}
