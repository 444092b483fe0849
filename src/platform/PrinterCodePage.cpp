#include "PrinterCodePage.h"

#include <QHash>

#include <array>

namespace
{

using UpperHalf = std::array<char16_t, 128>;

// The characters of bytes 0x80 to 0xFF.
constexpr UpperHalf Pc437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Entry i belongs to byte 0x80 + i, as in the table above, so order and count matter: an entry
// left out still compiles, but shifts all that follow it by one byte and leaves a zero at the end.
constexpr UpperHalf Pc858 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x20AC, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Each table's characters with their bytes, built once.
QHash<char32_t, char> byteTable(const UpperHalf& upper)
{
    QHash<char32_t, char> bytes;
    for (int i = 0; i < 128; ++i)
        bytes.insert(upper[i], static_cast<char>(0x80 + i));
    return bytes;
}

// Has to pick the same array that bytesOf() picks for the page, or printed() would show other
// characters than encode() meant.
const UpperHalf& upperHalfOf(PrinterCodePage page)
{
    return page == PrinterCodePage::Pc858 ? Pc858 : Pc437;
}

const QHash<char32_t, char>& bytesOf(PrinterCodePage page)
{
    // Both hashes are built on the first call, whichever page is asked for, and live until the
    // program ends, so the reference returned stays valid.
    static const QHash<char32_t, char> pc437 = byteTable(Pc437);
    static const QHash<char32_t, char> pc858 = byteTable(Pc858);
    return page == PrinterCodePage::Pc858 ? pc858 : pc437;
}

// Signs that neither table holds, or not both, written as their usual ASCII; tried after the table.
const char* asciiStandIn(char32_t c)
{
    // Several of these letters, such as U+0141, U+0110 and U+00D8, have no Unicode decomposition;
    // without their case here append() would find no base letter and print "?". The cases for
    // U+20AC, U+00D8 and U+00F8 are reached with PC437 only, since PC858 holds these signs itself.
    switch (c) {
    case 0x2018: // quotation marks
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return "\"";
    case 0x2010: // hyphens and dashes
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return "-";
    case 0x2026:
        return "...";
    case 0x20AC:
        return "EUR";
    case 0x20B9:
        return "Rs.";
    case 0x0141:
        return "L";
    case 0x0142:
        return "l";
    case 0x0110:
        return "D";
    case 0x0111:
        return "d";
    case 0x0152:
        return "OE";
    case 0x0153:
        return "oe";
    case 0x00D8:
        return "O";
    case 0x00F8:
        return "o";
    default:
        return nullptr;
    }
}

// Tests code points, not printer bytes: 0x80 to 0x9F are control characters in Unicode, though the
// tables use those byte values for letters. U+2028 and U+2029 are the line and paragraph
// separators.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// One character in the table: itself, an ASCII stand-in, its letters without their accents (each of
// them that the table holds), or "?".
void append(QByteArray& out, char32_t c, const QHash<char32_t, char>& table)
{
    // Comes first, so that no control character reaches the ASCII branch below. Each one gives its
    // own blank: CR LF prints as two.
    if (isControl(c)) {
        out += ' ';
        return;
    }
    // A mark left over from a letter the table lacks, or standing alone, adds nothing.
    if (QChar::isMark(c))
        return;
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (const auto found = table.constFind(c); found != table.constEnd()) {
        out += *found;
        return;
    }
    if (const char* standIn = asciiStandIn(c)) {
        out += standIn;
        return;
    }
    // The compatibility form also takes apart ligatures: U+0151 gives "o" and a mark, which is
    // skipped below, and U+FB01 gives "fi".
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray letters;
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::isMark(part))
            continue;
        if (part >= 0x20 && part < 0x7F)
            letters += static_cast<char>(part);
        else if (const auto inTable = table.constFind(part); inTable != table.constEnd())
            letters += *inTable;
        else
            letters.clear();
        // Empty here means that the part just seen is in neither ASCII nor the table. The letters
        // before it were dropped too, so the whole character prints as one "?" and not as a
        // fragment.
        if (letters.isEmpty())
            break;
    }
    out += letters.isEmpty() ? QByteArray("?") : letters;
}

} // namespace

namespace PrinterCodePages
{

QString name(PrinterCodePage page)
{
    return page == PrinterCodePage::Pc858 ? QStringLiteral("PC858") : QStringLiteral("PC437");
}

// Blanks around the name and its case do not matter: " pc858 " is read as PC858.
PrinterCodePage fromName(const QString& name)
{
    return name.trimmed().compare(QLatin1String("PC858"), Qt::CaseInsensitive) == 0 ? PrinterCodePage::Pc858
                                                                                    : PrinterCodePage::Pc437;
}

int tableNumber(PrinterCodePage page)
{
    return page == PrinterCodePage::Pc858 ? 19 : 0;
}

QByteArray encode(const QString& text, PrinterCodePage page)
{
    const QHash<char32_t, char>& table = bytesOf(page);
    QByteArray out;
    out.reserve(text.size());
    // Letters stored as a base letter and its accent are looked up as the one letter they make.
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4())
        append(out, c, table);
    return out;
}

QString printed(const QString& text, PrinterCodePage page)
{
    const UpperHalf& upper = upperHalfOf(page);
    const QByteArray bytes = encode(text, page);
    QString shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes) {
        // A plain char may be signed, and byte 0xD5 would then be negative and pass for ASCII. As
        // an unsigned value it gives index 0xD5 - 0x80 = 85.
        const auto code = static_cast<unsigned char>(byte);
        shown += code < 0x80 ? QChar(code) : QChar(upper[code - 0x80]);
    }
    return shown;
}

} // namespace PrinterCodePages
