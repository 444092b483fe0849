/*
 * Turns the bytes sent to an ESC/POS receipt printer into a list of events that tests can compare,
 * and draws Code 128 data as an image for a real bar-code reader. The reading is one pass that
 * carries alignment, bold, size and the pending text along; a line feed, paper feed or cut turns
 * pending text into a line. The methods of EscPosPrint then filter those events or lay them out as
 * text. The drawing stands apart: it takes the raw data of a code event, encodes it as symbols and
 * paints their bars, and zbarimg can read the picture back.
 */
#include "EscPosReader.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iconv.h>

namespace
{

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char DLE = 0x10;
constexpr char EOT = 0x04;
constexpr char LF = 0x0A;

// The printer's character tables as the system's iconv names them.
const char* tableEncoding(int table)
{
    switch (table) {
    case 0:
        return "CP437";
    case 19:
        return "CP858";
    // A table not listed here makes decode put a visible mark before the text instead of guessing
    // its characters.
    default:
        return nullptr;
    }
}

QString decode(const QByteArray& bytes, int table)
{
    // A negative table, which read stores when ESC t is cut short, counts as table 0.
    const char* encoding = tableEncoding(table < 0 ? 0 : table);
    if (!encoding)
        return QStringLiteral("<table %1>").arg(table) + QString::fromLatin1(bytes);
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == iconv_t(-1))
        return QStringLiteral("<no iconv for %1>").arg(QLatin1String(encoding));
    QByteArray in = bytes;
    // A character takes at most 4 bytes in UTF-8, so the output always fits. The 4 extra bytes
    // keep the buffer from being empty for empty text.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* inPointer = in.data();
    size_t inLeft = size_t(in.size());
    char* outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (converted == size_t(-1))
        return QStringLiteral("<not %1>").arg(QLatin1String(encoding));
    // iconv has lowered outLeft by what it wrote. For ABC the buffer has 16 bytes, 13 stay unused,
    // and 3 are kept.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// GS k's Code 128 data as a reader shows it: the characters, each code set C byte as its two digits.
QString codeText(const QByteArray& data)
{
    QString text;
    char set = 'B';
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char byte = data.at(i);
        // A brace followed by another byte is an escape: it selects a code set or, when doubled,
        // stands for itself. As the last byte it is taken as ordinary data.
        if (byte == '{' && i + 1 < data.size()) {
            const char next = data.at(++i);
            if (next == 'A' || next == 'B' || next == 'C')
                set = next;
            else if (next == '{')
                text += u'{';
            else
                text += QStringLiteral("<{%1>").arg(QLatin1Char(next));
            continue;
        }
        // In set C one byte carries two digits, so a leading zero must be kept: {C followed by the
        // bytes 5 and 42 reads as 0542.
        if (set == 'C')
            text += QStringLiteral("%1").arg(int(static_cast<unsigned char>(byte)), 2, 10, QLatin1Char('0'));
        else
            text += QLatin1Char(byte);
    }
    return text;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// The bar and space widths of the Code 128 symbols 0 to 105, and the stop.
const char* const Patterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// The stop has seven widths where the other symbols have six, ending the code on a bar.
const char* const StopPattern = "2331112";
constexpr int QuietModules = 10;

// The symbol values a printer encodes GS k's data into, start to stop; empty for data it would refuse.
QList<int> symbols(const QByteArray& data)
{
    // The data must begin by selecting a code set and hold at least one byte more.
    if (data.size() < 3 || data.at(0) != '{' || !QByteArray("ABC").contains(data.at(1)))
        return {};
    char set = data.at(1);
    QList<int> values{set == 'A' ? 103 : set == 'B' ? 104 : 105};
    for (qsizetype i = 2; i < data.size(); ++i) {
        const int byte = static_cast<unsigned char>(data.at(i));
        if (byte == '{') {
            if (i + 1 >= data.size())
                return {};
            const char next = data.at(++i);
            if (next == 'A' || next == 'B' || next == 'C') {
                // A change of set is a symbol of its own, so it counts in the checksum and takes
                // up width.
                values << (next == 'A' ? 101 : next == 'B' ? 100 : 99);
                set = next;
                continue;
            }
            // A doubled brace is accepted in set B alone, where it becomes 123 - 32 = 91.
            if (next != '{' || set == 'C' || set == 'A')
                return {};
            values << '{' - 32;
            continue;
        }
        // Set A puts control bytes after the printable ones: byte 65 becomes 33, byte 10 becomes
        // 74.
        if (set == 'A' && byte < 96)
            values << (byte < 32 ? byte + 64 : byte - 32);
        else if (set == 'B' && byte >= 32 && byte < 128)
            values << byte - 32;
        else if (set == 'C' && byte <= 99)
            values << byte;
        else
            return {};
    }
    // The checksum adds each value times its position to the start value, modulo 103. For {BA the
    // values are 104 and 33, the sum is 137 and the check symbol 34, giving 104, 33, 34 and the
    // stop 106.
    int check = values.first();
    for (qsizetype k = 1; k < values.size(); ++k)
        check += int(k) * values.at(k);
    values << check % 103 << 106;
    return values;
}

} // namespace

QList<EscPosPrint::Event> EscPosPrint::of(Event::Kind kind) const
{
    QList<Event> found;
    for (const Event& event : events) {
        if (event.kind == kind)
            found << event;
    }
    return found;
}

QStringList EscPosPrint::lineTexts() const
{
    QStringList lines;
    for (const Event& event : of(Event::Kind::Line))
        lines << event.text;
    return lines;
}

QStringList EscPosPrint::codes() const
{
    QStringList data;
    for (const Event& event : of(Event::Kind::Code))
        data << event.text;
    return data;
}

QStringList EscPosPrint::rendered(int columns) const
{
    QStringList out;
    for (const Event& event : events) {
        switch (event.kind) {
        case Event::Kind::Line: {
            // A double-size character takes two columns, so half as many fit on the line.
            const int cells = event.doubleSize ? columns / 2 : columns;
            // Counted in code points, so a character stored as a surrogate pair still fills one
            // cell.
            const int length = int(event.text.toUcs4().size());
            const int room = std::max(0, cells - length);
            // With 42 columns, a centred double-size TOTAL has 21 cells, 16 of them free, and is
            // moved in by 8. An overlong line has no room left and starts at the edge.
            const int pad = length == 0 ? 0 : event.align == 'C' ? room / 2 : event.align == 'R' ? room : 0;
            // The marks before the bar are B for bold, W for double size and ! for text longer
            // than its line.
            const QString style = QString(event.bold ? QStringLiteral("B") : QString()) +
                                  (event.doubleSize ? QStringLiteral("W") : QString()) +
                                  (length > cells ? QStringLiteral("!") : QString());
            out << style.leftJustified(3) + u'|' + QString(pad, u' ') + event.text;
            break;
        }
        case Event::Kind::Code:
            out << QStringLiteral("<code128 %1>").arg(event.text);
            break;
        case Event::Kind::Cut:
            out << QStringLiteral("<cut>");
            break;
        case Event::Kind::Feed:
            out << QStringLiteral("<feed %1>").arg(event.number);
            break;
        case Event::Kind::Pulse:
            out << QStringLiteral("<drawer pin %1 %2 ms>").arg(event.number).arg(event.onMs);
            break;
        case Event::Kind::StatusRequest:
            out << QStringLiteral("<status %1>").arg(event.number);
            break;
        case Event::Kind::Unknown:
            out << QStringLiteral("<unknown %1>").arg(event.text);
            break;
        }
    }
    return out;
}

namespace EscPosReader
{

// Each branch must leave i on the last byte it used, because the loop itself steps to the next
// one.
EscPosPrint read(const QByteArray& bytes)
{
    using Kind = EscPosPrint::Event::Kind;
    EscPosPrint print;
    char align = 'L';
    bool bold = false;
    bool doubleSize = false;
    QByteArray text;
    EscPosPrint::Event lineStyle;
    // Gives -1 past the end, so a command cut short is read with a parameter of -1 and never
    // beyond the data.
    const auto at = [&bytes](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : -1;
    };
    const auto add = [&print](EscPosPrint::Event event) { print.events << event; };
    const auto unknown = [&](qsizetype from, qsizetype to) {
        EscPosPrint::Event event;
        event.kind = Kind::Unknown;
        event.text = hex(bytes.mid(from, to - from));
        add(event);
    };
    const auto flush = [&] {
        // Text carries the style noted at its first character. An empty line has no such character
        // and takes the style in force now.
        EscPosPrint::Event event = text.isEmpty() ? EscPosPrint::Event{} : lineStyle;
        if (text.isEmpty()) {
            event.align = align;
            event.bold = bold;
            event.doubleSize = doubleSize;
        }
        event.kind = Kind::Line;
        event.text = decode(text, print.codeTable);
        text.clear();
        add(event);
    };

    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (byte == LF) {
            flush();
            continue;
        }
        if (byte == ESC) {
            const int command = at(i + 1);
            const int n = at(i + 2);
            switch (command) {
            case '@':
                ++print.resets;
                align = 'L';
                bold = doubleSize = false;
                print.codeTable = 0;
                i += 1;
                continue;
            case 't':
                print.codeTable = n;
                break;
            case 'M':
                // Parameters may come as a number or as its digit character, so 1 and 49 mean the
                // same.
                print.font = (n == 1 || n == 49) ? 'B' : 'A';
                break;
            case 'a':
                align = (n == 1 || n == 49) ? 'C' : (n == 2 || n == 50) ? 'R' : 'L';
                break;
            case 'E':
                // Only the lowest bit counts: 1 and 49 switch bold on, 0 and 48 switch it off.
                bold = (n & 1) != 0;
                break;
            case 'd': {
                // Pending text is printed before the paper moves, so its line comes ahead of the
                // feed.
                if (!text.isEmpty())
                    flush();
                EscPosPrint::Event feed;
                feed.kind = Kind::Feed;
                feed.number = n;
                add(feed);
                break;
            }
            case 'p': {
                EscPosPrint::Event pulse;
                pulse.kind = Kind::Pulse;
                pulse.number = (n == 1 || n == 49) ? 5 : 2;
                // Pulse times are sent in units of 2 ms, and the off time is never taken shorter
                // than the on time: 25 and 10 give 50 ms on and 50 ms off.
                pulse.onMs = at(i + 3) * 2;
                pulse.offMs = std::max(at(i + 4), at(i + 3)) * 2;
                add(pulse);
                i += 4;
                continue;
            }
            default:
                // The length of an unknown command cannot be told, so only its two bytes are
                // reported and reading resumes right behind them.
                unknown(i, i + 2);
                i += 1;
                continue;
            }
            // Commands that leave the switch with break are three bytes long; the others have
            // moved i themselves.
            i += 2;
            continue;
        }
        if (byte == GS) {
            const int command = at(i + 1);
            const int n = at(i + 2);
            switch (command) {
            case '!':
                doubleSize = n != 0;
                break;
            // Bar-code settings are stepped over without an event.
            case 'h':
            case 'w':
            case 'H':
            case 'f':
                break;
            case 'V': {
                if (!text.isEmpty())
                    flush();
                EscPosPrint::Event cut;
                cut.kind = Kind::Cut;
                add(cut);
                // These two cut modes carry one more byte, the distance to feed, which would
                // otherwise be read as text.
                if (n == 65 || n == 66)
                    ++i;
                break;
            }
            case 'k': {
                const int length = at(i + 3);
                // Only the Code 128 form with a length byte is understood; a missing length
                // arrives as -1.
                if (n != 73 || length < 0) {
                    unknown(i, i + 3);
                    i += 2;
                    continue;
                }
                EscPosPrint::Event code;
                code.kind = Kind::Code;
                code.align = align;
                code.codeData = bytes.mid(i + 4, length);
                code.text = codeText(code.codeData);
                add(code);
                // Four bytes stand before the data, so with 8 bytes of data i moves by 11, onto
                // the last of them.
                i += 3 + length;
                continue;
            }
            default:
                unknown(i, i + 2);
                i += 1;
                continue;
            }
            i += 2;
            continue;
        }
        // A status request may come in the middle of a line, so it leaves the pending text alone.
        if (byte == DLE && at(i + 1) == EOT) {
            EscPosPrint::Event request;
            request.kind = Kind::StatusRequest;
            request.number = at(i + 2);
            add(request);
            i += 2;
            continue;
        }
        // The cast matters where char is signed: characters from 0x80 up would be negative and be
        // taken for control bytes.
        if (static_cast<unsigned char>(byte) < 0x20) {
            unknown(i, i + 1);
            continue;
        }
        // The style is fixed by the first character, so switching bold off just before the line
        // feed still leaves a bold line.
        if (text.isEmpty()) {
            lineStyle.align = align;
            lineStyle.bold = bold;
            lineStyle.doubleSize = doubleSize;
        }
        text += byte;
    }
    // Text is printed by a line feed, so a remainder without one is reported as unknown, not as a
    // line.
    if (!text.isEmpty()) {
        EscPosPrint::Event event;
        event.kind = Kind::Unknown;
        event.text = QStringLiteral("text without a line feed: ") + decode(text, print.codeTable);
        add(event);
    }
    return print;
}

QImage code128Raster(const QByteArray& data, int module, int height)
{
    const QList<int> values = symbols(data);
    if (values.isEmpty())
        return QImage();
    QString widths;
    // Leaves out the last value, the stop, which has no entry in Patterns.
    for (qsizetype k = 0; k + 1 < values.size(); ++k)
        widths += QLatin1String(Patterns[values.at(k)]);
    widths += QLatin1String(StopPattern);
    // The quiet zone is counted on both sides. {BA gives three symbols of 11 modules, a stop of 13
    // and 20 quiet ones: 66 modules, or 198 pixels at 3 pixels each.
    int modules = 2 * QuietModules;
    for (const QChar w : widths)
        modules += w.digitValue();
    QImage image(modules * module, height, QImage::Format_Grayscale8);
    // A new QImage holds uninitialised memory, so the spaces and quiet zones must be painted too.
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = QuietModules * module;
    // Bars and spaces alternate across the whole string. Six widths to a symbol is an even number,
    // so each symbol starts with a bar again.
    bool bar = true;
    for (const QChar w : widths) {
        const int width = w.digitValue() * module;
        if (bar)
            painter.fillRect(x, 0, width, height, Qt::black);
        x += width;
        bar = !bar;
    }
    return image;
}

// Lets a test skip the reading where zbarimg is not on the path.
bool zbarAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// An empty list can mean that no code was found, but also a null image, a failed save, or a
// program that did not start or finish within a minute.
QStringList zbarRead(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (image.isNull() || !image.save(path))
        return {};
    QProcess zbar;
    // With --raw the output is the bare data without the code's type in front, one code to a line.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(60000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace EscPosReader
