/*
 * Turns the keys of the RECEIPTPRINTER section into a ReceiptPrinterSettings and back. Reading
 * checks each choice and number as it comes in and falls back to a default where a word is unknown
 * or a number is not one. The paper width is settled before the columns, because it decides which
 * counts are allowed. Writing puts out the same keys, with the same words, that reading looks for.
 */
#include "ReceiptPrinterSettings.h"

#include "ProfileFile.h"

namespace
{

const QString Section = QStringLiteral("RECEIPTPRINTER");

// One table serves both directions: read looks up the word to get the kind, write looks up the
// kind to get the word.
struct Connection {
    RawPrinterPlace::Kind kind;
    const char* word;
};
const Connection Connections[] = {{RawPrinterPlace::Kind::Network, "NETWORK"},
                                  {RawPrinterPlace::Kind::Device, "DEVICE"},
                                  {RawPrinterPlace::Kind::Queue, "QUEUE"}};

// The key of each kind's choice after its save, in the order of the kinds.
const char* const WhenSavedKeys[ReceiptSlip::KindCount] = {"RETURNRECEIPT", "BALANCERECEIPT",
                                                           "ADVANCERECEIPT", "ISSUESLIP"};

// A choice without a row in WhenWords would be left out by write and would keep its default on
// read.
struct WhenWord {
    ReceiptPrinterSettings::WhenSaved when;
    const char* word;
};
const WhenWord WhenWords[] = {{ReceiptPrinterSettings::WhenSaved::On, "ON"},
                              {ReceiptPrinterSettings::WhenSaved::Ask, "ASK"},
                              {ReceiptPrinterSettings::WhenSaved::Off, "OFF"}};

// An empty text fails toInt just as letters do, so both give the default. A number that parses
// comes back as it is; its range is the caller's to test.
int number(const ProfileFile& file, const char* key, int defaultValue)
{
    bool ok = false;
    const int value = file.read(Section, QLatin1String(key)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// Case and surrounding blanks do not count, so " network " typed by hand still matches NETWORK.
bool is(const QString& value, const char* word)
{
    return value.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<int> ReceiptPrinterSettings::columnsFor(int paperWidth)
{
    // A width other than 58 gets the 80 mm counts. The order matters, since read falls back to the
    // first entry.
    return paperWidth == 58 ? QList<int>{32} : QList<int>{48, 42};
}

ReceiptPrinterSettings ReceiptPrinterSettings::read(const QString& settingsFile)
{
    const ProfileFile file(settingsFile);
    const auto text = [&file](const char* key) { return file.read(Section, QLatin1String(key)).trimmed(); };
    ReceiptPrinterSettings settings;
    const QString connection = text("CONNECTION");
    // Without a match the kind stays as RawPrinterPlace sets it by default.
    for (const Connection& known : Connections) {
        if (is(connection, known.word))
            settings.place.kind = known.kind;
    }
    settings.place.host = text("ADDRESS");
    settings.place.port = number(file, "PORT", RawPrinterPlace::DefaultPort);
    settings.place.device = text("DEVICE");
    settings.place.queue = text("QUEUE");

    const int paper = number(file, "PAPER", 80);
    settings.paperWidth = paper == 58 ? 58 : 80;
    const QList<int> columns = columnsFor(settings.paperWidth);
    const int chosen = number(file, "COLUMNS", columns.first());
    // COLUMNS=48 on 58 mm paper is not in {32} and gives 32; on 80 mm paper 32 gives 48, while 42
    // is kept.
    settings.columns = columns.contains(chosen) ? chosen : columns.first();
    settings.font = is(text("FONT"), "B") ? EscPosWriter::Font::B : EscPosWriter::Font::A;
    settings.codePage = PrinterCodePages::fromName(text("CODEPAGE"));
    // Only the number 0 turns the cut off; a word such as "no" fails to parse and counts as 1.
    settings.cut = number(file, "CUT", 1) != 0;
    const int pin = number(file, "DRAWER", 0);
    // DRAWER=3 matches neither pin and leaves the drawer empty, just as 0 does.
    if (pin == 2)
        settings.drawer = EscPosWriter::DrawerPin::Pin2;
    else if (pin == 5)
        settings.drawer = EscPosWriter::DrawerPin::Pin5;
    const int pulse = number(file, "PULSE", settings.pulseMs);
    // A pulse out of range is dropped, not clamped: 600 leaves 100, not 510.
    if (pulse >= MinPulseMs && pulse <= MaxPulseMs)
        settings.pulseMs = pulse;
    // The kind is the index into both WhenSavedKeys and whenSaved, so the keys must keep the order
    // of ReceiptSlip::Kind: 3 is Issue and ISSUESLIP.
    for (int kind = 0; kind < ReceiptSlip::KindCount; ++kind) {
        const QString when = text(WhenSavedKeys[kind]);
        for (const WhenWord& word : WhenWords) {
            if (is(when, word.word))
                settings.whenSaved[kind] = word.when;
        }
    }
    return settings;
}

bool ReceiptPrinterSettings::write(const QString& settingsFile) const
{
    const ProfileFile file(settingsFile);
    QString connection;
    for (const Connection& known : Connections) {
        if (place.kind == known.kind)
            connection = QLatin1String(known.word);
    }
    // The empty optional is stored as 0, which read turns back into no drawer.
    const int pin = !drawer ? 0 : *drawer == EscPosWriter::DrawerPin::Pin5 ? 5 : 2;
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("CONNECTION"), connection},
        {QStringLiteral("ADDRESS"), place.host},
        {QStringLiteral("PORT"), QString::number(place.port)},
        {QStringLiteral("DEVICE"), place.device},
        {QStringLiteral("QUEUE"), place.queue},
        {QStringLiteral("PAPER"), QString::number(paperWidth)},
        {QStringLiteral("COLUMNS"), QString::number(columns)},
        {QStringLiteral("FONT"), font == EscPosWriter::Font::B ? QStringLiteral("B") : QStringLiteral("A")},
        {QStringLiteral("CODEPAGE"), PrinterCodePages::name(codePage)},
        {QStringLiteral("CUT"), cut ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("DRAWER"), QString::number(pin)},
        {QStringLiteral("PULSE"), QString::number(pulseMs)}};
    for (int kind = 0; kind < ReceiptSlip::KindCount; ++kind) {
        for (const WhenWord& word : WhenWords) {
            if (whenSaved[kind] == word.when)
                values.append({QLatin1String(WhenSavedKeys[kind]), QLatin1String(word.word)});
        }
    }
    // The first key that fails ends the loop; the keys after it are not tried.
    for (const auto& [key, value] : values) {
        if (!file.write(Section, key, value))
            return false;
    }
    return true;
}
