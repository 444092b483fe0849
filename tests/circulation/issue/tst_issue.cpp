// The issue window driven by keys on an offscreen main window: the header checks with the member edit
// dialog and the balance panel, the cell checks of the lines, the save and a loaded document's lines.

#include "ConfirmUserStub.h"
#include "DatabaseOutage.h"
#include "DateBox.h"
#include "FarServer.h"
#include "IssueShop.h"
#include "LookupStub.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"
#include "TextContrast.h"
#include "lookup/LookupQuery.h"

#include "ISSUE.h"
#include "IssueScreens.h"
#include "MemberEdit.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "edit/UPDCUSTADD.h"
#include "mainwindow/CommandWords.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace CommandWords;

namespace
{

// The code and name pairs a pick-list request would offer, in its order.
QStringList LookupListRows(const LookupRequest& request)
{
    QStringList pairs;
    for (const LookupRow& row : runLookup(*DbConnection, request))
        pairs << row.code + QLatin1Char(' ') + row.name;
    return pairs;
}

} // namespace

class tst_issue : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<ISSUE> w;
    SpreadGrid* grid = nullptr;
    QStringList memberEdits; // EditCustCode at each opening of the member edit dialog

    bool start(Backend backend = Backend::Sqlite)
    {
        return startOn(std::make_unique<ScreenFixture>(backend));
    }
    bool startOn(std::unique_ptr<ScreenFixture> fixture)
    {
        f = std::move(fixture);
        IssueShop::seed(f->db());
        confirm = std::make_unique<ConfirmUserStub>();
        MemberEdit::setHandler([this] { memberEdits << EditCustCode; });
        if (!f->showMainWindow())
            return false;
        registerIssueScreens();
        w = f->open<ISSUE>(QStringLiteral("N21"));
        grid = w ? w->grid() : nullptr;
        return w != nullptr;
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(k, modifiers); }
    void type(const QString& text) { f->type(text); }
    // Add, the date as proposed, the member and the employee: the cursor ends in the grid's first line.
    void addFor(const QString& member, const QString& employee = QStringLiteral("E1"))
    {
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(member);
        key(Qt::Key_Return);
        type(employee);
        key(Qt::Key_Return);
    }
    // Category and code typed into the active line, then Tab on to "Remarks": the line is checked and a new
    // one appended.
    void line(const QString& category, const QString& code)
    {
        type(category);
        key(Qt::Key_Tab);
        type(code);
        for (int col = 2; col < 7; ++col)
            key(Qt::Key_Tab);
    }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }
    int loans() { return f->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toInt(); }
    QString counter() { return f->scalar(QStringLiteral("SELECT FDOCNO FROM CONTROL")).toString(); }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        f.reset();
        confirm.reset();
        MemberEdit::setHandler({});
        memberEdits.clear();
    }

    // A counter far from its server waits a round trip for each exchange with it: each action by keys costs a
    // bounded number of them, whatever the number of lines. Counted by a relay between the counter and the
    // server, the action's exchanges alone.
    void roundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        IssueShop::seed(f->db());
        f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                               "VALUES ('DK00007', 'Mili', 'D', 'EN')"));
        confirm = std::make_unique<ConfirmUserStub>();
        MemberEdit::setHandler([this] { memberEdits << EditCustCode; });
        QVERIFY(f->showMainWindow());
        registerIssueScreens();
        trips.expect(QStringLiteral("window opened"), 1, [&] { w = f->open<ISSUE>(QStringLiteral("N21")); });
        QVERIFY(w);
        grid = w->grid();
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        trips.expect(QStringLiteral("member with both balances"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        type(QStringLiteral("E1"));
        trips.expect(QStringLiteral("employee"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(w->text(7)->text(), QStringLiteral("Ravi"));
        const QStringList discs{"DK00001", "DK00002", "DK00003", "DK00007", "VK00001"};
        for (int row = 1; row <= 5; ++row) {
            type(discs.at(row - 1).left(1));
            // The categories were read with the member: a line costs the round trip of its disc alone.
            trips.expect(QStringLiteral("category of line %1").arg(row), 0, [&] { key(Qt::Key_Tab); });
            type(discs.at(row - 1));
            trips.expect(QStringLiteral("disc of line %1").arg(row), 1, [&] { key(Qt::Key_Tab); });
            for (int col = 3; col < 7; ++col)
                key(Qt::Key_Tab);
        }
        QCOMPARE(grid->text(3, 5), QStringLiteral("Naya Din"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("5-line save"), 3, [&] { key(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList());
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toInt(), 5);
    }

    // The member accepted for a new document with the member edit dialog the clerk meets then, a real one:
    // the check, his balances and what the dialog shows of him (his row, his referrer, his profession and
    // what he owes) in one round trip; the dialog shows him as it comes up, without a turn of the event loop.
    void aMemberAcceptedWithItsDialogInOneRoundTrip()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase())));
        f->exec(
            QStringLiteral("UPDATE MASCUST SET FREFBY = '0002', FPROFCODE = 'P1' WHERE FCUSTCODE = '0001'"));
        f->exec(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('P1', 'Teacher')"));
        MemberEdit::setHandler({});
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        QString shown;
        QString atOnce; // what it shows at its first turn of the event loop: him, read with his check
        QTimer::singleShot(0, [&] {
            auto* edit = qobject_cast<UPDCUSTADD*>(QApplication::activeModalWidget());
            if (edit)
                atOnce = edit->text(1)->text();
            if (!edit || !QTest::qWaitFor([&] { return !edit->text(0)->text().isEmpty(); }))
                return;
            shown = QStringList{edit->text(1)->text(), edit->text(2)->text(), edit->text(15)->text(),
                                edit->text(50)->text()}
                        .join(QLatin1Char('/'));
            edit->cmdCancel_Click();
        });
        trips.expect(QStringLiteral("member with his dialog"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(atOnce, QStringLiteral("Asha"));
        QCOMPARE(shown, QStringLiteral("Asha/0002/Bala/Teacher"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    // The line to the server drops once the commit of a new document was sent: where the server stored it
    // before, the clerk reads which document was saved and the window goes on as after any save; where it
    // never reached the server, nothing was saved, the clerk reads so and saves once more. Either way the
    // document is stored once.
    void aLostCommitAnswerIsToldAsItEnded_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored, its answer lost") << true;
        QTest::newRow("never reaching the server") << false;
    }
    void aLostCommitAnswerIsToldAsItEnded()
    {
        QFETCH(bool, stored);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase())));
        f->exec(QStringLiteral("UPDATE CONTROL SET FDOCNO = '41'"));
        addFor(QStringLiteral("0001"));
        line(QStringLiteral("D"), QStringLiteral("DK00001"));
        line(QStringLiteral("D"), QStringLiteral("DK00003"));
        far.cutNextCommit(f->db(), stored ? DelayRelay::Cut::BeforeAnswer : DelayRelay::Cut::BeforeServer);
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QVERIFY(far.commitCut(f->db()));
        if (stored) {
            QCOMPARE(f->env.messageTexts(), QStringList{"Saved as document 00042"});
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        } else {
            QCOMPARE(f->env.messageTexts(), QStringList{DbError::ConnectionLostSaveText});
            QCOMPARE(w->formMode(), QStringLiteral("A"));
            QCOMPARE(loans(), 0);
            QCOMPARE(counter(), QStringLiteral("41"));
            f->env.clearMessages();
            confirm->confirmAs(QStringLiteral("CLERK"));
            key(Qt::Key_F6);
            QCOMPARE(f->env.messageTexts(), QStringList());
        }
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(loans(), 2);
        QCOMPARE(f->scalar(QStringLiteral("SELECT MIN(FDOCNO) FROM CIRCULATE")).toString(),
                 QStringLiteral("00042"));
        QCOMPARE(counter(), QStringLiteral("42"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")).toInt(), 2);
    }

    void freshWindow()
    {
        QVERIFY(start());
        QCOMPARE(w->windowTitle(), QStringLiteral("Issue . . ."));
        QVERIFY(!w->frame(0)->isEnabled());
        QVERIFY(!w->frame(1)->isEnabled());
        QVERIFY(!w->frame(2)->isVisible());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);
        MdiMainMenu* main = MdiMainMenu::instance();
        QVERIFY(main->toolbarButton(Preview)->isEnabled());
        QVERIFY(!main->toolbarButton(Search)->isEnabled());
        for (int b : {First, Previous, Next, Last})
            QVERIFY(!main->toolbarButton(b)->isEnabled());
        key(Qt::Key_F4);
        QCOMPARE(w->text(1)->text(), QStringLiteral("DOCNO"));
        QVERIFY(!w->text(1)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        key(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
    }

    void addingADocument_data() { TestDatabase::addBackendRows(); }
    void addingADocument()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("UPDATE CONTROL SET FDOCNO = '41'"));
        addFor(QStringLiteral("0001"));
        QCOMPARE(memberEdits, QStringList{"0001"});
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QCOMPARE(w->text(7)->text(), QStringLiteral("Ravi"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        line(QStringLiteral("d"), QStringLiteral("dk00001"));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay"));
        QCOMPARE(grid->text(5, 1), QStringLiteral("10"));
        QCOMPARE(grid->text(6, 1), QStringLiteral("A1"));
        QCOMPARE(active(), qMakePair(1, 2));
        line(QStringLiteral("D"), QStringLiteral("DK00003"));
        QCOMPARE(grid->text(5, 2), QStringLiteral("12.5"));
        type(QStringLiteral("V"));
        key(Qt::Key_Tab);
        type(QStringLiteral("VK00001"));
        key(Qt::Key_Tab);
        QCOMPARE(grid->text(5, 3), QStringLiteral("0"));
        QVERIFY(f->env.messages().isEmpty());

        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(counter(), QStringLiteral("42"));
        const Recordset rows = f->db().query(
            QStringLiteral("SELECT FDOCNO, FCUSTCODE, FMEDIACODE, FRENT, FUSERISS, FEMPCODE FROM CIRCULATE "
                           "ORDER BY FMEDIACODE"));
        QCOMPARE(rows.recordCount(), 3);
        QCOMPARE(rows.text("FDOCNO"), QStringLiteral("00042"));
        QCOMPARE(rows.text("FMEDIACODE"), QStringLiteral("DK00001"));
        QCOMPARE(rows.text("FUSERISS"), QStringLiteral("CLERK"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")).toInt(), 3);
    }

    // F4 straight after a typed Movie Id. checks that cell, then closes the line and opens a new one, on a
    // line F4 appended as on the first. A Movie Id. the cell check refuses stops F4. F4 after remarks typed
    // into an earlier line closes their cell too and goes to the blank line waiting at the end, so the next
    // character goes there.
    void f4StraightFromATypedCell()
    {
        QVERIFY(start());
        addFor(QStringLiteral("0001"));
        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        type(QStringLiteral("DK00001"));
        key(Qt::Key_F4);
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay"));
        QCOMPARE(active(), qMakePair(1, 2));
        QVERIFY(!grid->isEditing());

        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        type(QStringLiteral("DK00004"));
        key(Qt::Key_F4);
        QCOMPARE(f->env.messageTexts(), QStringList{"Rent is Not Fixed for This Language Movie!!"});
        QCOMPARE(active(), qMakePair(2, 2));
        QCOMPARE(grid->text(2, 2), QString());
        f->env.clearMessages();
        type(QStringLiteral("dk00003"));
        key(Qt::Key_F4);
        QCOMPARE(grid->text(3, 2), QStringLiteral("Lagaan"));
        QCOMPARE(active(), qMakePair(1, 3));

        grid->activateCell(7, 1);
        type(QStringLiteral("COPY"));
        key(Qt::Key_F4);
        QCOMPARE(active(), qMakePair(1, 3));
        type(QStringLiteral("D"));
        QCOMPARE(grid->text(7, 1), QStringLiteral("COPY"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("D"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("DK00003"));
        QCOMPARE(f->env.messageTexts(), QStringList());

        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        const Recordset rows =
            f->db().query(QStringLiteral("SELECT FMEDIACODE, FREMARKS FROM CIRCULATE ORDER BY FMEDIACODE"));
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.text("FMEDIACODE"), QStringLiteral("DK00001"));
        QCOMPARE(rows.text("FREMARKS"), QStringLiteral("COPY"));
    }

    // F4 straight after each typed Movie Id. closes every line alike: on the tenth line as on the first the
    // disc is checked, the line closed and a new one appended, so every disc typed is saved, also when a
    // refused disc came before it on its line.
    void everyLineClosedWithF4_data() { TestDatabase::addBackendRows(); }
    void everyLineClosedWithF4()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        for (int disc = 11; disc <= 20; ++disc)
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                   "VALUES (?, ?, 'D', 'EN')"),
                    {QStringLiteral("DK000%1").arg(disc), QStringLiteral("Film %1").arg(disc)});
        addFor(QStringLiteral("0001"));
        for (int row = 1; row <= 10; ++row) {
            type(QStringLiteral("D"));
            key(Qt::Key_Tab);
            if (row == 3) { // a disc refused first: the line takes the next one typed
                type(QStringLiteral("DK00004"));
                key(Qt::Key_F4);
                QCOMPARE(f->env.messageTexts(), QStringList{"Rent is Not Fixed for This Language Movie!!"});
                QCOMPARE(active(), qMakePair(2, 3));
                f->env.clearMessages();
            }
            type(QStringLiteral("DK000%1").arg(row + 10));
            key(Qt::Key_F4);
            QCOMPARE(f->env.messageTexts(), QStringList());
            QCOMPARE(grid->text(3, row), QStringLiteral("Film %1").arg(row + 10));
            QCOMPARE(active(), qMakePair(1, row + 1));
            QVERIFY(!grid->isEditing());
            QCOMPARE(grid->text(1, row + 1), QString());
        }
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(loans(), 10);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")).toInt(),
                 10);
    }

    // The last Movie Id. typed and not yet left: F6 checks it and saves it with the lines before it, and
    // Tab or Enter checks it and fills its line, on line 3 or 10 as on line 1.
    void keysStraightAfterTheLastTypedMovieId_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pressed");
        for (int lines : {1, 2, 3, 10}) {
            QTest::addRow("F6 on line %d", lines) << lines << int(Qt::Key_F6);
            QTest::addRow("Tab on line %d", lines) << lines << int(Qt::Key_Tab);
            QTest::addRow("Enter on line %d", lines) << lines << int(Qt::Key_Return);
        }
    }
    void keysStraightAfterTheLastTypedMovieId()
    {
        QFETCH(int, lines);
        QFETCH(int, pressed);
        QVERIFY(start());
        for (int disc = 11; disc <= 20; ++disc)
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                   "VALUES (?, ?, 'D', 'EN')"),
                    {QStringLiteral("DK000%1").arg(disc), QStringLiteral("Film %1").arg(disc)});
        addFor(QStringLiteral("0001"));
        for (int row = 1; row <= lines; ++row) {
            type(QStringLiteral("D"));
            key(Qt::Key_Tab);
            type(QStringLiteral("DK000%1").arg(row + 10));
            if (row < lines)
                key(Qt::Key_F4);
        }
        QVERIFY(grid->isEditing());
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(pressed);
        QCOMPARE(f->env.messageTexts(), QStringList());
        if (pressed == Qt::Key_F6) {
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
            QCOMPARE(loans(), lines);
            return;
        }
        QCOMPARE(grid->text(3, lines), QStringLiteral("Film %1").arg(lines + 10));
        QCOMPARE(active(), qMakePair(3, lines));
        QCOMPARE(loans(), 0);
    }

    // A first click from a header box into the grid lands on the clicked cell: a saved document called
    // up, the focus in its date box, a click on line 1's "Remarks" and the remark typed goes there and is
    // saved. A member code the header refuses keeps the focus: the click does nothing in the grid.
    void aFirstClickFromTheHeaderLandsOnItsCell_data() { TestDatabase::addBackendRows(); }
    void aFirstClickFromTheHeaderLandsOnItsCell()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const auto click = [this](int col, int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0009"));
        click(1, 1);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QVERIFY(w->frame(0)->isEnabled());
        type(QStringLiteral("D"));
        QCOMPARE(grid->text(1, 1), QString());
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        f->env.clearMessages();

        f->exec(QStringLiteral(
            "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE, "
            "FREMARKS) "
            "VALUES ('00008', '0001', 'D', 'DK00003', '2024-03-10 00:00:00', 12.5, 'E1', 'new'), "
            "('00008', '0001', 'D', 'DK00001', '2024-03-10 00:00:00', 10, 'E1', '')"));
        f->exec(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0001' WHERE FMEDIACODE IN ('DK00001', 'DK00003')"));
        key(Qt::Key_F5);
        type(QStringLiteral("00008"));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        click(7, 1);
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QCOMPARE(active(), qMakePair(7, 1));
        // The status bar tells the clicked cell ("Remarks" has no prompt), as when the cursor is walked onto
        // it.
        QCOMPARE(w->statusPanelText(1), QString());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::EditHint);
        QCOMPARE(grid->dataRowCount(), 2);
        type(QStringLiteral("SCRATCHED"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT FREMARKS FROM CIRCULATE WHERE FMEDIACODE = 'DK00001'"))
                     .toString(),
                 QStringLiteral("SCRATCHED"));
        QCOMPARE(loans(), 2);
    }

    // A member load that fails (the server down, the database unreadable) keeps the clerk in the member
    // box with the code he typed and the header open; once the database answers again, Enter loads the
    // member and the document goes on to its employee and its grid.
    void aFailedMemberLoadKeepsTheClerkInTheBox_data() { TestDatabase::addBackendRows(); }
    void aFailedMemberLoadKeepsTheClerkInTheBox()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        QVERIFY(startOn(outage.fixture()));
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        QVERIFY(outage.begin());
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{outage.text()});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(6)->text(), QString());
        QVERIFY(w->frame(0)->isEnabled());

        QVERIFY(outage.end());
        f->env.clearMessages();
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QCOMPARE(memberEdits, QStringList{"0001"});
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        type(QStringLiteral("E1"));
        key(Qt::Key_Return);
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled());
    }

    // F6 while the database does not answer (the server stopped, the file unreadable): one message, in the
    // words of a refused save where the server cannot be reached, no confirm-user dialog, nothing saved and
    // the typed document left as it is; once the database answers again F6 saves it, once.
    void aSaveWhileTheDatabaseIsDownKeepsTheDocument_data() { TestDatabase::addBackendRows(); }
    void aSaveWhileTheDatabaseIsDownKeepsTheDocument()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        QVERIFY(startOn(outage.fixture()));
        addFor(QStringLiteral("0001"));
        line(QStringLiteral("D"), QStringLiteral("DK00001"));
        line(QStringLiteral("D"), QStringLiteral("DK00002"));
        const QPair<int, int> cursor = active();
        f->env.clearMessages();
        QVERIFY(outage.begin());
        key(Qt::Key_F6);
        const QString refusal = backend == Backend::Postgres
                                    ? DbError::ServerUnreachableSaveText
                                    : QString::number(DbErrorNumber::GeneralFailure) + "  " + outage.text();
        QCOMPARE(f->env.messageTexts(), QStringList{refusal});
        QCOMPARE(confirm->calls(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("DK00001"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("DK00002"));
        QCOMPARE(active(), cursor);

        QVERIFY(outage.end());
        f->env.clearMessages();
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(confirm->calls(), 1);
        QCOMPARE(loans(), 2);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(DISTINCT FDOCNO) FROM CIRCULATE")).toInt(), 1);
    }

    // The window opened while the database does not answer: told once, and no window stands half loaded;
    // once the database answers again it opens whole.
    void aWindowOpenedWhileTheDatabaseIsDownDoesNotOpen_data() { TestDatabase::addBackendRows(); }
    void aWindowOpenedWhileTheDatabaseIsDownDoesNotOpen()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        f = outage.fixture();
        IssueShop::seed(f->db());
        confirm = std::make_unique<ConfirmUserStub>();
        MemberEdit::setHandler([this] { memberEdits << EditCustCode; });
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        registerIssueScreens();
        QVERIFY(outage.begin());
        QVERIFY(!f->open<ISSUE>(QStringLiteral("N21")));
        QCOMPARE(f->env.messageTexts(), QStringList{outage.text()});
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());

        QVERIFY(outage.end());
        f->env.clearMessages();
        w = f->open<ISSUE>(QStringLiteral("N21"));
        QVERIFY(w);
        grid = w->grid();
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);
        addFor(QStringLiteral("0001"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void headerChecks()
    {
        QVERIFY(start());
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        for (const char* refused : {"0009", "0002", "0003"}) {
            f->env.clearMessages();
            type(QString::fromLatin1(refused));
            key(Qt::Key_Return);
            QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
            QCOMPARE(QApplication::focusWidget(), w->text(0));
            QVERIFY(!w->frame(2)->isVisible());
            w->text(0)->clear();
        }
        QVERIFY(memberEdits.isEmpty());
        f->env.clearMessages();
        type(QStringLiteral("0004")); // blacklisted
        key(Qt::Key_Return);
        QVERIFY(f->env.messages().isEmpty());
        key(Qt::Key_Up);
        key(Qt::Key_Return); // left forward again: the dialog opens again
        QCOMPARE(memberEdits, (QStringList{"0004", "0004"}));

        // An employee accepted, then a code refused in his place: his name goes with him.
        type(QStringLiteral("E1"));
        key(Qt::Key_Return);
        QCOMPARE(w->text(7)->text(), QStringLiteral("Ravi"));
        w->frame(0)->setEnabled(true);
        w->text(2)->setFocus();
        w->text(2)->selectAll();
        f->exec(QStringLiteral("DELETE FROM MASEMP WHERE FEMPCODE = 'D'"));
        type(QStringLiteral("D"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Employee Code"});
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        QCOMPARE(w->text(7)->text(), QString());

        // F6 with the refused employee still in its box: nothing asked, nothing written.
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Employee Code"});
        QCOMPARE(confirm->calls(), 0);
        QCOMPARE(loans(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        // Edit: the number is looked up, the dialog never opens.
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        memberEdits.clear();
        f->env.clearMessages();
        key(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        type(QStringLiteral("00077"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Doc. No."});
        w->text(1)->clear();
        key(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
    }

    void balancePanel_data() { TestDatabase::addBackendRows(); }
    void balancePanel()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // 0001 owes 120.5 and has 200 advanced, of which a charge of 50 was paid 20 at its return and 30
        // later; 0004 owes nothing and has no advance; 0005 has spent beyond his advance.
        f->exec(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FRECDATE, FAMOUNT, FPAID, FDISCOUNT) VALUES "
            "('R1', '0001', 'A', '2024-03-01 00:00:00', 200, 200, 0), "
            "('R2', '0001', 'D', '2024-03-02 00:00:00', 50, 20, 0), "
            "('R3', '0001', 'B', '2024-03-03 00:00:00', 50, 30, 0), "
            "('R4', '0001', 'D', '2024-03-03 00:00:00', 320.5, 0, 0), "
            "('R5', '0005', 'A', '2024-03-01 00:00:00', 20, 20, 0), "
            "('R6', '0005', 'D', '2024-03-02 00:00:00', 35, 0, 0)"));
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("0001"));
        key(Qt::Key_Return);
        QVERIFY(w->frame(2)->isVisible());
        QCOMPARE(w->text(10)->text(), QStringLiteral("120.5"));
        QCOMPARE(w->text(10)->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(paintedTextContrast(w->text(10)) >= 4.5); // the figure reads on the red
        QCOMPARE(w->text(11)->text(), QStringLiteral("-170.5"));

        key(Qt::Key_Up);
        w->text(0)->setText(QStringLiteral("0004"));
        key(Qt::Key_Return);
        QCOMPARE(w->text(10)->text(), QString());
        QVERIFY(w->text(10)->palette().color(QPalette::Base) != QColor(255, 0, 0));
        QCOMPARE(w->text(11)->text(), QString());

        key(Qt::Key_Up);
        w->text(0)->setText(QStringLiteral("0005"));
        key(Qt::Key_Return);
        QCOMPARE(w->text(10)->text(), QStringLiteral("15"));
        QCOMPARE(w->text(11)->text(), QStringLiteral("-15"));

        // A code refused after him: neither his name nor his figures stay beside it.
        key(Qt::Key_Up);
        w->text(0)->setText(QStringLiteral("0009"));
        f->env.clearMessages();
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        for (int index : {6, 10, 11})
            QCOMPARE(w->text(index)->text(), QString());
        QVERIFY(w->text(10)->palette().color(QPalette::Base) != QColor(255, 0, 0));
        w->text(0)->setText(QStringLiteral("0005"));
        key(Qt::Key_Return);
        QCOMPARE(w->text(6)->text(), QStringLiteral("Esha"));

        // The panel's button and the grid's button print the member's dues.
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                           "VALUES ('00003', '0005', 'D', 'DK00006', ?, 10)"),
            {SqlValue::date(QDate::currentDate())});
        PreviewRecorder preview;
        f->env.clearMessages();
        QTest::mouseClick(w->cmd(0), Qt::LeftButton);
        QCOMPARE(preview.count(), 1);
        QVERIFY(preview.lastFile().endsWith(QLatin1String("/ballist.prn")));
        QVERIFY(preview.lastLines().contains(QStringLiteral(" 1 Doc. No: 00003 Customer: 0005 - Esha")));
        QTest::mouseClick(w->cmd(1), Qt::LeftButton);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("No Details found for the given Customer"));
    }

    void cellChecks_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("injectFailure");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("title"); // column 3 afterwards
        QTest::addColumn<QString>("rent");  // column 5 afterwards
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no category") << "0001"
                                     << ""
                                     << "" << false << QStringList{"Media Category should be entered"} << ""
                                     << "" << false;
        QTest::newRow("unknown category") << "0001"
                                          << "X"
                                          << "" << false << QStringList{"Invalid Media Category"} << ""
                                          << "" << false;
        QTest::newRow("not his category")
            << "0005"
            << "V"
            << "" << false << QStringList{"This Customer is not a member for this Media Category"} << ""
            << "" << false;
        QTest::newRow("no code") << "0001"
                                 << "D"
                                 << "" << false << QStringList{"Movie Id. should be entered"} << ""
                                 << "" << false;
        QTest::newRow("another category's disc")
            << "0001"
            << "V"
            << "DK00001" << false << QStringList{"Invalid Movie Id."} << ""
            << "" << false;
        QTest::newRow("no rent") << "0001"
                                 << "D"
                                 << "DK00004" << false
                                 << QStringList{"Rent is Not Fixed for This Language Movie!!"} << ""
                                 << "" << false;
        QTest::newRow("suspended") << "0001"
                                   << "D"
                                   << "DK00005" << false
                                   << QStringList{"Rent is Not Fixed for This Language Movie!!"} << ""
                                   << "" << false;
        QTest::newRow("out") << "0001"
                             << "D"
                             << "DK00006" << false
                             << QStringList{"This Movie is already Issued to customer 0005"} << ""
                             << "" << false;
        QTest::newRow("out with the borrower himself")
            << "0005"
            << "D"
            << "DK00006" << false << QStringList{"This Movie is already Issued to customer 0005"} << ""
            << "" << false;
        QTest::newRow("null rent") << "0001"
                                   << "V"
                                   << "VK00001" << false << QStringList{} << "Naya Din"
                                   << "0" << true;
        QTest::newRow("database failure") << "0001"
                                          << "D"
                                          << "DK00001" << true << QStringList{"injected"} << ""
                                          << "" << false;
    }
    void cellChecks()
    {
        QFETCH(QString, member);
        QFETCH(QString, category);
        QFETCH(QString, code);
        QFETCH(bool, injectFailure);
        QFETCH(QStringList, messages);
        QFETCH(QString, title);
        QFETCH(QString, rent);
        QFETCH(bool, accepted);
        QVERIFY(start());
        addFor(member);
        f->env.clearMessages();
        if (injectFailure)
            f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
                if (sql.contains(QLatin1String("LEFT JOIN RENTDET")))
                    return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
                return std::nullopt;
            });
        if (!category.isEmpty())
            type(category);
        key(Qt::Key_Tab);
        if (f->env.messages().isEmpty()) {
            type(code);
            key(Qt::Key_Tab);
        }
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts(), messages);
        QCOMPARE(grid->text(3, 1), title);
        QCOMPARE(grid->text(5, 1), rent);
        QCOMPARE(active().first != 1 && active().first != 2, accepted);
    }

    // A new shop without any rent set up: the disc's refusal says where rents are made, in the disc cell's
    // one exchange; a shop with rents but none for the disc keeps its refusal.
    void noRentSetUpYetSaysWhereToMakeOne_data() { TestDatabase::addBackendRows(); }
    void noRentSetUpYetSaysWhereToMakeOne()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("DELETE FROM RENTDET"));
        addFor(QStringLiteral("0001"));
        f->env.clearMessages();
        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        type(QStringLiteral("DK00001"));
        const qint64 before = f->db().serverExchanges();
        key(Qt::Key_Tab);
        QCOMPARE(f->db().serverExchanges() - before, backend == Backend::Postgres ? 1 : 0);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"No rent rate is set up yet: make one in Masters, Rental Details"});
        QCOMPARE(grid->text(3, 1), QString());
    }

    void aDiscSeenBeforeAsks()
    {
        QVERIFY(start());
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR) "
                           "VALUES ('00003', '0001', 'D', 'DK00001', '2023-06-09 00:00:00', "
                           "'2023-06-12 00:00:00')"));
        addFor(QStringLiteral("0001"));
        type(QStringLiteral("D"));
        key(Qt::Key_Tab);
        f->env.answer(Messages::Answer::No);
        type(QStringLiteral("DK00001"));
        key(Qt::Key_Tab);
        const QString question = "This Customer has already seen this movie on 09/06/2023. Do you want to "
                                 "issue the same once again?";
        QCOMPARE(f->env.messageTexts(), QStringList{question});
        QCOMPARE(active(), qMakePair(2, 1));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay")); // the filled cells stay
        QCOMPARE(grid->text(2, 1), QString());
        f->env.clearMessages();
        f->env.answer(Messages::Answer::Yes);
        type(QStringLiteral("DK00001"));
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{question});
        QVERIFY(active().first > 2);
    }

    void aDiscTakenElsewhereBeforeTheSave_data() { TestDatabase::addBackendRows(); }
    void aDiscTakenElsewhereBeforeTheSave()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        addFor(QStringLiteral("0001"));
        line(QStringLiteral("D"), QStringLiteral("DK00001"));
        line(QStringLiteral("D"), QStringLiteral("DK00002"));
        // Another workstation issues DK00002 first.
        f->exec(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0004' WHERE FMEDIACODE = 'DK00002'"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Movie is already Issued to customer 0004"});
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("DOCNO"));
        QCOMPARE(active(), qMakePair(2, 2));
        QCOMPARE(grid->text(2, 2), QStringLiteral("DK00002"));
        QCOMPARE(loans(), 0);
        QCOMPARE(counter(), QString());
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK00001'")).toString(),
            QString());
    }

    void anEmptyDocumentIsNotSaved()
    {
        QVERIFY(start());
        addFor(QStringLiteral("0001"));
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"No student Details found"});
        QCOMPARE(confirm->calls(), 0);
        QCOMPARE(counter(), QString());
        QVERIFY(grid->owns(QApplication::focusWidget()));
    }

    void aLoadedDocumentKeepsItsKeysAndMember_data() { TestDatabase::addBackendRows(); }
    void aLoadedDocumentKeepsItsKeysAndMember()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral(
            "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
            "FEMPCODE, FREMARKS) VALUES ('00008', '0001', 'D', 'DK00003', '2024-03-10 00:00:00', "
            "12.5, 'E1', 'new'), ('00008', '0001', 'D', 'DK00001', '2024-03-10 00:00:00', 10, "
            "'E1', '')"));
        f->exec(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0001' WHERE FMEDIACODE IN ('DK00001', 'DK00003')"));
        key(Qt::Key_F5);
        type(QStringLiteral("00008"));
        key(Qt::Key_Return);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QCOMPARE(w->text(7)->text(), QStringLiteral("Ravi"));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("10/03/2024"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("DK00001"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("DK00003"));
        QCOMPARE(w->rowStatus(1), QStringLiteral("E"));
        QVERIFY(grid->isLocked(1, 1) && grid->isLocked(2, 1) && grid->isLocked(2, 2));
        QVERIFY(w->text(0)->isReadOnly());
        key(Qt::Key_Return); // date
        key(Qt::Key_Return); // member: checked, no dialog in edit mode
        key(Qt::Key_Return); // employee: into the grid
        QVERIFY(memberEdits.isEmpty());
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(grid->isLocked(1, 1) && grid->isLocked(2, 1));
        f->env.clearMessages();
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // the code cell of a loaded line is left without a check
        QVERIFY(f->env.messages().isEmpty());
        key(Qt::Key_Down);
        key(Qt::Key_F7); // the second line ticked: removed by the save, its disc freed
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(loans(), 1);
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK00003'")).toString(),
            QString());
        QCOMPARE(counter(), QString());
    }

    void lookups_data() { TestDatabase::addBackendRows(); }
    void lookups()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        LookupStub lookup;
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        lookup.escape();
        key(Qt::Key_F1); // Esc in the member list empties the box and the name
        QCOMPARE(w->text(0)->text(), QString());
        lookup.choose(QStringLiteral("0001"), QStringLiteral("Asha"));
        key(Qt::Key_F1);
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QCOMPARE(LookupListRows(lookup.requests().constLast()),
                 (QStringList{"0001 Asha", "0004 Dev", "0005 Esha"}));
        key(Qt::Key_Return);
        type(QStringLiteral("E1"));
        key(Qt::Key_Return);

        lookup.choose(QStringLiteral("V"), QStringLiteral("VCD"));
        key(Qt::Key_F1);
        QCOMPARE(LookupListRows(lookup.requests().constLast()), (QStringList{"D DVD", "V VCD"}));
        QCOMPARE(grid->text(1, 1), QStringLiteral("V"));
        grid->setText(1, 1, QStringLiteral("D"));
        key(Qt::Key_Tab);
        lookup.choose(QStringLiteral("DK00003"), QStringLiteral("Lagaan [B2]"));
        key(Qt::Key_F1);
        // Every disc of the category that is not suspended, out or not, with its location.
        QCOMPARE(LookupListRows(lookup.requests().constLast()),
                 (QStringList{"DK00002 Deewar []", "DK00006 Guide []", "DK00003 Lagaan [B2]",
                              "DK00004 Roja []", "DK00001 Sholay [A1]"}));
        QCOMPARE(grid->text(2, 1), QStringLiteral("DK00003"));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Lagaan [B2]"));
        key(Qt::Key_Tab); // the check fills the plain name
        QCOMPARE(grid->text(3, 1), QStringLiteral("Lagaan"));
        QCOMPARE(lookup.calls(), 4);
    }

    void deleteResetsOnceTheMemberIsAccepted()
    {
        QVERIFY(start());
        f->exec(QStringLiteral(
            "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE) VALUES ('00008', '0001', 'DK00001')"));
        key(Qt::Key_F7);
        type(QStringLiteral("00099"));
        key(Qt::Key_Return); // not looked up
        type(QStringLiteral("15032024"));
        key(Qt::Key_Return);
        QVERIFY(f->env.messages().isEmpty());
        type(QStringLiteral("0001"));
        key(Qt::Key_Return);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QVERIFY(memberEdits.isEmpty());
        QCOMPARE(loans(), 1);
    }
};

QTEST_MAIN(tst_issue)
#include "tst_issue.moc"
