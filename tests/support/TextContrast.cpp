/*
 * Grabs the widget twice, with its text property and with it emptied, and compares the two images
 * pixel by pixel.
 */
#include "TextContrast.h"

#include "fields/StatusColour.h"

#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <algorithm>

double paintedTextContrast(QWidget* box)
{
    const QString text = box->property("text").toString();
    const QImage withText = box->grab().toImage();
    box->setProperty("text", QString());
    const QImage without = box->grab().toImage();
    box->setProperty("text", text);

    double strongest = 0;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QColor glyph = withText.pixelColor(x, y);
            const QColor background = without.pixelColor(x, y);
            // An equal pair would give a ratio of 1, so skipping it keeps the 0 for a box without
            // text.
            if (glyph != background)
                strongest = std::max(strongest, StatusColour::contrastRatio(glyph, background));
        }
    }
    return strongest;
}
