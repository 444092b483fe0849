#pragma once

#include <QList>
#include <QString>

#include <optional>

// The bars of a code as Code 128, as libzint encodes them: each bar's start and width in modules (the
// narrowest bar or space) and the symbol's whole width in modules, without its quiet zones.
struct Code128Bars {
    struct Bar {
        double start = 0; // modules from the symbol's left edge
        double width = 0; // modules
    };
    QList<Bar> bars;
    int modules = 0;

    // The quiet zone a reader needs on either side, in modules.
    static constexpr int QuietZone = 10;
    // The width the symbol takes with both quiet zones, in modules.
    int modulesWithQuietZones() const { return modules + 2 * QuietZone; }
};

namespace Code128
{

// The code's bars, or nothing when Code 128 cannot carry the text (a character beyond ISO 8859-1, or an
// empty text).
std::optional<Code128Bars> encode(const QString& text);

} // namespace Code128
