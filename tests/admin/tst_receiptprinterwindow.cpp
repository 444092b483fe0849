// "Receipt Printer . . ." driven by keys: it shows what the settings file holds, offers only the boxes the
// connection and the drawer need and the columns the paper has, keeps what OK finds complete (and nothing
// on Cancel), refuses an incomplete place or pulse in words with the focus in its box, and prints a test
// receipt as the boxes stand on a printer of the tests' own, or says why it could not.

#include "EscPosReader.h"
#include "ScreenFixture.h"
#include "TestReceiptPrinter.h"

#include "ReceiptPrinterSettings.h"
#include "settings/RECEIPTPRINTER.h"
#include "startup/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Each test gets its own fixture from init and gives it up in cleanup, so what one test keeps in
// the settings file is not meant to reach the next. The windows are locals of the tests and are
// gone before cleanup resets the fixture. What was kept is checked by reading the settings file
// again, not by asking the window.
class tst_receiptprinterwindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    void key(QWidget* to, int k) { QTest::keyClick(to, Qt::Key(k)); }
    // The old text is selected first, so the keys replace it. With an empty text no key is sent at
    // all and the box keeps what it had.
    void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The window shown in front, as the menu opens it.
    static bool shown(RECEIPTPRINTER& w)
    {
        // The window has to be active before the tests look at where the focus is; the wait gives
        // false when it does not become active in time, and the callers' QVERIFY then ends the
        // test.
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    // A list's entry chosen by keys: Home, then Down as often as the index.
    void choose(QComboBox* list, int index)
    {
        // Home makes the count start from the first entry whatever was selected before: index 2 is
        // Home, Down, Down, and index 0 is Home alone.
        list->setFocus();
        key(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            key(list, Qt::Key_Down);
    }

private Q_SLOTS:
    void init()
    {
        // A main window is needed before any test runs, as the receipt printer window takes it as
        // its parent. When this check fails, Qt Test skips the test function.
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        QVERIFY(f->showMainWindow());
    }
    void cleanup() { f.reset(); }

    void keptByKeysAndShownAgain()
    {
        RECEIPTPRINTER w(MdiMainMenu::instance());
        QVERIFY(shown(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Receipt Printer . . ."));
        QCOMPARE(w.connectionList()->currentText(), QStringLiteral("No receipt printer"));
        QVERIFY(!w.address()->isEnabled());
        QVERIFY(!w.pulse()->isEnabled());

        // Entry 1 is the network printer: it opens the address and port and leaves the boxes of
        // the other two connections shut.
        choose(w.connectionList(), 1);
        QVERIFY(w.address()->isEnabled() && w.port()->isEnabled());
        QVERIFY(!w.device()->isEnabled() && !w.queue()->isEnabled());
        typeInto(w.address(), QStringLiteral("192.168.1.50"));
        typeInto(w.port(), QStringLiteral("9101"));
        // The paper decides what the columns list offers, so it is chosen before the columns. The
        // first paper has 32 only; the second has two entries, of which index 1 is the 42 checked
        // below.
        choose(w.paperList(), 0);
        QCOMPARE(w.columnsList()->count(), 1);
        QCOMPARE(w.columnsList()->currentText(), QStringLiteral("32"));
        choose(w.paperList(), 1);
        QCOMPARE(w.columnsList()->count(), 2);
        choose(w.columnsList(), 1);
        choose(w.fontList(), 1);
        choose(w.codePageList(), 1);
        // Space toggles the box, and the file is expected to say no cut afterwards, so this relies
        // on the box being ticked when the window opens.
        w.cutBox()->setFocus();
        key(w.cutBox(), Qt::Key_Space);
        choose(w.drawerList(), 2);
        QVERIFY(w.pulse()->isEnabled());
        typeInto(w.pulse(), QStringLiteral("80"));
        // Only Return and Issue are changed. Balance is left alone on purpose, so that the Ask
        // read back below shows an untouched list keeps its value.
        choose(w.whenList(ReceiptSlip::Kind::Return), 0);
        choose(w.whenList(ReceiptSlip::Kind::Issue), 2);
        w.cmdok()->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f->env.messageTexts(), QStringList());

        // Read afresh from the file, so these checks cover the writing and the reading as well as
        // the boxes.
        const ReceiptPrinterSettings kept = ReceiptPrinterSettings::read(settingsFilePath());
        QCOMPARE(kept.place.description(), QStringLiteral("192.168.1.50:9101"));
        QCOMPARE(kept.paperWidth, 80);
        QCOMPARE(kept.columns, 42);
        QCOMPARE(kept.font, EscPosWriter::Font::B);
        QCOMPARE(kept.codePage, PrinterCodePage::Pc858);
        QVERIFY(!kept.cut);
        QCOMPARE(kept.drawer, std::optional(EscPosWriter::DrawerPin::Pin5));
        QCOMPARE(kept.pulseMs, 80);
        QCOMPARE(kept.when(ReceiptSlip::Kind::Return), ReceiptPrinterSettings::WhenSaved::On);
        QCOMPARE(kept.when(ReceiptSlip::Kind::Balance), ReceiptPrinterSettings::WhenSaved::Ask);
        QCOMPARE(kept.when(ReceiptSlip::Kind::Issue), ReceiptPrinterSettings::WhenSaved::Off);

        // Never shown: the boxes are filled from the settings file by the time the constructor
        // returns.
        RECEIPTPRINTER again(MdiMainMenu::instance());
        QCOMPARE(again.connectionList()->currentText(), QStringLiteral("Network printer"));
        QCOMPARE(again.address()->text(), QStringLiteral("192.168.1.50"));
        QCOMPARE(again.columnsList()->currentText(), QStringLiteral("42"));
        QCOMPARE(again.drawerList()->currentText(), QStringLiteral("Pin 5"));
        QCOMPARE(again.whenList(ReceiptSlip::Kind::Issue)->currentText(), QStringLiteral("Don't print"));
        // A change that would remove the printer if it were kept; after Cancel the file must still
        // have the place stored by the first window.
        choose(again.connectionList(), 0);
        again.cmdcancel()->click();
        QVERIFY(ReceiptPrinterSettings::read(settingsFilePath()).place.isSet());
    }

    // Each row: the connection chosen, what is typed into its box, the words and the box that gets the focus.
    void incompleteRefused_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("box");
        QTest::newRow("no address") << 1 << ""
                                    << "Enter the printer's address and its port (1 to 65535)."
                                    << "txtAddress";
        QTest::newRow("a relative device") << 2 << "usb/lp0"
                                           << "Enter the printer's device file, such as /dev/usb/lp0."
                                           << "txtDevice";
        // The leading dash is the point of this row: such a name could pass for an option on a
        // command line.
        QTest::newRow("a queue read as an option") << 3 << "-oraw"
                                                   << "Enter the name of the printer's CUPS queue."
                                                   << "txtQueue";
        QTest::newRow("a queue with a blank") << 3 << "my printer"
                                              << "Enter the name of the printer's CUPS queue."
                                              << "txtQueue";
    }
    void incompleteRefused()
    {
        QFETCH(int, connection);
        QFETCH(QString, typed);
        QFETCH(QString, words);
        QFETCH(QString, box);
        RECEIPTPRINTER w(MdiMainMenu::instance());
        QVERIFY(shown(w));
        choose(w.connectionList(), connection);
        // Indexed by the connection's entry in the list. Entry 0, no printer, has no box, so a row
        // may use only 1 to 3.
        QLineEdit* boxes[] = {nullptr, w.address(), w.device(), w.queue()};
        typeInto(boxes[connection], typed);
        w.cmdok()->click();
        QCOMPARE(f->env.messageTexts(), QStringList{words});
        // Checked on its own because the next line reads through the pointer.
        QVERIFY(w.focusWidget());
        QCOMPARE(w.focusWidget()->objectName(), box);
        // Rejected is also a dialog's result before it is closed, so this shows that OK did not
        // accept the window.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!ReceiptPrinterSettings::read(settingsFilePath()).place.isSet());
    }

    void pulseOutOfItsRangeRefused()
    {
        RECEIPTPRINTER w(MdiMainMenu::instance());
        QVERIFY(shown(w));
        choose(w.drawerList(), 1);
        // One value on either side of the range: 1 is just under the 2 and 600 is over the 510.
        // The messages are cleared on each pass so that the list holds that pass's refusal alone.
        for (const QString& pulse : {QStringLiteral("1"), QStringLiteral("600")}) {
            f->env.clearMessages();
            typeInto(w.pulse(), pulse);
            w.cmdok()->click();
            QCOMPARE(f->env.messageTexts(), QStringList{"The drawer's pulse is 2 to 510 milliseconds."});
            QCOMPARE(w.focusWidget(), w.pulse());
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        typeInto(w.pulse(), QStringLiteral("6000"));
        QCOMPARE(w.pulse()->text(), QStringLiteral("600")); // at most three digits
    }

    // The test receipt goes out as the boxes stand, without keeping them; where the printer does not
    // answer, or no printer is chosen, the clerk is told.
    void testReceipt()
    {
        // Declared before the window and kept to the end of the test, as the window connects to it
        // and its jobs are read afterwards.
        const std::unique_ptr<TestReceiptPrinter> printer = TestReceiptPrinter::network();
        QVERIFY(printer);
        RECEIPTPRINTER w(MdiMainMenu::instance());
        QVERIFY(shown(w));
        // Nothing is chosen yet, so the test print is refused and the focus goes to the list that
        // has to be set first.
        w.cmdTest()->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"Choose where the receipt printer is."});
        QCOMPARE(w.focusWidget(), w.connectionList());

        f->env.clearMessages();
        choose(w.connectionList(), 1);
        typeInto(w.address(), QStringLiteral("127.0.0.1"));
        typeInto(w.port(), QString::number(printer->place().port));
        choose(w.paperList(), 0);
        w.cmdTest()->click();
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(printer->jobs().size(), 1);
        const EscPosPrint print = EscPosReader::read(printer->jobs().first());
        QVERIFY(print.lineTexts().contains(QStringLiteral("Test receipt")));
        // A ruler of 32 digits, 1 to 0 three times and then 12: it shows that the print took the
        // 32 columns of the paper chosen in the window, which has not been stored.
        QVERIFY(print.lineTexts().contains(QStringLiteral("12345678901234567890123456789012")));
        QVERIFY(!ReceiptPrinterSettings::read(settingsFilePath()).place.isSet());

        const RawPrinterPlace off = TestReceiptPrinter::offPlace();
        typeInto(w.port(), QString::number(off.port));
        w.cmdTest()->click();
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral(
                                 "The test receipt could not be printed: the printer at %1 does not answer.")
                                 .arg(off.description())});
    }
};

QTEST_MAIN(tst_receiptprinterwindow)
#include "tst_receiptprinterwindow.moc"
