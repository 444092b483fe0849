#pragma once

#include <QColor>

class QWidget;

// Boxes that tell a state by their colour, such as an amount owed shown on red. One rule for all of
// them: the text on a status colour is drawn in a colour with a contrast of at least 4.5:1 to it (the
// WCAG 2 contrast ratio), whether the box is enabled, read-only or disabled. Ordinary backgrounds (the
// field colours of the theme) are not status colours and keep the box's own text colour.
namespace StatusColour
{

// The colour of an alarm: an amount the member owes, discs the member has not brought back.
QColor alarm();

// The WCAG 2 contrast ratio of two opaque colours: 1 (the same luminance) to 21 (black and white).
double contrastRatio(const QColor& first, const QColor& second);

// The colour text is drawn in on a background: the preferred colour when it has a contrast of at
// least 4.5:1, otherwise black or white, whichever has the higher contrast (never below 4.58:1).
QColor readableOn(const QColor& background, const QColor& preferred);

// Paints the box (a text box, a label painting its background) in a status colour, its text in the
// box's own text colour when that is readable on it, otherwise in black or white; in every state of
// the box.
void show(QWidget* box, const QColor& status);

// Paints the box in an ordinary background colour and gives it back its own text colour.
void clear(QWidget* box, const QColor& background);

} // namespace StatusColour
