#pragma once

#include <QFont>

// The font families the windows are designed in ("MS Sans Serif", "Tahoma", "Courier New") are not
// installed on Linux; left to the system they fall back to a much wider face and cut texts at the designed
// widths. Each is mapped once to an installed font of nearly the same metrics.
namespace DesignedFonts
{

// Installs the substitutions for the running application; calling it again changes nothing.
void substitute();

// A font whose characters all have one width, for lists laid out in columns of characters: the designed
// family where it resolves to a fixed-pitch face, else the system's fixed-pitch font, at the given size.
QFont fixedPitch(const QString& designedFamily, double pointSize);

} // namespace DesignedFonts
