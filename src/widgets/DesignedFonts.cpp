#include "DesignedFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace
{

// Measured at 8 points against the designed faces: Liberation Sans is the closest to "MS Sans Serif" and
// DejaVu Sans Condensed to "Tahoma"; Liberation Mono keeps the metrics of "Courier New".
struct Substitution {
    const char* designed;
    const char* installed;
};
constexpr Substitution Substitutions[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans Condensed"},
    {"Courier New", "Liberation Mono"},
};

// The system's fixed-pitch font where it is truly of fixed pitch, else the first installed family that is.
QString fixedPitchFamily()
{
    static const QString family = [] {
        const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        if (system.fixedPitch())
            return system.family();
        for (const QString& candidate : QFontDatabase::families()) {
            if (QFontDatabase::isFixedPitch(candidate) && QFontInfo(QFont(candidate)).fixedPitch())
                return candidate;
        }
        return system.family();
    }();
    return family;
}

} // namespace

void DesignedFonts::substitute()
{
    for (const Substitution& s : Substitutions) {
        const QString designed = QString::fromLatin1(s.designed);
        const QString installed = QString::fromLatin1(s.installed);
        if (!QFont::substitutes(designed).contains(installed))
            QFont::insertSubstitutions(designed, {installed});
    }
}

QFont DesignedFonts::fixedPitch(const QString& designedFamily, double pointSize)
{
    QFont font(designedFamily);
    font.setStyleHint(QFont::Monospace);
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(fixedPitchFamily());
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}
