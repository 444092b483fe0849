// The receipt printer's slips laid out to its columns: the return, balance and advance receipts and the
// issue slip at 32, 42 and 48 columns as the tests' own ESC/POS reader prints them, held to the golden
// files beside this test (the shop's name from its control row in double size, its address, every line within
// the paper, the titles cut, the amounts whole on the right, the total in bold and in words, the number as a
// Code 128 symbol zbarimg reads back from its raster, the cut); titles the printer prints otherwise than they
// are stored padded by the columns they print in; the heading laid out to the columns whatever the length of
// the shop's name and whichever address lines are empty; nothing paid said in words; the drawer's pulse only
// where asked; the settings as the settings file keeps them.

#include "EscPosReader.h"
#include "GoldenFile.h"
#include "TestEnv.h"

#include "ProfileFile.h"
#include "ReceiptPrinterSettings.h"
#include "ReportText.h"
#include "ThermalReceipt.h"

#include <QTest>

namespace
{

using Kind = ReceiptSlip::Kind;

ReceiptSlip returnReceipt()
{
    ReceiptSlip slip;
    slip.kind = Kind::Return;
    slip.number = QStringLiteral("00042");
    slip.date = QDate(2024, 3, 15);
    slip.memberCode = QStringLiteral("0101");
    slip.memberName = QStringLiteral("ANITA DESAI");
    slip.items = {{QStringLiteral("DH00001"), QStringLiteral("SHOLAY"), QStringLiteral("HINDI"),
                   Money::fromPaise(5000)},
                  {QStringLiteral("DH00002"),
                   QStringLiteral("THE GOOD, THE BAD AND THE UGLY (DIRECTOR'S CUT)"),
                   QStringLiteral("ENGLISH"), Money::fromPaise(2000)},
                  {QStringLiteral("DH00003"), QString(), QString(), Money()}};
    return slip;
}

// A balance receipt of a member with a long name, a charge carried in from a former shop (a code of ten
// characters) and an amount in paise.
ReceiptSlip balanceReceipt()
{
    ReceiptSlip slip;
    slip.kind = Kind::Balance;
    slip.number = QStringLiteral("00043");
    slip.date = QDate(2024, 3, 16);
    slip.memberCode = QStringLiteral("0202");
    slip.memberName = QStringLiteral("VENKATARAMANA SUBRAHMANYAM CHANDRASEKHARAN");
    slip.items = {{QStringLiteral("OPENINGBAL"), QStringLiteral("OPENING BALANCE"), QString(),
                   Money::fromPaise(123456789)},
                  {QStringLiteral("DH00002"), QStringLiteral("Café Zoë"), QStringLiteral("FRENCH"),
                   Money::fromPaise(1250)}};
    return slip;
}

ReceiptSlip advanceReceipt()
{
    ReceiptSlip slip;
    slip.kind = Kind::Advance;
    slip.number = QStringLiteral("00044");
    slip.date = QDate(2024, 3, 16);
    slip.memberCode = QStringLiteral("0101");
    slip.memberName = QStringLiteral("ANITA DESAI");
    slip.items = {{QString(), QStringLiteral("Advance"), QString(), Money::fromPaise(30000)}};
    return slip;
}

ReceiptSlip issueSlip()
{
    ReceiptSlip slip;
    slip.kind = Kind::Issue;
    slip.number = QStringLiteral("00007");
    slip.date = QDate(2024, 3, 31);
    slip.memberCode = QStringLiteral("0101");
    slip.memberName = QStringLiteral("ANITA DESAI");
    slip.items = {
        {QStringLiteral("DH00001"), QStringLiteral("SHOLAY"), QString(), Money::fromPaise(2000)},
        {QStringLiteral("DH00004"), QStringLiteral("MUGHAL-E-AZAM"), QString(), Money::fromPaise(1250)}};
    return slip;
}

ReceiptPrinterSettings printer(int columns, bool cut = true)
{
    ReceiptPrinterSettings settings;
    settings.paperWidth = columns == 32 ? 58 : 80;
    settings.columns = columns;
    settings.codePage = PrinterCodePage::Pc858;
    settings.cut = cut;
    settings.drawer = EscPosWriter::DrawerPin::Pin2;
    return settings;
}

// The shop as its control row names it.
ShopHeading shop()
{
    return {QStringLiteral("Quorvel"), QStringLiteral("12 MG ROAD, JAYANAGAR"),
            QStringLiteral("BANGALORE 560011")};
}

// A return receipt whose titles the printer prints otherwise than they are stored: letters with combining
// marks (one folded into its letter, others the table lacks), a Devanagari title, wide characters.
ReceiptSlip receiptOfForeignTitles()
{
    ReceiptSlip slip = returnReceipt();
    slip.items = {{QStringLiteral("DH00005"), QStringLiteral("Ame\u0301lie Poulain Cafe\u0301"), QString(),
                   Money::fromPaise(4500)},
                  {QStringLiteral("DH00006"), QStringLiteral("Pho\u031B\u0309 Vie\u0323\u0302t"), QString(),
                   Money::fromPaise(3000)},
                  {QStringLiteral("DH00007"), QStringLiteral("\u0915\u093F\u0938\u094D\u092E\u0924"),
                   QString(), Money::fromPaise(2500)},
                  {QStringLiteral("DH00008"), QStringLiteral("\u4E03\u4EBA\u306E\u4F8D"), QString(),
                   Money::fromPaise(123456)},
                  {QStringLiteral("DH00009"), QStringLiteral("\uFF33\uFF28\uFF2F\uFF2C\uFF21\uFF39 \u2026"),
                   QString(), Money::fromPaise(1000)}};
    return slip;
}

QByteArray renderedBytes(const QByteArray& bytes, int columns)
{
    return EscPosReader::read(bytes).rendered(columns).join(u'\n').toUtf8() + '\n';
}

QString summary(const ReceiptPrinterSettings& settings)
{
    const char* const when[] = {"ON", "ASK", "OFF"};
    return QStringList{settings.place.kind == RawPrinterPlace::Kind::Network ? "network"
                       : settings.place.isSet()                              ? "set"
                                                                             : "none",
                       QString::number(settings.paperWidth) + " mm",
                       QString::number(settings.columns) + " columns",
                       settings.font == EscPosWriter::Font::B ? "B" : "A",
                       PrinterCodePages::name(settings.codePage),
                       settings.cut ? "cut" : "no cut",
                       !settings.drawer                                    ? "no drawer"
                       : *settings.drawer == EscPosWriter::DrawerPin::Pin5 ? "pin 5"
                                                                           : "pin 2",
                       QString::number(settings.pulseMs) + " ms",
                       QStringLiteral("issue ") + when[int(settings.when(Kind::Issue))]}
        .join(QStringLiteral(", "));
}

QString golden(const QString& name)
{
    return QStringLiteral(KZ_TEST_DATA_DIR "/") + name + QStringLiteral(".golden");
}

} // namespace

Q_DECLARE_METATYPE(ReceiptSlip)
Q_DECLARE_METATYPE(ShopHeading)
Q_DECLARE_METATYPE(PrinterCodePage)

class tst_thermalreceipt : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void slipAtItsColumns_data()
    {
        QTest::addColumn<ReceiptSlip>("slip");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("name");
        for (const int columns : {32, 42, 48})
            QTest::addRow("return receipt, %d columns", columns)
                << returnReceipt() << columns << QStringLiteral("return_%1").arg(columns);
        QTest::newRow("balance receipt, 32 columns") << balanceReceipt() << 32 << "balance_32";
        QTest::newRow("balance receipt, 42 columns") << balanceReceipt() << 42 << "balance_42";
        QTest::newRow("advance receipt, 32 columns") << advanceReceipt() << 32 << "advance_32";
        QTest::newRow("issue slip, 48 columns") << issueSlip() << 48 << "issue_48";
    }
    void slipAtItsColumns()
    {
        QFETCH(ReceiptSlip, slip);
        QFETCH(int, columns);
        QFETCH(QString, name);
        const QByteArray bytes = ThermalReceipt::slip(slip, shop(), printer(columns), slip.cash() > Money());
        const EscPosPrint print = EscPosReader::read(bytes);
        QVERIFY(GoldenFile::matches(renderedBytes(bytes, columns), golden(name)));
        for (const QString& line : print.rendered(columns))
            QVERIFY2(!line.startsWith(u'<') ? !line.left(3).contains(u'!') : true, qPrintable(line));
        QCOMPARE(print.of(EscPosPrint::Event::Kind::Unknown).size(), 0);
        QCOMPARE(print.codes(), QStringList{slip.number});
        QCOMPARE(print.cuts(), 1);
        QCOMPARE(print.pulses(), slip.kind == Kind::Issue ? 0 : 1);
        if (EscPosReader::zbarAvailable())
            QCOMPARE(EscPosReader::zbarRead(EscPosReader::code128Raster(
                         print.of(EscPosPrint::Event::Kind::Code).first().codeData)),
                     QStringList{slip.number});
    }

    // The head of every slip: the shop's name in double size and its address below, centred, as the
    // control row gives them; the address lines joined without a comma where the second is empty.
    void headingNamesTheShop_data()
    {
        QTest::addColumn<ShopHeading>("heading");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two address lines")
            << shop() << QStringList{"Quorvel", "12 MG ROAD, JAYANAGAR, BANGALORE", "560011"};
        QTest::newRow("no second line")
            << ShopHeading{QStringLiteral("Quorvel"), QStringLiteral("12 MG ROAD, JAYANAGAR"),
                           QStringLiteral("  ")}
            << QStringList{"Quorvel", "12 MG ROAD, JAYANAGAR"};
        QTest::newRow("a name the code page lacks letters of")
            << ShopHeading{QStringLiteral("Ka\u0301ve\u0301 \u0915\u093F"), QStringLiteral("Pune"), QString()}
            << QStringList{"Kávé ?", "Pune"};
    }
    void headingNamesTheShop()
    {
        QFETCH(ShopHeading, heading);
        QFETCH(QStringList, lines);
        const EscPosPrint print =
            EscPosReader::read(ThermalReceipt::slip(returnReceipt(), heading, printer(32), false));
        const QList<EscPosPrint::Event> printed = print.of(EscPosPrint::Event::Kind::Line);
        QVERIFY(printed.size() > lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(printed.at(i).text, lines.at(i));
            QCOMPARE(printed.at(i).align, 'C');
            QCOMPARE(printed.at(i).doubleSize, i == 0);
        }
        QCOMPARE(printed.at(int(lines.size())).text, QString());
        QVERIFY(!print.lineTexts().join(u'\n').contains(QStringLiteral("Zenthrope")));
    }

    // Each row: the printer's columns, the shop as its control row names it, and the heading's lines as
    // printed ("W " before a line in double size): a name that fits double width prints so, one longer on
    // two double-size lines broken at a blank where each part fits, otherwise at normal size broken at its
    // blanks (inside a word longer than the paper), never cut; the address of the lines that are not
    // blank, no separator beside an empty one, no line for none. Every line centred within its cells.
    void headingLaidOutToTheColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<ShopHeading>("heading");
        QTest::addColumn<QStringList>("lines");
        const auto shopAt = [](const char* name, const char* first, const char* second) {
            return ShopHeading{QString::fromUtf8(name), QString::fromUtf8(first), QString::fromUtf8(second)};
        };
        for (const int columns : {32, 42}) {
            QTest::addRow("%d: a long name, the first address line empty", columns)
                << columns << shopAt("SARASWATI VIDEO LIBRARY", "", "BANGALORE 560001")
                << QStringList{"W SARASWATI VIDEO", "W LIBRARY", "BANGALORE 560001"};
        }
        QTest::newRow("48: a long name in one double line")
            << 48 << shopAt("SARASWATI VIDEO LIBRARY", "", "BANGALORE 560001")
            << QStringList{"W SARASWATI VIDEO LIBRARY", "BANGALORE 560001"};
        for (const int columns : {32, 42, 48}) {
            QTest::addRow("%d: the second address line empty", columns)
                << columns << shopAt("Quorvel", " 12 MG ROAD ", "  ")
                << QStringList{"W Quorvel", "12 MG ROAD"};
            QTest::addRow("%d: both address lines empty", columns)
                << columns << shopAt("Quorvel", " ", "") << QStringList{"W Quorvel"};
        }
        QTest::newRow("32: a name of half the columns") << 32 << shopAt("QUORVEL VIDEO CO", "MG ROAD", "PUNE")
                                                        << QStringList{"W QUORVEL VIDEO CO", "MG ROAD, PUNE"};
        QTest::newRow("32: a name without a blank, longer than half")
            << 32 << shopAt("SARASWATIVIDEOLIBRARY", "MG ROAD", "")
            << QStringList{"SARASWATIVIDEOLIBRARY", "MG ROAD"};
        QTest::newRow("42: a name without a blank, of half the columns")
            << 42 << shopAt("SARASWATIVIDEOLIBRARY", "MG ROAD", "")
            << QStringList{"W SARASWATIVIDEOLIBRARY", "MG ROAD"};
        QTest::newRow("32: a name whose second part would not fit, longer than the paper")
            << 32 << shopAt("SRI VENKATESWARA VIDEO LIBRARY AND GAMES", "", "")
            << QStringList{"SRI VENKATESWARA VIDEO LIBRARY", "AND GAMES"};
        QTest::newRow("42: a name whose second part would not fit")
            << 42 << shopAt("SRI VENKATESWARA VIDEO LIBRARY AND GAMES", "", "")
            << QStringList{"SRI VENKATESWARA VIDEO LIBRARY AND GAMES"};
        QTest::newRow("48: the same name on two double lines")
            << 48 << shopAt("SRI VENKATESWARA VIDEO LIBRARY AND GAMES", "", "")
            << QStringList{"W SRI VENKATESWARA VIDEO", "W LIBRARY AND GAMES"};
        QTest::newRow("32: a name without a blank, longer than the paper")
            << 32 << shopAt("SARASWATIVIDEOLIBRARYANDGAMESPARLOUR", "", "JAYANAGAR")
            << QStringList{"SARASWATIVIDEOLIBRARYANDGAMESPAR", "LOUR", "JAYANAGAR"};
        QTest::newRow("48: a name longer than the paper")
            << 48 << shopAt("SRI LAKSHMI VENKATESWARA VIDEO LIBRARY AND GAMES PARLOUR", "4TH BLOCK", "")
            << QStringList{"SRI LAKSHMI VENKATESWARA VIDEO LIBRARY AND GAMES", "PARLOUR", "4TH BLOCK"};
    }
    void headingLaidOutToTheColumns()
    {
        QFETCH(int, columns);
        QFETCH(ShopHeading, heading);
        QFETCH(QStringList, lines);
        const QByteArray bytes = ThermalReceipt::slip(returnReceipt(), heading, printer(columns), false);
        const QList<EscPosPrint::Event> printed =
            EscPosReader::read(bytes).of(EscPosPrint::Event::Kind::Line);
        QStringList got;
        for (const EscPosPrint::Event& line : printed) {
            if (line.text.isEmpty() && !line.doubleSize)
                break;
            got << (line.doubleSize ? QStringLiteral("W ") : QString()) + line.text;
            QCOMPARE(line.align, 'C');
            QVERIFY2(ReportText::length(line.text) <= (line.doubleSize ? columns / 2 : columns),
                     qPrintable(line.text));
        }
        QCOMPARE(got, lines);
        QCOMPARE(printed.value(int(lines.size()) + 1).text, QStringLiteral("Receipt"));
    }

    // Titles the printer prints otherwise than they are stored (combining marks, a script the code page
    // lacks, wide characters, a sign printed as three): every item line and the total fill the paper to its
    // last column, where each amount ends, at every width and in both code pages.
    void amountsEndInTheLastColumn_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<PrinterCodePage>("page");
        for (const int columns : {32, 42, 48})
            for (const PrinterCodePage page : {PrinterCodePage::Pc437, PrinterCodePage::Pc858})
                QTest::addRow("%d columns, %s", columns, qPrintable(PrinterCodePages::name(page)))
                    << columns << page;
    }
    void amountsEndInTheLastColumn()
    {
        QFETCH(int, columns);
        QFETCH(PrinterCodePage, page);
        ReceiptPrinterSettings settings = printer(columns);
        settings.codePage = page;
        const ReceiptSlip slip = receiptOfForeignTitles();
        const EscPosPrint print = EscPosReader::read(ThermalReceipt::slip(slip, shop(), settings, false));
        QStringList amounts;
        for (const ReceiptSlip::Item& item : slip.items)
            amounts << item.code;
        int itemLines = 0;
        for (const EscPosPrint::Event& line : print.of(EscPosPrint::Event::Kind::Line)) {
            const QString code = line.text.left(7);
            const qsizetype item = amounts.indexOf(code);
            const bool total = line.text.trimmed().startsWith(QStringLiteral("Total"));
            if (item < 0 && !total)
                continue;
            const QString amount = ReportText::amount(total ? slip.total() : slip.items.at(item).amount);
            QVERIFY2(line.text.size() == columns,
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(line.text.size()).arg(line.text)));
            QVERIFY2(line.text.endsWith(u' ' + amount), qPrintable(line.text));
            itemLines += item >= 0;
        }
        QCOMPARE(itemLines, slip.items.size());
        // The stand-ins, not the bytes of another table.
        QVERIFY(print.lineTexts().filter(QStringLiteral("DH00007 ?")).size() == 1);
        QVERIFY(print.lineTexts().filter(QStringLiteral("DH00008 ????")).size() == 1);
    }

    // A receipt of nothing paid says its amount in words too.
    void receiptOfNothingSaysZero()
    {
        ReceiptSlip slip = returnReceipt();
        for (ReceiptSlip::Item& item : slip.items)
            item.amount = Money();
        const EscPosPrint print = EscPosReader::read(ThermalReceipt::slip(slip, shop(), printer(42), false));
        QVERIFY2(print.lineTexts().contains(QStringLiteral("In Words : Rupees Zero Only")),
                 qPrintable(print.lineTexts().join(u'\n')));
        slip.items.first().amount = Money::fromPaise(100);
        QVERIFY(EscPosReader::read(ThermalReceipt::slip(slip, shop(), printer(42), false))
                    .lineTexts()
                    .contains(QStringLiteral("In Words : Rupees One Only")));
    }

    // The drawer opens only where the caller asks and the printer has one; the pulse goes first. A printer
    // that does not cut feeds the slip past its tear bar.
    void drawerAndCut()
    {
        ReceiptPrinterSettings settings = printer(42, false);
        settings.drawer = EscPosWriter::DrawerPin::Pin5;
        settings.pulseMs = 60;
        EscPosPrint print = EscPosReader::read(ThermalReceipt::slip(returnReceipt(), shop(), settings, true));
        QCOMPARE(print.events.first().kind, EscPosPrint::Event::Kind::Pulse);
        QCOMPARE(print.events.first().number, 5);
        QCOMPARE(print.events.first().onMs, 60);
        QCOMPARE(print.cuts(), 0);
        QCOMPARE(print.rendered(42).last(), QStringLiteral("<feed 4>"));
        QCOMPARE(EscPosReader::read(ThermalReceipt::slip(returnReceipt(), shop(), settings, false)).pulses(),
                 0);
        settings.drawer.reset();
        QCOMPARE(EscPosReader::read(ThermalReceipt::slip(returnReceipt(), shop(), settings, true)).pulses(),
                 0);

        settings.drawer = EscPosWriter::DrawerPin::Pin2;
        print = EscPosReader::read(ThermalReceipt::drawerOnly(settings));
        QCOMPARE(print.rendered(42), QStringList{"<drawer pin 2 60 ms>"});
    }

    void testReceiptShowsTheSettings()
    {
        ReceiptPrinterSettings settings = printer(32);
        settings.font = EscPosWriter::Font::B;
        const EscPosPrint print = EscPosReader::read(ThermalReceipt::testReceipt(shop(), settings));
        QCOMPARE(print.font, 'B');
        QCOMPARE(print.pulses(), 0);
        QVERIFY(print.lineTexts().contains(QStringLiteral("Test receipt")));
        QVERIFY(print.lineTexts().contains(QStringLiteral("58 mm, 32 columns, font B, PC858")));
        QVERIFY(print.lineTexts().contains(QStringLiteral("12345678901234567890123456789012")));
        QVERIFY(print.lineTexts().contains(QStringLiteral("Café Zoë Ünal Niño £ €")));
        QCOMPARE(print.cuts(), 1);
    }

    void settingsKeptInTheSettingsFile()
    {
        const QString file = env->file(QStringLiteral("Quellbar.INI"));
        ReceiptPrinterSettings settings;
        QVERIFY(!ReceiptPrinterSettings::read(file).place.isSet());
        settings.place.kind = RawPrinterPlace::Kind::Network;
        settings.place.host = QStringLiteral("192.168.1.50");
        settings.place.port = 9101;
        settings.paperWidth = 80;
        settings.columns = 42;
        settings.font = EscPosWriter::Font::B;
        settings.codePage = PrinterCodePage::Pc858;
        settings.cut = false;
        settings.drawer = EscPosWriter::DrawerPin::Pin5;
        settings.pulseMs = 80;
        settings.whenSaved = {ReceiptPrinterSettings::WhenSaved::On, ReceiptPrinterSettings::WhenSaved::Off,
                              ReceiptPrinterSettings::WhenSaved::Ask, ReceiptPrinterSettings::WhenSaved::On};
        QVERIFY(settings.write(file));
        const ReceiptPrinterSettings read = ReceiptPrinterSettings::read(file);
        QCOMPARE(read.place.kind, RawPrinterPlace::Kind::Network);
        QCOMPARE(read.place.description(), QStringLiteral("192.168.1.50:9101"));
        QCOMPARE(read.columns, 42);
        QCOMPARE(read.font, EscPosWriter::Font::B);
        QCOMPARE(read.codePage, PrinterCodePage::Pc858);
        QCOMPARE(read.cut, false);
        QCOMPARE(read.drawer, std::optional(EscPosWriter::DrawerPin::Pin5));
        QCOMPARE(read.pulseMs, 80);
        QVERIFY(read.whenSaved == settings.whenSaved);
        // The other sections of the file stay.
        QVERIFY(ProfileFile(file).write(QStringLiteral("APATH"), QStringLiteral("DBASEPATH"),
                                        QStringLiteral("ACCESS")));
        settings.place.kind = RawPrinterPlace::Kind::Device;
        settings.place.device = QStringLiteral("/dev/usb/lp0");
        QVERIFY(settings.write(file));
        QCOMPARE(ProfileFile(file).read(QStringLiteral("APATH"), QStringLiteral("DBASEPATH")),
                 QStringLiteral("ACCESS"));
        QCOMPARE(ReceiptPrinterSettings::read(file).place.description(), QStringLiteral("/dev/usb/lp0"));
    }

    // Each row: a key and a value written by hand, and the settings read (summary()).
    void valuesOutOfTheirRangeReadAsDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("read");
        const QString defaults = "none, 80 mm, 48 columns, A, PC437, cut, no drawer, 100 ms, issue ASK";
        QTest::newRow("paper of another width") << "PAPER"
                                                << "76" << defaults;
        QTest::newRow("58 mm has 32 columns")
            << "PAPER"
            << "58"
            << "none, 58 mm, 32 columns, A, PC437, cut, no drawer, 100 ms, issue ASK";
        QTest::newRow("columns the paper lacks") << "COLUMNS"
                                                 << "32" << defaults;
        QTest::newRow("a pulse too long") << "PULSE"
                                          << "600" << defaults;
        QTest::newRow("a pulse in words") << "PULSE"
                                          << "long" << defaults;
        QTest::newRow("another pin") << "DRAWER"
                                     << "3" << defaults;
        QTest::newRow("pin 5") << "DRAWER"
                               << "5"
                               << "none, 80 mm, 48 columns, A, PC437, cut, pin 5, 100 ms, issue ASK";
        QTest::newRow("another code page") << "CODEPAGE"
                                           << "PC850" << defaults;
        QTest::newRow("not cutting")
            << "CUT"
            << "0"
            << "none, 80 mm, 48 columns, A, PC437, no cut, no drawer, 100 ms, issue ASK";
        QTest::newRow("a connection in small letters")
            << "CONNECTION"
            << "network"
            << "network, 80 mm, 48 columns, A, PC437, cut, no drawer, 100 ms, issue ASK";
        QTest::newRow("an unknown connection") << "CONNECTION"
                                               << "USB" << defaults;
        QTest::newRow("a choice after the save in small letters")
            << "ISSUESLIP"
            << "on"
            << "none, 80 mm, 48 columns, A, PC437, cut, no drawer, 100 ms, issue ON";
        QTest::newRow("an unknown choice after the save") << "ISSUESLIP"
                                                          << "YES" << defaults;
    }
    void valuesOutOfTheirRangeReadAsDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, read);
        const QString file = env->file(QStringLiteral("Quellbar.INI"));
        QVERIFY(ProfileFile(file).write(QStringLiteral("RECEIPTPRINTER"), key, value));
        QCOMPARE(summary(ReceiptPrinterSettings::read(file)), read);
    }
};

QTEST_MAIN(tst_thermalreceipt)
#include "tst_thermalreceipt.moc"
