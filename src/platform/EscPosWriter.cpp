#include "EscPosWriter.h"

#include <algorithm>

namespace
{

constexpr int ESC = 0x1B;
constexpr int GS = 0x1D;
constexpr int DLE = 0x10;
constexpr int EOT = 0x04;

// Code 128 in GS k's second form: the symbology number, then the data's length, the data beginning with
// the code set's selection.
constexpr int Code128 = 73;
const QByteArray CodeSetB = QByteArrayLiteral("{B");

// A real-time status answer has bits 1 and 4 set and bits 0 and 7 clear; the paper sensor's bits 5 and 6
// tell that the roll has ended.
constexpr int StatusMask = 0x93;
constexpr int StatusForm = 0x12;
constexpr int PaperEnded = 0x60;

// The drawer's off time after the pulse, in 2 ms steps.
constexpr int DrawerOffSteps = 250;

} // namespace

EscPosWriter::EscPosWriter(PrinterCodePage page, Font font) : m_page(page)
{
    command({ESC, '@'});
    command({ESC, 't', PrinterCodePages::tableNumber(page)});
    command({ESC, 'M', font == Font::B ? 1 : 0});
}

EscPosWriter& EscPosWriter::command(std::initializer_list<int> bytes)
{
    for (const int byte : bytes)
        m_bytes += static_cast<char>(byte);
    return *this;
}

EscPosWriter& EscPosWriter::align(Align align)
{
    return command({ESC, 'a', align == Align::Centre ? 1 : align == Align::Right ? 2 : 0});
}

EscPosWriter& EscPosWriter::bold(bool on)
{
    return command({ESC, 'E', on ? 1 : 0});
}

EscPosWriter& EscPosWriter::doubleSize(bool on)
{
    return command({GS, '!', on ? 0x11 : 0x00});
}

EscPosWriter& EscPosWriter::line(const QString& text)
{
    m_bytes += PrinterCodePages::encode(text, m_page);
    m_bytes += '\n';
    return *this;
}

EscPosWriter& EscPosWriter::code128(const QString& text, int module, int height)
{
    QByteArray data = CodeSetB;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return *this;
        // A brace begins a code set's selection: the character itself is written twice.
        if (c == u'{')
            data += '{';
        data += static_cast<char>(c.unicode());
    }
    if (text.isEmpty() || data.size() > 255)
        return *this;
    command({GS, 'h', std::clamp(height, 1, 255)});
    command({GS, 'w', std::clamp(module, 2, 6)});
    command({GS, 'H', 2}); // the text below the symbol
    command({GS, 'f', 0});
    align(Align::Centre);
    command({GS, 'k', Code128, static_cast<int>(data.size())});
    m_bytes += data;
    line();
    return align(Align::Left);
}

EscPosWriter& EscPosWriter::feed(int lines)
{
    return command({ESC, 'd', std::clamp(lines, 0, 255)});
}

EscPosWriter& EscPosWriter::cut()
{
    return command({GS, 'V', 66, 0});
}

EscPosWriter& EscPosWriter::drawerPulse(DrawerPin pin, int milliseconds)
{
    const int on = std::clamp(milliseconds / 2, 1, 255);
    return command({ESC, 'p', pin == DrawerPin::Pin5 ? 1 : 0, on, std::max(on, DrawerOffSteps)});
}

QByteArray EscPosWriter::paperStatusRequest()
{
    QByteArray request;
    request += static_cast<char>(DLE);
    request += static_cast<char>(EOT);
    request += static_cast<char>(4);
    return request;
}

bool EscPosWriter::isStatusByte(char byte)
{
    return (static_cast<unsigned char>(byte) & StatusMask) == StatusForm;
}

bool EscPosWriter::tellsPaperOut(char status)
{
    return (static_cast<unsigned char>(status) & PaperEnded) != 0;
}
