#include "ShopMoveScreens.h"

#include "Messages.h"
#include "MoveShopDialog.h"
#include "ProgramState.h"
#include "SaveShopAsFile.h"
#include "mainwindow/ScreenRegistry.h"

void registerShopMoveScreens()
{
    // A shop on the server already has nowhere to move: said instead of the dialog.
    ScreenRegistry::registerScreen(QStringLiteral("N4C"), ScreenKind::Modal, [](QWidget* parent) -> QWidget* {
        if (DbConnection && DbConnection->backend() == Backend::Postgres) {
            Messages::show(QStringLiteral("The shop is on the server %1 already.").arg(ServerName.trimmed()),
                           QString(), Messages::Icon::Information);
            return nullptr;
        }
        return new MoveShopDialog(parent);
    });
    // Its dialogs are its own (the file dialog, the progress): nothing is left to show.
    ScreenRegistry::registerScreen(QStringLiteral("N4D"), ScreenKind::Modal, [](QWidget* parent) -> QWidget* {
        SaveShopAsFile::run(parent);
        return nullptr;
    });
}
