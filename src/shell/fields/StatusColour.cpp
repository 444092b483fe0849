/*
 * Paints a box in a status colour with text that stays readable on it, and later restores the
 * box's text colour. show() saves the box's palette in a dynamic property of the widget, and
 * clear() takes the text colours from there and removes the property. The contrast functions
 * choose between the box's own text colour, black and white.
 */
#include "StatusColour.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{

// The palette the box had before its status colour: its own text colour in every state.
const char* const OwnPalette = "kzOwnPalette";

constexpr double MinimumContrast = 4.5;

constexpr QPalette::ColorGroup Groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

double linearChannel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

// Falls back to the current palette when no status is showing, so clear() without an earlier
// show() leaves the text colour as it is.
QPalette ownPalette(const QWidget* box)
{
    const QVariant own = box->property(OwnPalette);
    return own.isValid() ? own.value<QPalette>() : box->palette();
}

} // namespace

namespace StatusColour
{

QColor alarm()
{
    return QColor(255, 0, 0);
}

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred)
{
    if (contrastRatio(background, preferred) >= MinimumContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On the alarm red, with luminance 0.2126, black reaches 0.2626 / 0.05 = 5.25 and white 1.05 /
    // 0.2626, about 4.0, so black is taken.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

void show(QWidget* box, const QColor& status)
{
    const QPalette own = ownPalette(box);
    // A second show() finds the property set and stores the same palette again, so a status colour
    // is not mistaken for the box's own.
    box->setProperty(OwnPalette, own);
    QPalette palette = box->palette();
    palette.setColor(box->backgroundRole(), status);
    // Each state is handled by itself because the box's own text colour can differ between them,
    // as when it is disabled.
    for (const QPalette::ColorGroup group : Groups)
        palette.setColor(group, box->foregroundRole(),
                         readableOn(status, own.color(group, box->foregroundRole())));
    box->setPalette(palette);
}

void clear(QWidget* box, const QColor& background)
{
    const QPalette own = ownPalette(box);
    // Setting an invalid QVariant removes the property, so the next show() saves the palette
    // afresh. The saved one must be read before this.
    box->setProperty(OwnPalette, QVariant());
    QPalette palette = box->palette();
    palette.setColor(box->backgroundRole(), background);
    for (const QPalette::ColorGroup group : Groups)
        palette.setColor(group, box->foregroundRole(), own.color(group, box->foregroundRole()));
    box->setPalette(palette);
}

} // namespace StatusColour
