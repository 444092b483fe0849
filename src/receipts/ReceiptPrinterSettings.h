#pragma once

#include "EscPosWriter.h"
#include "PrinterCodePage.h"
#include "RawPrinterPlace.h"
#include "ReceiptSlip.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// This counter's receipt printer, kept in its settings file ("Quellbar.INI", section RECEIPTPRINTER), since
// each counter has a printer of its own:
//   CONNECTION  NETWORK, DEVICE or QUEUE; missing (or anything else): no receipt printer
//   ADDRESS, PORT  a network printer's address and port (9100)
//   DEVICE      a device file ("/dev/usb/lp0", a serial port)
//   QUEUE       a raw CUPS queue
//   PAPER       58 or 80 (mm); COLUMNS 32 on 58 mm, 42 or 48 on 80 mm; FONT A or B
//   CODEPAGE    PC437 or PC858
//   CUT         1 to cut the paper after each receipt, 0 not to
//   DRAWER      2 or 5, the pin of the cash drawer hung on the printer; 0 (or missing): none
//   PULSE       the drawer's pulse in milliseconds (2 to 510)
//   RETURNRECEIPT, BALANCERECEIPT, ADVANCERECEIPT, ISSUESLIP  after the save of a new one: ON printed,
//               OFF not printed, ASK (or missing) "Print the receipt?"
// A value missing or out of its range reads as its default (80 mm, 48 columns, font A, PC437, cut, pulse
// 100 ms).
struct ReceiptPrinterSettings {
    enum class WhenSaved { On, Ask, Off };

    RawPrinterPlace place;
    int paperWidth = 80;
    int columns = 48;
    EscPosWriter::Font font = EscPosWriter::Font::A;
    PrinterCodePage codePage = PrinterCodePage::Pc437;
    bool cut = true;
    std::optional<EscPosWriter::DrawerPin> drawer;
    int pulseMs = 100;
    std::array<WhenSaved, ReceiptSlip::KindCount> whenSaved = {WhenSaved::Ask, WhenSaved::Ask, WhenSaved::Ask,
                                                               WhenSaved::Ask};

    WhenSaved when(ReceiptSlip::Kind kind) const { return whenSaved[static_cast<int>(kind)]; }

    // The columns a paper width offers, the first its default.
    static QList<int> columnsFor(int paperWidth);
    static constexpr int MinPulseMs = 2;
    static constexpr int MaxPulseMs = 510;

    static ReceiptPrinterSettings read(const QString& settingsFile);
    // False when the file could not be written.
    bool write(const QString& settingsFile) const;
};
