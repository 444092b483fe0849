// The receipt printer's bytes as the tests' own ESC/POS reader takes them: the shop's Latin text in the
// chosen character table, a character the table lacks as a stand-in (never as another table's byte), no
// control character of a stored text reaching the printer; the styles, the Code 128 symbol's data (read
// back by zbarimg from its raster as the printer draws it), the cut and the drawer's pulse.

#include "EscPosReader.h"

#include "EscPosWriter.h"
#include "PrinterCodePage.h"

#include <QTest>

// Feeds texts, styles, symbols and drawer pulses to an EscPosWriter, hands its bytes() to
// EscPosReader::read, and compares the events read back with what a printer should have done.
// Tests with a _data partner run once per row, and a new writer is made for every case, so no
// style or table carries over. The paper status test alone works without a writer object or the
// reader, on static functions and single answer bytes.
Q_DECLARE_METATYPE(PrinterCodePage)

class tst_escposwriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the text, the table, the bytes it is printed as, the text the tests' reader decodes.
    void textInTheTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PrinterCodePage>("page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("printed");
        const auto pc437 = PrinterCodePage::Pc437;
        const auto pc858 = PrinterCodePage::Pc858;
        QTest::newRow("ascii") << "SHOLAY [0101] 150" << pc437 << QByteArray("SHOLAY [0101] 150")
                               << "SHOLAY [0101] 150";
        QTest::newRow("accents of both tables")
            << "Café Zoë Niño" << pc437 << QByteArray("Caf\x82 Zo\x89 Ni\xa4o") << "Café Zoë Niño";
        QTest::newRow("the same in PC858")
            << "Café Zoë Niño" << pc858 << QByteArray("Caf\x82 Zo\x89 Ni\xa4o") << "Café Zoë Niño";
        // The e and the combining accent U+0301 have to be joined into one letter before the
        // lookup, so five characters give four bytes.
        QTest::newRow("a letter stored as letter and accent")
            << QStringLiteral("Cafe\u0301") << pc437 << QByteArray("Caf\x82") << "Café";
        QTest::newRow("euro in PC858") << "€ 5" << pc858 << QByteArray("\xd5 5") << "€ 5";
        QTest::newRow("euro where PC437 lacks it") << "€ 5" << pc437 << QByteArray("EUR 5") << "EUR 5";
        QTest::newRow("Ø in PC858, stood in for in PC437") << "Øre" << pc437 << QByteArray("Ore") << "Ore";
        QTest::newRow("Ø in PC858") << "Øre" << pc858 << QByteArray("\x9dre") << "Øre";
        // The ó is in the table and keeps its accent as 0xA2, while Ł, ź and Ő fall back to their
        // base letters. The literal is split because the d after \xa2 would be read as another hex
        // digit.
        QTest::newRow("accents neither table has") << "Łódź Őrs" << pc437
                                                   << QByteArray("L\xa2"
                                                                 "dz Ors")
                                                   << "Lódz Ors";
        QTest::newRow("typographic signs")
            << "“Don’t” – ok…" << pc858 << QByteArray("\"Don't\" - ok...") << "\"Don't\" - ok...";
        QTest::newRow("rupee sign") << "₹ 300" << pc437 << QByteArray("Rs. 300") << "Rs. 300";
        QTest::newRow("a letter of no Latin table") << "Дом 😀" << pc858 << QByteArray("??? ?") << "??? ?";
        // Each control character becomes one space: the four after p and the real space make five.
        // Passed through, ESC p would begin a drawer pulse and 0x10 0x04 0x04 would ask for the
        // paper status.
        QTest::newRow("control characters of a stored text")
            << QStringLiteral("A\x1bp\x01\x10\x04\x04 B\tC") << pc437 << QByteArray("A p     B C")
            << "A p     B C";
    }
    void textInTheTable()
    {
        QFETCH(QString, text);
        QFETCH(PrinterCodePage, page);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, printed);
        QCOMPARE(PrinterCodePages::encode(text, page), bytes);
        // Right bytes alone are not enough: the writer must also select the matching table, or the
        // printer would show other letters for the same bytes.
        const EscPosPrint print = EscPosReader::read(EscPosWriter(page).line(text).bytes());
        QCOMPARE(print.codeTable, PrinterCodePages::tableNumber(page));
        QCOMPARE(print.lineTexts(), QStringList{printed});
        QCOMPARE(print.of(EscPosPrint::Event::Kind::Unknown).size(), 0);
    }

    void stylesCodeCutAndPulseAsThePrinterTakesThem()
    {
        EscPosWriter writer(PrinterCodePage::Pc858, EscPosWriter::Font::B);
        writer.drawerPulse(EscPosWriter::DrawerPin::Pin5, 120);
        writer.align(EscPosWriter::Align::Centre)
            .doubleSize(true)
            .line(QStringLiteral("SHOP"))
            .doubleSize(false);
        writer.align(EscPosWriter::Align::Left).line(QStringLiteral("plain"));
        writer.bold(true).line(QStringLiteral("Total 70")).bold(false);
        writer.align(EscPosWriter::Align::Right)
            .line(QStringLiteral("right"))
            .align(EscPosWriter::Align::Left);
        writer.code128(QStringLiteral("00042"), 2, 80);
        writer.feed(3).cut();
        const EscPosPrint print = EscPosReader::read(writer.bytes());
        // A second reset within the receipt would put the font and the character table back to the
        // printer's defaults.
        QCOMPARE(print.resets, 1);
        QCOMPARE(print.font, 'B');
        QCOMPARE(print.codeTable, 19);
        // On 32 columns, double width leaves 16 cells, so SHOP gets (16 - 4) / 2 = 6 spaces before
        // it; "right" gets 32 - 5 = 27. The W and B marks must be gone from the rows after their
        // style is switched off.
        QCOMPARE(print.rendered(32), QStringList({"<drawer pin 5 120 ms>", "W  |      SHOP", "   |plain",
                                                  "B  |Total 70", "   |                           right",
                                                  "<code128 00042>", "   |", "<feed 3>", "<cut>"}));
        // The alignment was set to Left just before code128, so the centring comes from code128
        // itself.
        QCOMPARE(print.of(EscPosPrint::Event::Kind::Code).first().align, 'C');
        QCOMPARE(print.of(EscPosPrint::Event::Kind::Pulse).first().offMs, 500);
    }

    // Pin 2 and the pulse's limits: 2 ms steps from 2 to 510 ms.
    void pulseOfEitherPin_data()
    {
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<int>("sentMs");
        QTest::newRow("pin 2, 100 ms") << 2 << 100 << 100;
        QTest::newRow("pin 5, 50 ms") << 5 << 50 << 50;
        // The length is sent as a count of 2 ms steps, rounded down: 101 / 2 = 50 steps, 100 ms.
        QTest::newRow("an odd length to its 2 ms step") << 2 << 101 << 100;
        QTest::newRow("the shortest") << 2 << 0 << 2;
        // The count has to fit one byte, so it stops at 255 steps, 510 ms, instead of wrapping
        // round.
        QTest::newRow("the longest") << 5 << 9999 << 510;
    }
    void pulseOfEitherPin()
    {
        QFETCH(int, pin);
        QFETCH(int, milliseconds);
        QFETCH(int, sentMs);
        EscPosWriter writer(PrinterCodePage::Pc437);
        writer.drawerPulse(pin == 5 ? EscPosWriter::DrawerPin::Pin5 : EscPosWriter::DrawerPin::Pin2,
                           milliseconds);
        const QList<EscPosPrint::Event> pulses =
            EscPosReader::read(writer.bytes()).of(EscPosPrint::Event::Kind::Pulse);
        QCOMPARE(pulses.size(), 1);
        QCOMPARE(pulses.first().number, pin);
        QCOMPARE(pulses.first().onMs, sentMs);
        // The 500 ms pause seen after a 120 ms pulse would be too short for the 510 ms row, so the
        // pause must grow with the pulse.
        QVERIFY(pulses.first().offMs >= sentMs);
    }

    // Every character code set B carries, a brace among them, comes back from the printed symbol.
    void codeReadBackByZbarimg_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a receipt number") << "00042";
        QTest::newRow("a long one") << "12345678";
        // Holds 0x20 to 0x7E, 95 characters, with 0x20 + i at index i. The first row below thus
        // runs from ! to N, the second from O to ~.
        QString all;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            all += QChar(c);
        QTest::newRow("every character of code set B") << all.mid(1, 46);
        // A brace starts a code set choice in the symbol's data, so one in the text must be sent
        // doubled and still come back single.
        QTest::newRow("the rest of them, the brace too") << all.mid(47);
    }
    void codeReadBackByZbarimg()
    {
        QFETCH(QString, text);
        if (!EscPosReader::zbarAvailable())
            QSKIP("zbarimg is not installed (scripts/setup installs zbar-tools)");
        EscPosWriter writer(PrinterCodePage::Pc437);
        writer.code128(text, 2, 80);
        const QList<EscPosPrint::Event> codes =
            EscPosReader::read(writer.bytes()).of(EscPosPrint::Event::Kind::Code);
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().text, text);
        QVERIFY(codes.first().codeData.startsWith("{B"));
        // The text compared above is the reader's own decoding; zbarimg reads the drawn bars, a
        // check independent of it.
        QCOMPARE(EscPosReader::zbarRead(EscPosReader::code128Raster(codes.first().codeData)),
                 QStringList{text});
    }

    // A text code set B cannot carry prints no symbol rather than a wrong one.
    void noSymbolForATextOutsideTheCodeSet()
    {
        // Three ways to be refused: nothing to encode, a letter beyond ASCII, and a control
        // character, which set B has no place for.
        for (const QString& text : {QString(), QStringLiteral("Zoë"), QStringLiteral("A\tB")}) {
            EscPosWriter writer(PrinterCodePage::Pc437);
            writer.code128(text, 2, 80);
            QCOMPARE(EscPosReader::read(writer.bytes()).codes(), QStringList());
        }
    }

    void paperStatusAnswers()
    {
        QCOMPARE(EscPosWriter::paperStatusRequest(), QByteArray("\x10\x04\x04", 3));
        // A status byte has bits 1 and 4 set and bits 0 and 7 clear, as in 0x12. Bits 5 and 6 tell
        // that the paper has ended (0x72); 0x7E adds bits 2 and 3 for near end.
        QVERIFY(EscPosWriter::isStatusByte(0x12));
        QVERIFY(!EscPosWriter::tellsPaperOut(0x12));
        QVERIFY(EscPosWriter::tellsPaperOut(0x72));
        QVERIFY(EscPosWriter::isStatusByte(0x72));
        QVERIFY(EscPosWriter::tellsPaperOut(0x7E)); // near end and ended
        QVERIFY(!EscPosWriter::isStatusByte('A'));
        // Bits 1 and 4 are set here too, but so are 0 and 7, so testing the set bits alone would
        // let it through.
        QVERIFY(!EscPosWriter::isStatusByte(char(0x93)));
    }
};

QTEST_MAIN(tst_escposwriter)
#include "tst_escposwriter.moc"
