#pragma once

// The tests' own reading of a receipt printer's ESC/POS bytes, as the printer acts on them: the printed
// lines with their style (alignment, bold, double size), decoded from the character table the bytes select
// (by the system's iconv, not the program's tables); the Code 128 symbols with their data, drawn as the
// printer prints them for zbarimg; the cuts, the line feeds and the cash drawer's pulses, in their order.
// A command the reader does not know is kept as such, so a test sees it.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct EscPosPrint {
    struct Event {
        enum class Kind { Line, Code, Cut, Feed, Pulse, StatusRequest, Unknown };
        Kind kind = Kind::Line;
        QString text;     // Line: the text; Code: the data; Unknown: the bytes in hex
        char align = 'L'; // 'L', 'C' or 'R'
        bool bold = false;
        bool doubleSize = false;
        QByteArray codeData; // Code: GS k's data as sent (code set selections included)
        int number = 0;      // Feed: lines; Pulse: the pin (2 or 5); StatusRequest: n
        int onMs = 0;        // Pulse
        int offMs = 0;
    };
    QList<Event> events;
    int codeTable = -1; // ESC t's last table
    char font = 'A';
    int resets = 0; // ESC @

    QList<Event> of(Event::Kind kind) const;
    QStringList lineTexts() const;
    QStringList codes() const;
    int cuts() const { return int(of(Event::Kind::Cut).size()); }
    int pulses() const { return int(of(Event::Kind::Pulse).size()); }

    // The slip as it comes out of a printer of that many columns: each line in its cells (a double-size
    // line has half as many), centred or right-aligned as the printer places it, behind its style
    // ("B" bold, "W" double size, "!" when it does not fit); the codes, cuts, feeds and pulses as
    // "<code128 DATA>", "<cut>", "<feed N>", "<drawer pin P N ms>".
    QStringList rendered(int columns) const;
};

namespace EscPosReader
{

EscPosPrint read(const QByteArray& bytes);

// The symbol of a GS k Code 128 data as the printer draws it (start, the data's symbols in their code
// sets, check symbol, stop), `module` pixels a module, with quiet zones; an empty image for data a
// printer would refuse.
QImage code128Raster(const QByteArray& data, int module = 3, int height = 120);

// What zbarimg reads on the image (its lines of raw data); empty when zbarimg is not installed.
QStringList zbarRead(const QImage& image);
bool zbarAvailable();

} // namespace EscPosReader
