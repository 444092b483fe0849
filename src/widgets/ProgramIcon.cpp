/*
 * Loads the built-in picture at seven sizes, 16 to 256 pixels, as the fallback for the theme's
 * icon.
 */
#include "ProgramIcon.h"

namespace ProgramIcon
{

QIcon builtIn()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/discovane-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon icon()
{
    return QIcon::fromTheme(ThemeName, builtIn());
}

} // namespace ProgramIcon
