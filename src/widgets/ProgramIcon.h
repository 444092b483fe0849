#pragma once

#include <QIcon>
#include <QString>

// The program's icon, a disc: the desktop's icon theme's "discovane" (the package installs it into the
// hicolor theme), else the one built into the program at the same sizes. Set on the application, it is
// every window's: the main window's, its child windows' and every dialog's and message box's.
namespace ProgramIcon
{

inline const QString ThemeName = QStringLiteral("discovane");

QIcon builtIn();
QIcon icon();

} // namespace ProgramIcon
