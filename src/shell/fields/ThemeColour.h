#pragma once

#include <QColor>
#include <QString>

// A colour as the control row stores it: the text of a Windows colour value, "&H" hexadecimal or
// decimal. Below &H80000000 it is a blue-green-red triple with red in the low byte ("&H808000" teal,
// "&HC0FFFF" light yellow); from &H80000000 up it names a system colour by its index in the low byte
// ("&H80000008" the window-text colour), taken from the application's palette.
// Throws ThemeError: 13 for a text that is not a number (an empty text too), 380 for a number that is
// no colour.
QColor colourFromText(const QString& text);

// The font size in points of a text such as "8" or "9.75". Throws ThemeError 13 or 380 as above.
double fontSizeFromText(const QString& text);
