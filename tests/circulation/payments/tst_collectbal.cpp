// The balance window driven from the keyboard on an offscreen window, on both backends: the ledger rows,
// the counter, the blacklist mark, the recorded messages and the previewed files.

#include "ConfirmUserStub.h"
#include "DatabaseOutage.h"
#include "FarServer.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"

#include "BalanceCollection.h"
#include "Clock.h"
#include "DateBox.h"
#include "PaymentScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "balance/COLLECTBAL.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// Drives the balance window with keys and clicks on a seeded database and checks the ledger rows,
// the receipt counter, the blacklist mark, the messages and the previews. A test calls start or
// startOn first, since these build the fixture, the stubs and the window that the other helpers
// reach through shared members. It then loads a member with addFor or a saved receipt with callUp,
// types amounts, sets the answer of the user check ahead of F6, and compares ledger rows as joined
// strings. The seeded counter stands at 41, so the first receipt a test saves is 00042. cleanup
// drops the window pointer and the stubs before the fixture they were built on.
class tst_collectbal : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Holds the answer to the user check that F6 brings up, so confirmAs or cancel must be called
    // before the key is pressed. The name given here is the one the saved rows carry in FUSERNAME.
    std::unique_ptr<ConfirmUserStub> confirm;
    std::unique_ptr<PreviewRecorder> previews;
    // A QPointer turns null by itself when the window is destroyed, so it can't be left pointing
    // at a window that is gone.
    QPointer<COLLECTBAL> w;

    // Counter 41. 0001 ASHA owes 60 on D0001 (charged 100, 40 paid), 0.30 on D0002 (30.30, 30 paid) and 20
    // on D0003, a disc since deleted; 0002 RAVI, blacklisted, returned three discs on receipt 00003 and paid
    // 50, 0 (10 allowed) and 20 on them with balance receipt 00050, so he owes 30 and 140; 0003 is
    // suspended; 0004 owes nothing; 0005 has advances only.
    // The workstation's clock shows the server's date.
    bool start(Backend backend) { return startOn(std::make_unique<ScreenFixture>(backend)); }
    // Takes a ready-made fixture so that a test can bring its own database, such as the far server
    // or the one with an outage. When opening is given it receives the step that opens the window
    // and has to run it itself; the round trip test uses this to count that step. The result is
    // false if no COLLECTBAL ends up as the active window, so callers wrap the call in QVERIFY.
    bool startOn(std::unique_ptr<ScreenFixture> fixture,
                 const std::function<void(const std::function<void()>&)>& opening = {})
    {
        f = std::move(fixture);
        confirm = std::make_unique<ConfirmUserStub>();
        previews = std::make_unique<PreviewRecorder>();
        // The date comes from the database, through the expression of its own dialect, because a
        // server may already be on another day than the machine running the test.
        const QDateTime serverNow =
            SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT %1").arg(f->db().dialect().serverNow())));
        // With the clock on the server's date a new receipt passes the date check at the save; the
        // "date" scenario of refusalsWriteNothing shows the refusal when the two differ.
        Clock::setFixed(QDateTime(serverNow.date(), QTime(10, 0)));
        // The counter is stored without leading zeros while receipt numbers are padded to five
        // digits: 41 here gives receipt 00042 and leaves 42. This is an UPDATE, so the row of
        // CONTROL must already be there.
        f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
        // FSUSPEND 'T' makes a code refused as invalid, while FDELETED 'B' is the blacklist mark:
        // such a member is still accepted and his box shows ticked.
        f->exec(QStringLiteral(
            "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND, FDELETED) VALUES "
            "('0001', 'ASHA', NULL, NULL), ('0002', 'RAVI', NULL, 'B'), ('0003', 'SUSPENDED', 'T', NULL), "
            "('0004', 'PAID UP', NULL, NULL), ('0005', 'ADVANCE', NULL, NULL)"));
        f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('H', 'HINDI')"));
        // M009 is left out on purpose, so the item on D0003 loads with its code and an empty
        // title. The blanks around AMITABH check that the grid shows the name trimmed.
        f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR, FLANGCODE) "
                               "VALUES ('V', 'M001', 'SHOLAY', ' AMITABH ', 'H'), "
                               "('D', 'M003', 'LAGAAN', 'AAMIR', 'H'), ('V', 'M004', 'DEEWAR', NULL, 'H'), "
                               "('V', 'M005', 'DON', NULL, 'H')"));
        // FENTMODE tells the kinds of row apart: D for a return, B for a balance receipt, A for an
        // advance. The B rows of 00050 carry the items of 00003 on: 80 less 50 paid leaves 30, 150
        // less 10 allowed leaves 140, and 20 less 20 leaves 0. The D rows keep their first
        // balances, so what 0002 owes now has to come from the later rows. There are eleven rows
        // with one date mark in each, hence eleven bound dates.
        f->exec(QStringLiteral(
                    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                    "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                    "('00001', ?, 'D0001', '0001', 'V', 'M001', 100, 100, 0, 40, 60, 'D', 'CLERK'), "
                    "('00001', ?, 'D0002', '0001', 'D', 'M003', 30.30, 30.30, 0, 30, 0.30, 'D', 'CLERK'), "
                    "('00002', ?, 'D0003', '0001', 'V', 'M009', 20, 20, 0, 0, 20, 'D', 'CLERK'), "
                    "('00003', ?, 'D0004', '0002', 'V', 'M001', 80, 80, 0, 0, 80, 'D', 'CLERK'), "
                    "('00003', ?, 'D0004', '0002', 'V', 'M004', 150, 150, 0, 0, 150, 'D', 'CLERK'), "
                    "('00003', ?, 'D0005', '0002', 'V', 'M005', 20, 20, 0, 0, 20, 'D', 'CLERK'), "
                    "('00004', ?, 'D0006', '0004', 'V', 'M004', 10, 10, 0, 10, 0, 'D', 'CLERK'), "
                    "('00005', ?, 'XXXX', '0005', 'X', 'X', 300, 300, 0, 300, 0, 'A', 'CLERK'), "
                    "('00050', ?, 'D0004', '0002', 'V', 'M001', 80, 80, 0, 50, 30, 'B', 'CLERK'), "
                    "('00050', ?, 'D0004', '0002', 'V', 'M004', 150, 150, 10, 0, 140, 'B', 'CLERK'), "
                    "('00050', ?, 'D0005', '0002', 'V', 'M005', 20, 20, 0, 20, 0, 'B', 'CLERK')"),
                QVariantList(11, SqlValue::date(QDate(2024, 3, 10))));
        // Two date marks in each of the three rows make six bound values. FFINE repeats the
        // amounts 80, 150 and 20 charged on receipt 00003.
        f->exec(QStringLiteral(
                    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                    "FFINE) VALUES ('D0004', '0002', 'V', 'M001', ?, ?, 80), "
                    "('D0004', '0002', 'V', 'M004', ?, ?, 150), ('D0005', '0002', 'V', 'M005', ?, ?, 20)"),
                QVariantList(6, SqlValue::date(QDate(2024, 3, 1))));
        if (!f->showMainWindow())
            return false;
        registerPaymentScreens();
        // The window is opened by the main window's shortcut, as a clerk would do it, and not
        // constructed here. That is why it has to be looked up afterwards as the active MDI child.
        const auto open = [this] { f->press(Qt::Key_B, Qt::ControlModifier); };
        if (opening)
            opening(open);
        else
            open();
        QMdiSubWindow* window = MdiMainMenu::instance()->mdiArea()->activeSubWindow();
        // Stays null when no child window opened or when the active one is of another class, and
        // the caller's QVERIFY then stops the test before anything uses it.
        w = window ? qobject_cast<COLLECTBAL*>(window->widget()) : nullptr;
        return w != nullptr;
    }

    // F4 and the member code; Enter takes it and loads the open items.
    void addFor(const QString& member, bool enter = true)
    {
        f->press(Qt::Key_F4);
        f->type(member);
        // Tests that pass false want the code typed but not yet accepted, so that F6, Up or a
        // server outage is what meets the member box next.
        if (enter)
            f->press(Qt::Key_Return);
    }

    // A saved receipt called up by its number: F5 (edit) or F7 (delete), the number, Enter.
    void callUp(int command, const QString& number)
    {
        f->press(command);
        f->type(number);
        // If the number is accepted the focus lands in the date box, and two more Enters lead into
        // the grid. A refused number keeps the focus in the receipt box.
        f->press(Qt::Key_Return);
    }

    SpreadGrid* grid() const { return w->grid(); }
    // Column first, then row, both counted from 1. The columns used most here are 7 for what is
    // owed, 8 for "Paid", 9 for "Disc." and 10 for what is left.
    QString cell(int col, int row) const { return grid()->text(col, row); }
    // Returned as stored, without padding: after receipt 00043 it reads "43".
    QString counter() { return f->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString(); }
    QVariant blacklistMark(const QString& member)
    {
        // Gives 'B' for a blacklisted member and a null value once the mark is cleared, so tests
        // check the cleared state with isNull and not against an empty string.
        return f->scalar(QStringLiteral("SELECT FDELETED FROM MASCUST WHERE FCUSTCODE = ?"), {member});
    }
    // The parts are owed, paid, discount and left, which is not the order of the box indexes. With
    // 50 paid and 10 off on 80.3 it reads "80.3|50|10|20.3". An empty box gives an empty part, so
    // a cleared form reads "|||".
    QString totals() const
    {
        return QStringList{w->text(5)->text(), w->text(3)->text(), w->text(4)->text(), w->text(6)->text()}
            .join(QLatin1Char('|'));
    }

    // Ledger rows as "receipt|doc|type|code|amount|payable|discount|paid|balance".
    QStringList ledger(const QString& where)
    {
        // The condition is pasted in as SQL text and takes no bound values, so callers write their
        // quotes themselves. The fixed sort order lets the tests compare whole lists on both
        // backends, whatever order the rows were written in.
        Recordset rs = f->db().query(
            QStringLiteral(
                "SELECT FRECNO, FDOCNO, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, "
                "FBALANCE FROM RECDETL WHERE ") +
            where + QStringLiteral(" ORDER BY FRECNO, FDOCNO, FMEDIATYPE, FMEDIACODE"));
        QStringList rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (const char* field : {"FRECNO", "FDOCNO", "FMEDIATYPE", "FMEDIACODE"})
                cells << rs.text(QString::fromLatin1(field));
            // Amounts go through Money and come out without trailing zeros, so a stored 30.30 is
            // expected as "30.3" on either backend.
            for (const char* field : {"FAMOUNT", "FPAYABLE", "FDISCOUNT", "FPAID", "FBALANCE"})
                cells << rs.money(QString::fromLatin1(field)).plainText();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Compares the numbers as text, which works because they are padded to the same length. The
    // seeded 00050 is taken out by name, so the list is complete for receipts 00042 to 00049,
    // eight saves in one test.
    QStringList newRows() { return ledger(QStringLiteral("FRECNO > '00041' AND FRECNO <> '00050'")); }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check failed. The
    // stubs go in the reverse order of their making in startOn, with the fixture last.
    void cleanup()
    {
        w.clear();
        previews.reset();
        confirm.reset();
        f.reset();
    }

    // A member load that fails (the server down, the database unreadable) keeps the clerk in the member
    // box with the code he typed and the header open; once the database answers again, Enter loads the
    // member's open items into the grid.
    // Each action of the window on a server far away, counted in round trips (exchanges through the relay),
    // not timed: opening the window, accepting a member with his open items, the payment details, saving a
    // new receipt, calling one up, changing it and deleting one.
    void roundTripsOnAFarServer()
    {
        // The relay needs a real server behind it, so without one the test is skipped and not
        // counted as failed.
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase()),
                        [&](const std::function<void()>& open) {
                            // The window is opened inside the counted step, which is why startOn
                            // hands the opening over as a function. The exchanges spent on seeding
                            // stay outside the count.
                            trips.expect(QStringLiteral("window opened"), 2, open);
                        }));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("0002"));
        trips.expect(QStringLiteral("member with his open items"), 1, [&] { f->press(Qt::Key_Return); });
        // Two lines, not three: the item on D0005 was settled by receipt 00050 and is no longer
        // open.
        QCOMPARE(grid()->dataRowCount(), 2);
        trips.expect(QStringLiteral("payment details"), 1, [&] { w->cmd(1)->click(); });
        QCOMPARE(previews->count(), 1);
        f->type(QStringLiteral("30"));
        f->press(Qt::Key_Return);
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("new receipt saved"), 3, [&] { f->press(Qt::Key_F6); });
        // FAMOUNT keeps the first charge while FPAYABLE takes the balance found before this
        // receipt: 80 charged, 30 still owed, 30 paid, 0 left. The second item got no payment and
        // still has a row, which carries its 140 on.
        QCOMPARE(newRows(),
                 QStringList({"00042|D0004|V|M001|80|30|0|30|0", "00042|D0004|V|M004|150|140|0|0|140"}));
        trips.expect(QStringLiteral("receipt called up"), 1,
                     [&] { callUp(Qt::Key_F5, QStringLiteral("00042")); });
        QCOMPARE(grid()->dataRowCount(), 2);
        // Two Enters walk from the date box through the member box into the grid.
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        QVERIFY(grid()->hasFocus());
        grid()->activateCell(8, 2);
        // F2 opens the cell with its saved 0 kept, so the 5 is added after it and the amount reads
        // as 5. The balance below becomes 140 less 5, which is 135.
        f->press(Qt::Key_F2);
        f->type(QStringLiteral("5"));
        f->press(Qt::Key_Return);
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("receipt changed"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(newRows(),
                 QStringList({"00042|D0004|V|M001|80|30|0|30|0", "00042|D0004|V|M004|150|140|0|5|135"}));
        // Called up (1) and saved in delete mode (3).
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("receipt called up and saved in delete mode"), 4, [&] {
            callUp(Qt::Key_F7, QStringLiteral("00042"));
            f->press(Qt::Key_F6);
        });
        QCOMPARE(f->env.messageTexts(), QStringList());
        // The bounds are judged once at the end, after the steps have also been checked for their
        // results, so the message can name the actions that went over.
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    // The line to the server drops at the commit of a new receipt: after the server had it (its answer
    // lost) the receipt is told as saved under its number, once; before, nothing is saved and the clerk
    // is told so.
    void aCommitWhoseAnswerIsLost_data() { RoundTripBounds::addCommitCutRows(); }
    void aCommitWhoseAnswerIsLost()
    {
        QFETCH(DelayRelay::Cut, cut);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase())));
        // Enters 5 against the member's first open item and sets the answer for the user check,
        // but leaves F6 to the caller. The cut has to be set up between the typing and the save.
        const auto typeReceipt = [this](const QString& member) {
            addFor(member);
            f->type(QStringLiteral("5"));
            f->press(Qt::Key_Return);
            confirm->confirmAs(QStringLiteral("CLERK"));
        };
        // A first save, answered, before the one whose commit the line drops.
        typeReceipt(QStringLiteral("0001"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());

        typeReceipt(QStringLiteral("0002"));
        // Set after the member is loaded and right before F6, so that the next commit on this
        // connection is the one of the save under test.
        far.cutNextCommit(f->db(), cut);
        f->press(Qt::Key_F6);
        QVERIFY(far.commitCut(f->db()));
        // Here the server has already committed and only its answer is lost. The window has to
        // find out that the receipt stands: it names 00043, the rows are there once (30 less 5
        // leaves 25), the counter has moved to 43 and the form is idle again in mode Z.
        if (cut == DelayRelay::Cut::BeforeAnswer) {
            QCOMPARE(f->env.messageTexts(), QStringList{"Saved as receipt 00043"});
            QCOMPARE(newRows(),
                     QStringList({"00042|D0001|V|M001|100|60|0|5|55", "00042|D0002|D|M003|30.3|0.3|0|0|0.3",
                                  "00042|D0003|V|M009|20|20|0|0|20", "00043|D0004|V|M001|80|30|0|5|25",
                                  "00043|D0004|V|M004|150|140|0|0|140"}));
            QCOMPARE(counter(), QStringLiteral("43"));
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
        } else {
            // The commit did not reach the server, so the rows and the counter step of the second
            // receipt are gone with the transaction. Mode A shows that the entry is still open for
            // the clerk.
            QCOMPARE(f->env.messageTexts(), QStringList{DbError::ConnectionLostSaveText});
            QCOMPARE(newRows(),
                     QStringList({"00042|D0001|V|M001|100|60|0|5|55", "00042|D0002|D|M003|30.3|0.3|0|0|0.3",
                                  "00042|D0003|V|M009|20|20|0|0|20"}));
            QCOMPARE(counter(), QStringLiteral("42"));
            QCOMPARE(w->formMode(), QStringLiteral("A"));
        }
    }

    void aFailedMemberLoadKeepsTheClerkInTheBox_data() { TestDatabase::addBackendRows(); }
    void aFailedMemberLoadKeepsTheClerkInTheBox()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        // The fixture comes from the outage helper, since it must control the very database the
        // window is working on.
        QVERIFY(startOn(outage.fixture()));
        // The code is typed while the database still answers and Enter is held back, so that the
        // load itself is the first thing to meet the outage.
        addFor(QStringLiteral("0001"), false);
        QVERIFY(outage.begin());
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{outage.text()});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QVERIFY(w->frame(0)->isEnabled());
        // An empty first cell shows that the failed load left no half-filled grid behind.
        QCOMPARE(w->grid()->text(1, 1), QString());

        QVERIFY(outage.end());
        f->env.clearMessages();
        // No retyping is needed: the code is still in the box, and the same Enter now completes
        // the load, moves the focus into the grid and locks the header frame.
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(1)->text(), QStringLiteral("ASHA"));
        QCOMPARE(w->grid()->text(1, 1), QStringLiteral("D0001"));
        QVERIFY(w->grid()->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled());
    }

    void collectingByKeys_data() { TestDatabase::addBackendRows(); }
    void collectingByKeys()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        // While adding, the box shows RECNO in place of a number. The number is taken at the save,
        // so a cancelled entry uses none up, as refusalsWriteNothing checks on the counter.
        QCOMPARE(w->text(2)->text(), QStringLiteral("RECNO"));
        QVERIFY(!w->text(2)->isEnabled());
        QCOMPARE(w->mskdt(0)->maskedText(), Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);

        // The open items in document order, the cursor on line 1 "Paid", the member fixed.
        QCOMPARE(w->text(1)->text(), QStringLiteral("ASHA"));
        QCOMPARE(grid()->dataRowCount(), 3);
        QCOMPARE(QStringList({cell(1, 1), cell(3, 1), cell(4, 1), cell(5, 1), cell(6, 1), cell(7, 1)}),
                 QStringList({"D0001", "M001", "SHOLAY", "AMITABH", "100", "60"}));
        QCOMPARE(QStringList({cell(6, 2), cell(7, 2)}), QStringList({"30.3", "0.3"}));
        QCOMPARE(QStringList({cell(3, 3), cell(4, 3), cell(7, 3)}), QStringList({"M009", "", "20"}));
        // The sum of the open balances and not of the first charges: 60 + 0.3 + 20 = 80.3.
        QCOMPARE(w->text(5)->text(), QStringLiteral("80.3"));
        QVERIFY(grid()->hasFocus());
        QCOMPARE(grid()->activeCol(), 8);
        QCOMPARE(grid()->activeRow(), 1);
        QVERIFY(!w->frame(0)->isEnabled());
        QCOMPARE(w->statusPanelText(1), QString()); // "Doc. No." prompt is empty

        // Paid 50, Disc. 10 and on to the mark column: the line's balance, the totals, the next "Paid".
        f->type(QStringLiteral("50"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Discount Given"));
        // Enter in "Paid" already brings the totals up to date: 80.3 less 50 leaves 30.3. The
        // discount part is empty because nothing has been entered in that column yet.
        QCOMPARE(totals(), QStringLiteral("80.3|50||30.3"));
        f->type(QStringLiteral("10"));
        f->press(Qt::Key_Return);
        // 60 less 50 paid less 10 off leaves 0 on the line, and the total falls by the same 60
        // from 80.3 to 20.3.
        QCOMPARE(cell(10, 1), QStringLiteral("0"));
        QCOMPARE(totals(), QStringLiteral("80.3|50|10|20.3"));
        f->press(Qt::Key_Return);
        QCOMPARE(grid()->activeCol(), 8);
        QCOMPARE(grid()->activeRow(), 2);
        // A minus sign, a third decimal and a fifth digit are refused as they are typed, in the words of the
        // rule each breaks; the cell keeps the rest.
        const struct {
            QString typed;
            QString kept;
            QString refusal;
        } refusals[] = {{"-2.5", "2.5", "Paid takes no negative amounts"},
                        {"0.305", "0.30", "Paid takes rupees with at most two decimals"},
                        {"10000", "1000", "Paid takes rupees with at most two decimals from 0 to 9999"}};
        for (const auto& r : refusals) {
            f->type(r.typed);
            QCOMPARE(f->env.messageTexts(), QStringList{r.refusal});
            QCOMPARE(grid()->text(8, 2), r.kept);
            QCOMPARE(grid()->activeRow(), 2);
            // The cell and the message list are emptied after each text, so that the next one
            // starts in an empty cell and its single message can be compared alone.
            grid()->clearText(8, 2);
            f->env.clearMessages();
        }
        f->type(QStringLiteral("1"));
        // Moving up recalculates nothing.
        f->press(Qt::Key_Up);
        QCOMPARE(cell(10, 2), QString());
        QCOMPARE(totals(), QStringLiteral("80.3|50|10|20.3"));

        // F6 with line 2's "Paid" left above: the save reads the cells as they stand.
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(newRows(),
                 QStringList({"00042|D0001|V|M001|100|60|10|50|0", "00042|D0002|D|M003|30.3|0.3|0|1|-0.7",
                              "00042|D0003|V|M009|20|20|0|0|20"}));
        QCOMPARE(counter(), QStringLiteral("42"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT FUSERNAME FROM RECDETL WHERE FRECNO = '00042' AND "
                                          "FDOCNO = 'D0001'"))
                     .toString(),
                 QStringLiteral("CLERK"));
        // A balance of 0 and one of -0.7 both count as settled, so just the 20 on D0003 remains
        // open.
        QCOMPARE(BalanceCollection::openLines(f->db(), QStringLiteral("0001")).size(), 1); // only D0003
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(2)->text(), QString());
        QCOMPARE(totals(), QStringLiteral("|||"));
    }

    // "Paid" and "Disc." take rupees and paise: 20.20 and 0.30 are booked to the paisa, never as 2020 or 30.
    void amountsWithPaise_data() { TestDatabase::addBackendRows(); }
    void amountsWithPaise()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        addFor(QStringLiteral("0001"));
        f->type(QStringLiteral("20.20"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("0.30"));
        f->press(Qt::Key_Return);
        // The cells drop trailing zeros once they are closed, so 20.20 is read back as 20.2. The
        // line works out as 60 - 20.20 - 0.30 = 39.5.
        QCOMPARE(QStringList({cell(8, 1), cell(9, 1), cell(10, 1)}), QStringList({"20.2", "0.3", "39.5"}));
        QCOMPARE(totals(), QStringLiteral("80.3|20.2|0.3|59.8"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(newRows(),
                 QStringList({"00042|D0001|V|M001|100|60|0.3|20.2|39.5",
                              "00042|D0002|D|M003|30.3|0.3|0|0|0.3", "00042|D0003|V|M009|20|20|0|0|20"}));
    }

    // F4 from a typed "Paid" acts on every line as from the closed cell: the cell is closed and its line
    // worked out, the line checked (F7 then marks it), and the cursor stays, the grid adding no line; on
    // lines 1, 2, 3 and 10 of a member owing on eleven discs. The receipt books what was paid on each.
    void f4OnEveryLineFromATypedCell_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("typed") << false;
        QTest::newRow("closed") << true;
    }
    void f4OnEveryLineFromATypedCell()
    {
        QFETCH(bool, closedFirst);
        QVERIFY(start(Backend::Sqlite));
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0006', 'MANY')"));
        for (int item = 1; item <= 11; ++item) {
            const QString code = QStringLiteral("N%1").arg(item, 3, 10, QLatin1Char('0'));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE) "
                                   "VALUES ('V', ?, ?, 'H')"),
                    {code, QStringLiteral("FILM %1").arg(item)});
            f->exec(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                                   "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                                   "FUSERNAME) VALUES ('00006', ?, ?, '0006', 'V', ?, 10, 10, 0, 0, 10, 'D', "
                                   "'CLERK')"),
                    {SqlValue::date(QDate(2024, 3, 10)),
                     QStringLiteral("E%1").arg(item, 4, 10, QLatin1Char('0')), code});
        }
        addFor(QStringLiteral("0006"));
        QCOMPARE(grid()->dataRowCount(), 11);
        for (int row : {1, 2, 3, 10}) {
            grid()->activateCell(8, row);
            f->type(QString::number(row));
            // Tab closes the cell and moves on, and Backtab comes back to it without opening it.
            // F4 thus meets the same cell once open and once closed, and the checks below are the
            // same for both.
            if (closedFirst) {
                f->press(Qt::Key_Tab);
                f->press(Qt::Key_Backtab);
                QVERIFY(!grid()->isEditing());
            }
            f->press(Qt::Key_F4);
            QVERIFY(!grid()->isEditing());
            QCOMPARE(grid()->activeCol(), 8);
            QCOMPARE(grid()->activeRow(), row);
            QCOMPARE(cell(8, row), QString::number(row));
            QCOMPARE(cell(10, row), QString::number(10 - row));
            QCOMPARE(grid()->dataRowCount(), 11);
            // During an entry F7 switches the mark of the current line on and off, whereas on an
            // idle form it calls up a receipt to delete. The second press takes the mark off
            // again, so that no line is still marked when the receipt is saved.
            f->press(Qt::Key_F7);
            QVERIFY(w->isRowMarked(row));
            f->press(Qt::Key_F7);
            QVERIFY(!w->isRowMarked(row));
        }
        // 1 + 2 + 3 + 10 = 16 paid, and 110 - 16 = 94 left. No discount was typed, so its box
        // stays empty.
        QCOMPARE(totals(), QStringLiteral("110|16||94"));
        QCOMPARE(f->env.messageTexts(), QStringList());

        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(FPAID) FROM RECDETL WHERE FRECNO = '00042'")).toInt(),
                 16);
        QCOMPARE(ledger(QStringLiteral("FRECNO = '00042' AND FDOCNO = 'E0010'")),
                 QStringList{"00042|E0010|V|N010|10|10|0|10|0"});
    }

    void saveWithTheFocusInTheMemberBox_data() { TestDatabase::addBackendRows(); }
    void saveWithTheFocusInTheMemberBox()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The member is typed but not accepted, so F6 has to load his open items itself before it
        // can save them.
        addFor(QStringLiteral("0002"), false);
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        // Nothing was paid, yet both open items are written with their balances of 30 and 140
        // carried over. The settled D0005 gets no row.
        QCOMPARE(newRows(),
                 QStringList({"00042|D0004|V|M001|80|30|0|0|30", "00042|D0004|V|M004|150|140|0|0|140"}));
        QCOMPARE(blacklistMark(QStringLiteral("0002")).toString(), QStringLiteral("B")); // the box was ticked
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    // A code refused after a member was shown: his name and blacklist mark go, as 0004 (blacklisted for the
    // test, owing nothing) gives way to the suspended 0003.
    void aRefusedMemberLeavesNoNameBehind()
    {
        QVERIFY(start(Backend::Sqlite));
        // The mark makes the box come up ticked for 0004, so the later check that it is unticked
        // proves that it was cleared and not just never set.
        f->exec(QStringLiteral("UPDATE MASCUST SET FDELETED = 'B' WHERE FCUSTCODE = '0004'"));
        addFor(QStringLiteral("0004"));
        QCOMPARE(f->env.messageTexts(), QStringList{"No Balance is pending from the customer"});
        QCOMPARE(w->text(1)->text(), QStringLiteral("PAID UP"));
        QVERIFY(w->chk(0)->isChecked());
        QCOMPARE(QApplication::focusWidget(), w->text(0));

        f->env.clearMessages();
        // The whole text is selected so that the new code replaces the refused one and is not
        // added to it.
        w->text(0)->selectAll();
        f->type(QStringLiteral("0003"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        // The refused code stays in the box for correction while the name and the tick next to it
        // are cleared.
        QCOMPARE(w->text(0)->text(), QStringLiteral("0003"));
        QCOMPARE(w->text(1)->text(), QString());
        QVERIFY(!w->chk(0)->isChecked());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("messages");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s: another date", n)
                << b << "date"
                << QStringList{"System date is not matching the Server date. You cannot create a receipt"};
            QTest::addRow("%s: confirm cancelled", n) << b << "cancel" << QStringList();
            QTest::addRow("%s: suspended member", n)
                << b << "suspended" << QStringList{"Invalid Customer Id."};
            QTest::addRow("%s: nothing owed", n)
                << b << "owes nothing" << QStringList{"No Balance is pending from the customer"};
            QTest::addRow("%s: no line", n) << b << "no line" << QStringList{"No student Details found"};
            QTest::addRow("%s: change by a clerk", n)
                << b << "clerk" << QStringList{"You dont have permission to modify the Receipt"};
        }
    }
    void refusalsWriteNothing()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, scenario);
        QFETCH(QStringList, messages);
        QVERIFY(start(backend));
        // "1 = 1" takes in the whole ledger, so a row added, changed or removed on any receipt
        // would show in the comparison after F6.
        const QStringList before = ledger(QStringLiteral("1 = 1"));
        if (scenario == QLatin1String("date")) {
            addFor(QStringLiteral("0001"), false);
            // Up leads back from the member box to the date box. Yesterday's date is typed as
            // eight digits without slashes, then the two Enters pass through the member box and
            // load the items, so that F6 meets a complete entry with a wrong date.
            f->press(Qt::Key_Up);
            f->type(Clock::today().addDays(-1).toString(QStringLiteral("ddMMyyyy")));
            f->press(Qt::Key_Return);
            f->press(Qt::Key_Return);
            confirm->confirmAs(QStringLiteral("CLERK"));
        } else if (scenario == QLatin1String("cancel")) {
            addFor(QStringLiteral("0001"));
            confirm->cancel();
        } else if (scenario == QLatin1String("suspended")) {
            // Enter is left out here and in the next two scenarios, so that F6 itself runs into
            // the refusal and its message is expected once.
            addFor(QStringLiteral("0003"), false);
        } else if (scenario == QLatin1String("owes nothing")) {
            addFor(QStringLiteral("0004"), false);
        } else if (scenario == QLatin1String("no line")) {
            addFor(QStringLiteral("0004"), false);
            f->press(Qt::Key_Up); // to the date box: the member box is not checked moving back
        } else if (scenario == QLatin1String("clerk")) {
            // The user is changed before the receipt is called up. The expected list holds a
            // single message for F5 and F6 together.
            CurrentUser = QStringLiteral("CLERK");
            callUp(Qt::Key_F5, QStringLiteral("00050"));
        }
        // Shared by the scenarios: whatever state each one has built up, this save must leave the
        // ledger, the counter and the blacklist mark as they were and must not bring the form back
        // to idle.
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), messages);
        QCOMPARE(ledger(QStringLiteral("1 = 1")), before);
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(blacklistMark(QStringLiteral("0002")).toString(), QStringLiteral("B"));
        QVERIFY(w->formMode() != QLatin1String("Z"));
        if (scenario == QLatin1String("date") || scenario == QLatin1String("cancel"))
            QCOMPARE(w->text(2)->text(), QStringLiteral("RECNO"));
    }

    // Another counter books on the same item between the load and the save; a failure on the last statement
    // of the save: one message after the rollback, nothing kept, the screen as it was.
    void aSaveThatCannotStandKeepsTheScreen_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("failure");
        for (Backend b : TestDatabase::availableBackends()) {
            QTest::addRow("%s: taken elsewhere", TestDatabase::backendName(b)) << b << false;
            QTest::addRow("%s: failing statement", TestDatabase::backendName(b)) << b << true;
        }
    }
    void aSaveThatCannotStandKeepsTheScreen()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, failure);
        QVERIFY(start(backend));
        addFor(QStringLiteral("0001"));
        f->type(QStringLiteral("30"));
        f->press(Qt::Key_Return);
        QStringList expected;
        if (failure) {
            // The save's update of the member's row is made to fail after the ledger rows and the
            // counter have been written in the same transaction. A rollback that missed either of
            // them would show in the comparisons below. The expected message is the error's
            // number, two blanks and its text.
            f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith(QLatin1String("UPDATE MASCUST")))
                    return DbError(-2147217900, QStringLiteral("injected"));
                return std::nullopt;
            });
            expected << QStringLiteral("-2147217900  injected");
        } else {
            // Plays the other counter by saving straight through BalanceCollection, past the
            // window. It pays 3000 paise, that is 30 of the 60 on D0001, so the 60 the window has
            // loaded no longer matches the ledger.
            CollectionSave other;
            other.header = {QString(), Clock::today(), QStringLiteral("0001"), QStringLiteral("OTHER")};
            other.lines = BalanceCollection::openLines(f->db(), QStringLiteral("0001")).mid(0, 1);
            other.lines[0].paid = Money::fromPaise(3000);
            other.blacklisted = true;
            QCOMPARE(BalanceCollection::save(f->db(), other).outcome, CollectionSaveResult::Outcome::Saved);
            expected << BalanceCollection::BalanceChangedMessage;
        }
        // Read after the other counter's save, so that its receipt belongs to the state to be
        // kept. In that case the list already holds a row of 00042 and the counter stands at 42.
        const QString counterBefore = counter();
        const QStringList rowsBefore = newRows();
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        // Taken off before the checks, so that they read the database with no failure set on the
        // connection.
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts(), expected);
        QCOMPARE(newRows(), rowsBefore);
        QCOMPARE(counter(), counterBefore);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("RECNO"));
        // The screen keeps the figures it was loaded with, 80.3 owed less the 30 typed, even where
        // the other counter has changed the ledger in the meantime.
        QCOMPARE(totals(), QStringLiteral("80.3|30||50.3"));
        QCOMPARE(cell(8, 1), QStringLiteral("30"));
    }

    void callingUpAndChangingAReceipt_data() { TestDatabase::addBackendRows(); }
    void callingUpAndChangingAReceipt()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The number as stored, nothing else: not "50", not a return's or an advance's number.
        for (const QString& number :
             {QStringLiteral("50"), QStringLiteral("00003"), QStringLiteral("00005")}) {
            callUp(Qt::Key_F5, number);
            QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Rec. No."});
            QCOMPARE(QApplication::focusWidget(), w->text(2));
            // F11 drops the refused entry, so that the next F5 starts from an idle form.
            f->press(Qt::Key_F11);
            f->env.clearMessages();
        }
        callUp(Qt::Key_F5, QStringLiteral("00050"));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("RAVI"));
        QVERIFY(w->chk(0)->isChecked());
        QCOMPARE(grid()->dataRowCount(), 3);
        QCOMPARE(QStringList({cell(1, 1), cell(3, 1), cell(8, 1), cell(9, 1), cell(10, 1)}),
                 QStringList({"D0004", "M001", "50", "0", "30"}));
        QCOMPARE(QStringList({cell(3, 2), cell(8, 2), cell(9, 2), cell(10, 2)}),
                 QStringList({"M004", "0", "10", "140"}));
        // A called-up receipt shows its own stored amounts, not what is open now: 80 + 150 + 20 =
        // 250 payable, 50 + 0 + 20 = 70 paid, 10 off and 30 + 140 + 0 = 170 left.
        QCOMPARE(totals(), QStringLiteral("250|70|10|170"));
        // A line loaded from a saved receipt carries status E, and its document cell is locked, so
        // a change can touch the amounts but not move them to another item.
        QCOMPARE(w->rowStatus(1), QStringLiteral("E"));
        QVERIFY(!grid()->isCellEditable(1, 1));

        // A retyped date is not written; unticking the box clears the mark; only this receipt changes.
        f->type(QStringLiteral("01012020"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        QVERIFY(grid()->hasFocus());
        grid()->activateCell(8, 3);
        f->press(Qt::Key_F2);
        // F2 opens the cell with the saved 20 in it, and the two Backspaces remove its two digits
        // before 15 is typed.
        f->press(Qt::Key_Backspace);
        f->press(Qt::Key_Backspace);
        f->type(QStringLiteral("15"));
        f->press(Qt::Key_Return);
        QCOMPARE(totals(), QStringLiteral("250|65|10|175"));
        w->chk(0)->setChecked(false);
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(ledger(QStringLiteral("FRECNO = '00050'")),
                 QStringList({"00050|D0004|V|M001|80|80|0|50|30", "00050|D0004|V|M004|150|150|10|0|140",
                              "00050|D0005|V|M005|20|20|0|15|5"}));
        // All three rows still have the stored date although another was typed into the box, since
        // a change keeps the date the receipt was made on.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00050' AND "
                                          "FRECDATE = ? AND FUSERNAME = 'CLERK'"),
                           {SqlValue::date(QDate(2024, 3, 10))})
                     .toInt(),
                 3);
        // The return receipt holds the same three items. It must stay as it was, which shows that
        // the change goes by receipt number and not just by document and disc.
        QCOMPARE(ledger(QStringLiteral("FRECNO = '00003'")),
                 QStringList({"00003|D0004|V|M001|80|80|0|0|80", "00003|D0004|V|M004|150|150|0|0|150",
                              "00003|D0005|V|M005|20|20|0|0|20"}));
        QVERIFY(blacklistMark(QStringLiteral("0002")).isNull());
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    // A first click from a header box into the grid lands on the clicked cell: receipt 00050 called up,
    // the focus in its date box, a click on line 3's "Paid" and the amount typed goes there. A date box left
    // blank refuses the click: it keeps the focus and the grid its cursor.
    void aFirstClickFromTheHeaderLandsOnItsCell_data() { TestDatabase::addBackendRows(); }
    void aFirstClickFromTheHeaderLandsOnItsCell()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        callUp(Qt::Key_F5, QStringLiteral("00050"));
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        // The grid counts its cells from 1 and the model from 0, so (8, 3) is model row 2, column
        // 7. The click goes to the viewport because visualRect gives viewport coordinates.
        const auto click = [this](int col, int row) {
            const QRect rect = grid()->visualRect(grid()->model()->index(row - 1, col - 1));
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
        };
        const QString date = w->mskdt(0)->maskedText();
        // With its digits gone the date box refuses to let the focus leave. The text is kept first
        // so that it can be put back for the second click.
        w->mskdt(0)->clearToPrompts();
        click(8, 3);
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        // The refused click must not move the grid's cursor either, or amounts typed later would
        // go to a cell the clerk never got into.
        QCOMPARE(grid()->activeCol(), 1);
        QCOMPARE(grid()->activeRow(), 1);
        f->env.clearMessages();

        w->mskdt(0)->setMaskedText(date);
        click(8, 3);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QVERIFY(grid()->owns(QApplication::focusWidget()));
        QCOMPARE(grid()->activeCol(), 8);
        QCOMPARE(grid()->activeRow(), 3);
        // The status bar tells the clicked cell, as when the cursor is walked onto it.
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Paid Amount"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::EditHint);
        f->type(QStringLiteral("15"));
        f->press(Qt::Key_Return);
        QCOMPARE(cell(8, 3), QStringLiteral("15"));
        QCOMPARE(totals(), QStringLiteral("250|65|10|175"));
    }

    // Typing into a saved amount replaces it, F2 adds to it, and Right takes a typed amount on to the next
    // cell. Receipt 00050, line 3: paid 20, nothing off.
    void typingOverASavedAmount_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray n = TestDatabase::backendName(b);
            QTest::addRow("%s/typed over", n.data()) << b << "5"
                                                     << "00050|D0005|V|M005|20|20|0|5|15";
            // F2 keeps the saved 20 and puts the 5 after it, which makes 205. On a payable of 20
            // that leaves -185, and it is stored as it stands.
            QTest::addRow("%s/F2 adds", n.data()) << b << "{F2}5"
                                                  << "00050|D0005|V|M005|20|20|0|205|-185";
            // Right closes "Paid" with 25 and moves to "Disc.", which takes the 5: 20 - 25 - 5 =
            // -10.
            QTest::addRow("%s/Right to Disc.", n.data()) << b << "25{Right}5"
                                                         << "00050|D0005|V|M005|20|20|5|25|-10";
        }
    }
    void typingOverASavedAmount()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QVERIFY(start(backend));
        callUp(Qt::Key_F5, QStringLiteral("00050"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        QVERIFY(grid()->hasFocus());
        grid()->activateCell(8, 3);
        f->keys(keys);
        confirm->confirmAs(QStringLiteral("CLERK"));
        // In all three cases the last key typed was a digit, so the cell is still open when F6
        // comes. The save has to take its text in before it reads the line.
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(ledger(QStringLiteral("FRECNO = '00050' AND FMEDIACODE = 'M005'")), QStringList{stored});
    }

    void deleteModeWritesNoLedgerRow_data() { TestDatabase::addBackendRows(); }
    void deleteModeWritesNoLedgerRow()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QStringList before = ledger(QStringLiteral("1 = 1"));
        callUp(Qt::Key_F7, QStringLiteral("00050"));
        QCOMPARE(grid()->dataRowCount(), 3);
        // A ticked box leaves the mark; the second save unticks it.
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(blacklistMark(QStringLiteral("0002")).toString(), QStringLiteral("B"));
        // The first save has brought the form back to idle, so the receipt is called up again.
        // That this works also shows that its rows were still there after a save in delete mode.
        callUp(Qt::Key_F7, QStringLiteral("00050"));
        w->chk(0)->setChecked(false);
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(ledger(QStringLiteral("1 = 1")), before);
        QVERIFY(blacklistMark(QStringLiteral("0002")).isNull());
        QCOMPARE(counter(), QStringLiteral("41"));
    }

    void printouts_data() { TestDatabase::addBackendRows(); }
    void printouts()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        QString preview = QStringLiteral("preview");

        // Idle: the missing-fields message alone.
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \rReceipt No.\rDate in "
                             "dd/mm/yyyy format\rCustomer Code\r"});
        QVERIFY(previews->isEmpty());
        f->env.clearMessages();

        // Adding: "RECNO" has no ledger row; the payment details of a member with advances only.
        f->press(Qt::Key_F4);
        // The member box is still empty at this click, and the answer is the same as for a member
        // without details.
        w->cmd(1)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"No Details found for the given Customer"});
        f->env.clearMessages();
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        // While adding, the receipt box holds RECNO, which matches no ledger row, so the print
        // ends with a message and no preview.
        w->VPSproc(preview);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QVERIFY(previews->isEmpty());
        f->press(Qt::Key_F11);
        f->env.clearMessages();
        f->press(Qt::Key_F4);
        // The code is typed without Enter, so the button has to work from the text in the box.
        // Member 0005 has nothing but the advance on receipt 00005, and that does not count as a
        // payment detail.
        f->type(QStringLiteral("0005"));
        w->cmd(1)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"No Details found for the given Customer"});
        QVERIFY(previews->isEmpty());
        f->press(Qt::Key_F11);
        f->env.clearMessages();

        // A saved receipt: its Recpt.prn, and the member's payment details with the boxes' name and code.
        callUp(Qt::Key_F5, QStringLiteral("00050"));
        w->VPSproc(preview);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(previews->count(), 1);
        QVERIFY(previews->lastFile().endsWith(QLatin1String("/Recpt.prn")));
        // Seventy is what was paid on receipt 00050: 50 + 0 + 20.
        QVERIFY(previews->lastLines().contains(QStringLiteral("In Words : Rupees Seventy Only")));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Generating, Please Wait ..."));
        w->cmd(1)->click();
        QCOMPARE(previews->count(), 2);
        QVERIFY(previews->lastFile().endsWith(QLatin1String("/PrevPay.prn")));
        QVERIFY(previews->lastLines().filter(QStringLiteral("Customer: RAVI [0002]")).size() == 1);
    }

    // Quotes in the boxes are taken literally: no member, no receipt, never a database error.
    void hostileTexts_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("typed");
        for (Backend b : TestDatabase::availableBackends()) {
            QTest::addRow("%s: or", TestDatabase::backendName(b)) << b << "X' OR '1'='1";
            QTest::addRow("%s: name", TestDatabase::backendName(b)) << b << "O'BRIEN";
        }
    }
    void hostileTexts()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, typed);
        QVERIFY(start(backend));
        addFor(typed);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        // The box cuts the text at six characters: "O'BRIEN" is kept as "O'BRIE", with its quote
        // still in it, so the lookup does meet a quote.
        QCOMPARE(w->text(0)->text(), typed.left(6)); // as much as a member's code holds
        f->press(Qt::Key_F11);
        f->env.clearMessages();
        callUp(Qt::Key_F5, typed);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Rec. No."});
    }
};

// Supplies a main that makes the application object and runs the slots. The .moc include after it
// is needed because a class with Q_OBJECT is declared in a .cpp file and not in a header.
QTEST_MAIN(tst_collectbal)
#include "tst_collectbal.moc"
