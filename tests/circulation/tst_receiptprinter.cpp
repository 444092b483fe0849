// The receipt printer at the counter, driven through the return, balance, advance and issue windows by
// keys on both backends, with a printer of the tests' own on a loopback port: each new receipt printed
// once its save is stored, laid out from the receipt as "Recpt.prn" reads it (held to the golden files at
// 32, 42 and 48 columns); the cash drawer opened once on a receipt that took cash, never on a reprint, a
// refused save or a receipt of nothing paid (a table); the receipt's code read back by zbarimg and scanned
// into the Return and balance windows calls the receipt up and offers it again; the heading names the shop
// as its control row does; the slip goes out off the windows' thread, so the keys typed after a save are
// acted on at once whatever the printer does; a printer switched off, slow, silent or out of paper told in
// a notice once its answer is known (a slip handed over but not confirmed, as to a printer that never
// answers the status request, apart from one the printer never took, where a receipt that took cash adds
// that the drawer did not open), the save stored once.

#include "ConfirmUserStub.h"
#include "EscPosReader.h"
#include "GoldenFile.h"
#include "ScannerKeys.h"
#include "ScreenFixture.h"
#include "TestReceiptPrinter.h"

#include "ISSUE.h"
#include "IssueScreens.h"
#include "MemberEdit.h"
#include "PaymentScreens.h"
#include "RETURN1.h"
#include "ReceiptPrinterJob.h"
#include "ReceiptPrinterSettings.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "advance/CUSTADV.h"
#include "balance/COLLECTBAL.h"
#include "startup/SettingsFile.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <memory>

namespace
{

using When = ReceiptPrinterSettings::WhenSaved;
using Mode = TestReceiptPrinter::Mode;

// What a row of the drawer's table does at the counter.
enum class Action {
    ReturnPaid,        // a return receipt of 50, 20 and 0 paid
    ReturnNothingPaid, // a return receipt of nothing paid
    ReturnRefused,     // F6 with no disc ticked: "No CD is marked as returned"
    ReturnCalledUp,    // a saved return receipt called up with F5
    ReturnChanged,     // a saved return receipt called up with F5 (not printed again) and saved changed
    BalancePaid,       // a balance receipt of 30
    AdvancePaid,       // an advance of 300
    AdvanceCalledUp,   // a saved advance called up with F5
    IssueSaved,        // an issue document of one disc
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(When)

class tst_receiptprinter : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    std::unique_ptr<TestReceiptPrinter> printer;
    QDate today;

    // Counters at 41. DEV (0005) has DK3, DK4 and DK5 out since three days at 10 a day; RAVI (0002) owes
    // 80 on DK9 from receipt 00001; ASHA (0001) may borrow DVDs, DK8 is on the shelf at 10 a day. The
    // windows' dates are the server's.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        today =
            SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow())).date();
        f->env.setNow(QDateTime(today, QTime(10, 30)));
        f->exec(
            QStringLiteral("UPDATE CONTROL SET FRECNO = '41', FDOCNO = '41', FUNIVNAME = 'Quorvel Video', "
                           "FUNIVADD1 = '12 MG ROAD', FUNIVADD2 = 'BANGALORE'"));
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA'), "
                               "('0002', 'RAVI'), ('0005', 'DEV')"));
        f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')"));
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')"));
        f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10)"));
        f->exec(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('E1', 'Ravi')"));
        f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0001')"));
        const QStringList titles = {"SHOLAY", "THE GOOD, THE BAD AND THE UGLY", "LAGAAN", "GUIDE",
                                    "MOTHER INDIA"};
        const QStringList codes = {"DK3", "DK4", "DK5", "DK8", "DK9"};
        for (qsizetype i = 0; i < codes.size(); ++i)
            f->exec(
                QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
                               "VALUES ('D', ?, ?, 'EN', ?)"),
                {codes.at(i), titles.at(i), i < 3 ? QVariant(QStringLiteral("0005")) : QVariant()});
        for (const char* code : {"DK3", "DK4", "DK5"})
            f->exec(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FRENT, FEMPCODE) VALUES ('00008', '0005', 'D', ?, ?, 10, 'D')"),
                    {QString::fromLatin1(code), QDateTime(today.addDays(-3), QTime(18, 0))});
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                           "FFINE) VALUES ('00009', '0002', 'D', 'DK9', ?, ?, 80)"),
            {SqlValue::date(today.addDays(-9)), SqlValue::date(today.addDays(-1))});
        f->exec(QStringLiteral(
                    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                    "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                    "('00001', ?, '00009', '0002', 'D', 'DK9', 80, 80, 0, 0, 80, 'D', 'CLERK')"),
                {SqlValue::date(today.addDays(-1))});
        confirm = std::make_unique<ConfirmUserStub>();
        MemberEdit::setHandler([] {});
        if (!f->showMainWindow())
            return false;
        registerReturnScreens();
        registerPaymentScreens();
        registerIssueScreens();
        printer = TestReceiptPrinter::network();
        return printer != nullptr;
    }

    void setPrinter(const RawPrinterPlace& place, int columns = 42, When when = When::On)
    {
        ReceiptPrinterSettings settings;
        settings.place = place;
        settings.paperWidth = columns == 32 ? 58 : 80;
        settings.columns = columns;
        settings.codePage = PrinterCodePage::Pc858;
        settings.drawer = EscPosWriter::DrawerPin::Pin2;
        settings.whenSaved.fill(when);
        QVERIFY(settings.write(settingsFilePath()));
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(k, modifiers); }
    void type(const QString& text) { f->type(text); }
    template <class Window> Window* front() const
    {
        QMdiSubWindow* window = MdiMainMenu::instance()->mdiArea()->activeSubWindow();
        return window ? qobject_cast<Window*>(window->widget()) : nullptr;
    }

    // The return window: DEV's three discs ticked with these amounts paid, F6 confirmed.
    RETURN1* saveReturn(const QStringList& paid)
    {
        RETURN1* w = f->open<RETURN1>(QStringLiteral("N22"));
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("0005"));
        key(Qt::Key_Return);
        for (const QString& amount : paid) {
            if (!amount.isEmpty()) {
                key(Qt::Key_Space);
                key(Qt::Key_Tab);
                type(amount);
                for (int col = RETURN1::PaidColumn; col < RETURN1::DeleteMarkColumn; ++col)
                    key(Qt::Key_Tab);
            }
        }
        confirm->confirmAs(QStringLiteral("ADMIN"));
        key(Qt::Key_F6);
        return w;
    }
    void saveBalance()
    {
        key(Qt::Key_B, Qt::ControlModifier);
        key(Qt::Key_F4);
        type(QStringLiteral("0002"));
        key(Qt::Key_Return);
        type(QStringLiteral("30"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        confirm->confirmAs(QStringLiteral("ADMIN"));
        key(Qt::Key_F6);
    }
    void saveAdvance()
    {
        key(Qt::Key_D, Qt::ControlModifier);
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        key(Qt::Key_Return);
        type(QStringLiteral("300"));
        confirm->confirmAs(QStringLiteral("ADMIN"));
        key(Qt::Key_F6);
    }
    void saveIssue()
    {
        f->open<ISSUE>(QStringLiteral("N21"));
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        key(Qt::Key_Return);
        type(QStringLiteral("E1"));
        key(Qt::Key_Return);
        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        type(QStringLiteral("DK8"));
        for (int col = 2; col < 7; ++col)
            key(Qt::Key_Tab);
        confirm->confirmAs(QStringLiteral("ADMIN"));
        key(Qt::Key_F6);
    }
    // F5, the number and Enter in the front window's number box.
    void callUp(const QString& number)
    {
        key(Qt::Key_F5);
        type(number);
        key(Qt::Key_Return);
    }

    // Every job sent so far has had its answer (and its outcome told).
    static bool answered()
    {
        return QTest::qWaitFor([] { return ReceiptPrinterJob::unanswered() == 0; }, 8000);
    }

    EscPosPrint job(int index) const { return EscPosReader::read(printer->jobs().value(index)); }
    int count(const QString& sql) { return f->scalar(sql).toInt(); }

private Q_SLOTS:
    void cleanup()
    {
        printer.reset();
        confirm.reset();
        f.reset();
        MemberEdit::setHandler({});
    }

    // The return receipt as it comes out of the printer at each width, on both backends.
    void returnReceiptAtItsColumns_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("columns");
        for (const Backend backend : TestDatabase::availableBackends())
            for (const int columns : {32, 42, 48})
                QTest::addRow("%s, %d columns", TestDatabase::backendName(backend), columns)
                    << backend << columns;
    }
    void returnReceiptAtItsColumns()
    {
        QFETCH(Backend, backend);
        QFETCH(int, columns);
        QVERIFY(start(backend));
        setPrinter(printer->place(), columns);
        saveReturn({QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0")});
        QVERIFY(answered());
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->env.notices(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00042'")), 3);
        QCOMPARE(printer->jobs().size(), 1);
        const EscPosPrint print = job(0);
        const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
        const QByteArray rendered =
            print.rendered(columns).join(u'\n').replace(date, QStringLiteral("DD/MM/YYYY")).toUtf8() + '\n';
        QVERIFY(GoldenFile::matches(
            rendered, QStringLiteral(KZ_TEST_DATA_DIR "/receipt_return_%1.golden").arg(columns)));
        QCOMPARE(print.pulses(), 1);
        QCOMPARE(print.codes(), QStringList{"00042"});
        if (EscPosReader::zbarAvailable())
            QCOMPARE(EscPosReader::zbarRead(EscPosReader::code128Raster(
                         print.of(EscPosPrint::Event::Kind::Code).first().codeData)),
                     QStringList{"00042"});
    }

    // Each row: what is done at the counter, how the settings print that kind after its save, the answer to
    // "Print the receipt?" where it is asked, and what the printer gets: slips printed, drawer pulses, and
    // the questions asked.
    void drawerOncePerCashReceipt_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<When>("when");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("slips");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<int>("questions");
        QTest::newRow("return paid, printed") << Action::ReturnPaid << When::On << true << 1 << 1 << 0;
        QTest::newRow("return of nothing paid")
            << Action::ReturnNothingPaid << When::On << true << 1 << 0 << 0;
        QTest::newRow("return paid, asked: yes") << Action::ReturnPaid << When::Ask << true << 1 << 1 << 1;
        QTest::newRow("return paid, asked: no") << Action::ReturnPaid << When::Ask << false << 0 << 1 << 1;
        QTest::newRow("return paid, not printed") << Action::ReturnPaid << When::Off << true << 0 << 1 << 0;
        QTest::newRow("return of nothing paid, not printed")
            << Action::ReturnNothingPaid << When::Off << true << 0 << 0 << 0;
        QTest::newRow("return refused") << Action::ReturnRefused << When::On << true << 0 << 0 << 0;
        QTest::newRow("return called up, printed again")
            << Action::ReturnCalledUp << When::On << true << 1 << 0 << 1;
        QTest::newRow("return called up, not printed")
            << Action::ReturnCalledUp << When::On << false << 0 << 0 << 1;
        QTest::newRow("return changed") << Action::ReturnChanged << When::On << false << 0 << 0 << 1;
        QTest::newRow("balance paid") << Action::BalancePaid << When::On << true << 1 << 1 << 0;
        QTest::newRow("advance") << Action::AdvancePaid << When::On << true << 1 << 1 << 0;
        QTest::newRow("advance called up, printed again")
            << Action::AdvanceCalledUp << When::On << true << 1 << 0 << 1;
        QTest::newRow("issue") << Action::IssueSaved << When::On << true << 1 << 0 << 0;
        QTest::newRow("issue, asked: yes") << Action::IssueSaved << When::Ask << true << 1 << 0 << 1;
        QTest::newRow("issue, not printed") << Action::IssueSaved << When::Off << true << 0 << 0 << 0;
    }
    void drawerOncePerCashReceipt()
    {
        QFETCH(Action, action);
        QFETCH(When, when);
        QFETCH(bool, yes);
        QFETCH(int, slips);
        QFETCH(int, pulses);
        QFETCH(int, questions);
        QVERIFY(start(Backend::Sqlite));
        setPrinter(printer->place(), 42, When::On);
        // The saved receipts a call-up finds are made with the printer set to print them.
        if (action == Action::ReturnCalledUp || action == Action::ReturnChanged)
            saveReturn({QStringLiteral("50"), QString(), QString()});
        if (action == Action::AdvanceCalledUp)
            saveAdvance();
        QVERIFY(answered());
        printer->clear();
        f->env.clearMessages();
        setPrinter(printer->place(), 42, when);
        f->env.answer(yes ? Messages::Answer::Yes : Messages::Answer::No);

        switch (action) {
        case Action::ReturnPaid:
            saveReturn({QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0")});
            break;
        case Action::ReturnNothingPaid:
            saveReturn({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
            break;
        case Action::ReturnRefused:
            saveReturn({});
            QCOMPARE(f->env.messageTexts().value(0), QStringLiteral("No CD is marked as returned"));
            break;
        case Action::ReturnCalledUp:
            callUp(QStringLiteral("00042"));
            QCOMPARE(front<RETURN1>()->text(2)->text(), QStringLiteral("00042"));
            break;
        case Action::ReturnChanged: {
            callUp(QStringLiteral("00042"));
            RETURN1* w = front<RETURN1>();
            for (int box = 0; box < 3; ++box)
                key(Qt::Key_Return); // date, movie id, member: into the grid
            QVERIFY(w->grid()->owns(QApplication::focusWidget()));
            w->grid()->activateCell(RETURN1::PaidColumn, 1);
            key(Qt::Key_Backspace);
            key(Qt::Key_Backspace);
            type(QStringLiteral("40"));
            key(Qt::Key_Tab);
            confirm->confirmAs(QStringLiteral("ADMIN"));
            key(Qt::Key_F6);
            QCOMPARE(f->scalar(QStringLiteral("SELECT FPAID FROM RECDETL WHERE FRECNO = '00042' AND "
                                              "FMEDIACODE = 'DK3'"))
                         .toInt(),
                     40);
            break;
        }
        case Action::BalancePaid:
            saveBalance();
            break;
        case Action::AdvancePaid:
            saveAdvance();
            break;
        case Action::AdvanceCalledUp:
            front<CUSTADV>()->text(0)->setFocus();
            key(Qt::Key_F5);
            front<CUSTADV>()->text(0)->setFocus();
            type(QStringLiteral("00042"));
            key(Qt::Key_Return);
            break;
        case Action::IssueSaved:
            saveIssue();
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOCNO = '00042'")), 1);
            break;
        }

        QVERIFY(answered());
        int printed = 0;
        int opened = 0;
        for (const QByteArray& bytes : printer->jobs()) {
            const EscPosPrint print = EscPosReader::read(bytes);
            printed += print.codes().size();
            opened += print.pulses();
        }
        QCOMPARE(printed, slips);
        QCOMPARE(opened, pulses);
        const QStringList asked =
            f->env.messageTexts().filter(QRegularExpression(QStringLiteral("^Print the")));
        QCOMPARE(asked.size(), questions);
        QVERIFY(f->env.messageTexts().filter(QStringLiteral("could not")).isEmpty());
        QCOMPARE(f->env.notices(), QStringList());
    }

    // Each kind's slip holds what its window stored: the balance receipt its item and 30 paid, the advance
    // its amount, the issue slip its disc, the rent per day and the day it is due back; on both backends.
    void eachKindsSlip_data() { TestDatabase::addBackendRows(); }
    void eachKindsSlip()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        setPrinter(printer->place(), 48);
        saveBalance();
        saveAdvance();
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00043"});
        saveIssue();
        QVERIFY(answered());
        QCOMPARE(printer->jobs().size(), 3);
        const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));

        QStringList lines = job(0).lineTexts();
        QVERIFY(lines.contains(QStringLiteral("Rec. No.: 00042") + QString(48 - 15 - 16, u' ') +
                               "Date: " + date));
        QVERIFY(lines.contains(QStringLiteral("Name    : RAVI [0002]")));
        QVERIFY(lines.contains(QStringLiteral("DK9     MOTHER INDIA                          30")));
        QVERIFY(lines.contains(QStringLiteral("In Words : Rupees Thirty Only")));
        QCOMPARE(job(0).codes(), QStringList{"00042"});

        lines = job(1).lineTexts();
        QVERIFY(lines.contains(QStringLiteral("        Advance                              300")));
        QVERIFY(lines.contains(QStringLiteral("Name    : ASHA [0001]")));
        QCOMPARE(job(1).codes(), QStringList{"00043"});

        lines = job(2).lineTexts();
        QVERIFY(lines.contains(QStringLiteral("Issue Slip")));
        QVERIFY(lines.contains(QStringLiteral("Doc. No.: 00042") + QString(48 - 15 - 16, u' ') +
                               "Date: " + date));
        QVERIFY(lines.contains(QStringLiteral("DK8     GUIDE                                 10")));
        QVERIFY(lines.contains(QStringLiteral("Due back: ") +
                               today.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(job(2).codes(), QStringList{"00042"});
    }

    // The receipt's code as the printer prints it, read by zbarimg and scanned into the number box of the
    // Return window (and a balance receipt's into the balance window) after F5: the receipt is called up
    // and, the clerk saying yes, printed again with the drawer shut.
    void scannedCodeCallsTheReceiptUp_data() { TestDatabase::addBackendRows(); }
    void scannedCodeCallsTheReceiptUp()
    {
        QFETCH(Backend, backend);
        if (!EscPosReader::zbarAvailable())
            QSKIP("zbarimg is not installed (scripts/setup installs zbar-tools)");
        QVERIFY(start(backend));
        setPrinter(printer->place(), 32);
        RETURN1* w = saveReturn({QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0")});
        saveBalance();
        QVERIFY(answered());
        QCOMPARE(printer->jobs().size(), 2);
        const auto readBack = [this](int index) {
            return EscPosReader::zbarRead(EscPosReader::code128Raster(
                                              job(index).of(EscPosPrint::Event::Kind::Code).first().codeData))
                .value(0);
        };
        const QString returnCode = readBack(0);
        const QString balanceCode = readBack(1);
        QCOMPARE(returnCode, QStringLiteral("00042"));
        QCOMPARE(balanceCode, QStringLiteral("00043"));

        COLLECTBAL* balance = front<COLLECTBAL>();
        f->env.clearMessages();
        key(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), balance->text(2));
        ScannerKeys::scan(balanceCode);
        QCOMPARE(balance->text(2)->text(), balanceCode);
        QCOMPARE(balance->text(0)->text(), QStringLiteral("0002"));
        QCOMPARE(balance->grid()->text(3, 1), QStringLiteral("DK9"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Print the receipt?"});
        QVERIFY(printer->waitForJobs(3));
        key(Qt::Key_F11);

        MdiMainMenu::instance()->mdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        f->env.clearMessages();
        key(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        ScannerKeys::scan(returnCode);
        QCOMPARE(w->text(2)->text(), returnCode);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0005"));
        QCOMPARE(w->grid()->dataRowCount(), 3);
        QCOMPARE(f->env.messageTexts(), QStringList{"Print the receipt?"});
        QVERIFY(printer->waitForJobs(4));
        QCOMPARE(job(3).codes(), QStringList{"00042"});
        QCOMPARE(job(3).pulses(), 0);
        QCOMPARE(job(3).lineTexts(), job(0).lineTexts());
    }

    // A printer of the tests' own that does not print as it should: its kind and place.
    std::unique_ptr<TestReceiptPrinter> badPrinter(const QString& kind, RawPrinterPlace& place)
    {
        std::unique_ptr<TestReceiptPrinter> own;
        place = TestReceiptPrinter::offPlace();
        const QHash<QString, Mode> modes = {{"slow", Mode::Slow},
                                            {"silent", Mode::Silent},
                                            {"mute", Mode::Mute},
                                            {"paper out", Mode::PaperOut}};
        if (modes.contains(kind)) {
            own = TestReceiptPrinter::network(modes.value(kind));
            place = own->place();
        } else if (kind.startsWith(QLatin1String("serial "))) {
            own = TestReceiptPrinter::serial(modes.value(kind.mid(7)));
            place = own->place();
        } else if (kind == QLatin1String("no device")) {
            place.kind = RawPrinterPlace::Kind::Device;
            place.device = f->env.file(QStringLiteral("lp0"));
        }
        return own;
    }

    static QString notTaken(const QString& why, bool cash = true)
    {
        return QStringLiteral("The receipt could not be printed: ") + why +
               QStringLiteral(". The receipt 00042 is saved; print it again with F5.") +
               (cash ? QStringLiteral(" The cash drawer did not open.") : QString());
    }
    static QString notConfirmed()
    {
        return QStringLiteral(
            "The receipt 00042 went to the printer at %1, but the printer did not confirm "
            "that it printed it. The receipt is saved; if it did not come out, you can print "
            "it again with F5.");
    }

    // Each row: the printer, whether the return receipt takes cash, the words of the notice that tells what
    // became of the receipt, and whether the slip reaches the printer whole: one the printer took nothing
    // of, told as not printed (with the drawer shut where it took cash); one handed over that the printer
    // did not confirm, told so, the reprint left to the clerk. The save returns at once, the words come once
    // the printer's answer is known (within the deadline) and as a notice, no box; the save stands once,
    // and the window is ready for the next receipt.
    void printerThatDoesNotPrint_data()
    {
        QTest::addColumn<QString>("printerKind");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("arrives");
        const QString noAnswer = QStringLiteral("the printer at %1 does not answer");
        const QString paperOut = QStringLiteral("the printer at %1 is out of paper");
        QTest::newRow("switched off") << "off" << true << notTaken(noAnswer) << false;
        QTest::newRow("switched off, nothing paid") << "off" << false << notTaken(noAnswer, false) << false;
        QTest::newRow("a byte a second") << "slow" << true << notConfirmed() << false;
        QTest::newRow("taking nothing") << "silent" << true << notConfirmed() << false;
        QTest::newRow("never answering the status") << "mute" << true << notConfirmed() << true;
        QTest::newRow("out of paper") << "paper out" << true << notTaken(paperOut) << false;
        QTest::newRow("on a serial port, out of paper")
            << "serial paper out" << true << notTaken(paperOut) << false;
        QTest::newRow("on a serial port, a byte a second")
            << "serial slow" << true << notConfirmed() << false;
        QTest::newRow("on a serial port, never answering the status")
            << "serial mute" << true << notConfirmed() << true;
        QTest::newRow("a device that is not there")
            << "no device" << true << notTaken("the printer at %1 cannot be used (No such file or directory)")
            << false;
    }
    void printerThatDoesNotPrint()
    {
        QFETCH(QString, printerKind);
        QFETCH(bool, cash);
        QFETCH(QString, words);
        QFETCH(bool, arrives);
        QVERIFY(start(Backend::Sqlite));
        RawPrinterPlace place;
        const std::unique_ptr<TestReceiptPrinter> own = badPrinter(printerKind, place);
        setPrinter(place, 42);
        QElapsedTimer took;
        took.start();
        RETURN1* w = cash ? saveReturn({QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0")})
                          : saveReturn({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(answered());
        QVERIFY2(took.elapsed() < 3000 + 2000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(f->env.notices(), QStringList{words.arg(place.description())});
        QCOMPARE(f->env.messageTexts(), QStringList());
        const QByteArray cut = QByteArrayLiteral("\x1dV\x42\x00");
        if (arrives) {
            // The slip after the status request, whole, its drawer's pulse first, and nothing after it.
            const QByteArray request("\x10\x04\x04", 3);
            QTRY_VERIFY_WITH_TIMEOUT(own->received().endsWith(cut), 2000);
            QVERIFY(own->received().startsWith(request + QByteArrayLiteral("\x1b@")));
            QCOMPARE(own->received().count(request), 1);
            const EscPosPrint print = EscPosReader::read(own->jobs().value(0));
            QCOMPARE(print.codes(), QStringList{"00042"});
            QCOMPARE(print.events.first().kind, EscPosPrint::Event::Kind::Pulse);
            QCOMPARE(print.cuts(), 1);
        } else if (own) {
            QVERIFY(!own->received().contains(cut));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00042'")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 4);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString(), QStringLiteral("42"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        // The next receipt goes on at once.
        f->env.clearNotices();
        setPrinter(printer->place(), 42);
        saveAdvance();
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00043"});
        QVERIFY(printer->waitForJobs(1));
        QVERIFY(answered());
        QCOMPARE(f->env.notices(), QStringList());
    }

    // Keys typed straight after a save while the receipt goes to a printer that reads a byte a second,
    // takes the connection and reads nothing, or never answers the status question: Ctrl+R, a new return
    // and the member's code are acted on within a second, long before the printer's outcome is known; the
    // outcome then comes as a notice (a box would take the next key), the balance receipt stored once; on
    // both backends.
    void keysGoOnWhileTheReceiptGoesOut_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("printerKind");
        QTest::addColumn<QString>("words");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const char* name = TestDatabase::backendName(backend);
            QTest::addRow("%s, a byte a second", name) << backend << "slow" << notConfirmed();
            QTest::addRow("%s, reading nothing", name) << backend << "silent" << notConfirmed();
            QTest::addRow("%s, never answering the status", name) << backend << "mute" << notConfirmed();
        }
    }
    void keysGoOnWhileTheReceiptGoesOut()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, printerKind);
        QFETCH(QString, words);
        QVERIFY(start(backend));
        RawPrinterPlace place;
        const std::unique_ptr<TestReceiptPrinter> own = badPrinter(printerKind, place);
        setPrinter(place, 42);
        QElapsedTimer took;
        took.start();
        saveBalance();
        key(Qt::Key_R, Qt::ControlModifier);
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("0005"));
        key(Qt::Key_Return);
        RETURN1* w = front<RETURN1>();
        QVERIFY(w);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0005"));
        QCOMPARE(w->grid()->dataRowCount(), 3);
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(f->env.notices(), QStringList());
        QVERIFY(answered());
        QCOMPARE(f->env.notices(), QStringList{words.arg(place.description())});
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00042'")), 1);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString(), QStringLiteral("42"));
        QCOMPARE(front<RETURN1>(), w);
    }

    // Without a receipt printer nothing is asked or printed, and a call-up asks nothing.
    void noReceiptPrinterNoQuestion()
    {
        QVERIFY(start(Backend::Sqlite));
        saveReturn({QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0")});
        callUp(QStringLiteral("00042"));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(printer->received(), QByteArray());
    }
};

QTEST_MAIN(tst_receiptprinter)
#include "tst_receiptprinter.moc"
