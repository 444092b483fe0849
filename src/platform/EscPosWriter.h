#pragma once

#include "PrinterCodePage.h"

#include <QByteArray>
#include <QString>

// The bytes of a receipt for a thermal receipt printer in ESC/POS, command by command. It begins with the
// printer's reset (ESC @), the character table (ESC t) and the font (ESC M); texts are written in the
// table's bytes (PrinterCodePages::encode), so no stored text can carry a command of its own.
class EscPosWriter
{
public:
    enum class Font { A, B };
    enum class Align { Left, Centre, Right };
    enum class DrawerPin { Pin2, Pin5 };

    explicit EscPosWriter(PrinterCodePage page, Font font = Font::A);

    EscPosWriter& align(Align align);             // ESC a
    EscPosWriter& bold(bool on);                  // ESC E
    EscPosWriter& doubleSize(bool on);            // GS !: twice as wide and twice as high
    EscPosWriter& line(const QString& text = {}); // the text and a line feed
    // A Code 128 symbol of the text (GS k, code set B) with its text printed below it, centred, and an
    // empty line after it; the lines after it are left-aligned. `module` dots the narrowest bar, `height`
    // dots high. Code set B carries the printable ASCII characters; a text with any other character prints
    // no symbol.
    EscPosWriter& code128(const QString& text, int module, int height);
    EscPosWriter& feed(int lines);                              // ESC d
    EscPosWriter& cut();                                        // GS V 66 0: to the cutter, partly cut
    EscPosWriter& drawerPulse(DrawerPin pin, int milliseconds); // ESC p, 2 ms steps, at most 510 ms

    const QByteArray& bytes() const { return m_bytes; }

    // The real-time request of the paper sensor's state (DLE EOT 4), and its answer read: a byte of that
    // form, and whether it tells that the paper has ended.
    static QByteArray paperStatusRequest();
    static bool isStatusByte(char byte);
    static bool tellsPaperOut(char status);

private:
    EscPosWriter& command(std::initializer_list<int> bytes);

    PrinterCodePage m_page;
    QByteArray m_bytes;
};
