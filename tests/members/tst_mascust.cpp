// The member register driven from the keyboard on both backends: adding, editing, the queue, the
// display, the leave checks, the delete and the photos.

#include "FakePhotoCamera.h"
#include "FarServer.h"
#include "LookupStub.h"
#include "ScreenFixture.h"

#include "DateBox.h"
#include "MASCUST.h"
#include "MemberPhotos.h"
#include "MemberScreens.h"
#include "PHOTOCAP.h"
#include "SqlValue.h"
#include "mainwindow/CommandWords.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>

#include <memory>

using namespace CommandWords;

namespace
{

// The file is written as BMP whatever the path's extension, and its 8 by 8 size lets a test tell
// it from the 160 by 200 placeholder. QVERIFY inside a helper marks the test as failed and returns
// from the helper alone, so the calling test runs on without the image.
void writeImage(const QString& path, const QColor& colour)
{
    // QImage::save does not create folders, so the parents are made first; a fresh photo folder
    // would otherwise make the save fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

// Reads one corner pixel, which is enough because writeImage() fills the whole picture. A missing
// or unreadable file gives an invalid QColor, which equals none of the real colours, so the
// comparison fails instead of crashing on an empty image.
QColor colourOf(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

} // namespace

// Drives the member window through key presses and then checks the boxes, the messages and the
// stored rows. Each test builds its own fixture with start() or startOn(), which set f, main and
// w; the other helpers use these without checking them, so a test must wrap the start in QVERIFY
// before pressing a key. Messages pile up in f->env until clearMessages() is called, so a
// comparison covers everything shown since the last clearing.
class tst_mascust : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Set by startOn() and put back to null by cleanup() straight after the fixture goes, so a
    // later test cannot reach a main window from an earlier one. The member window is held in a
    // QPointer instead, which turns null by itself when the window is destroyed.
    MdiMainMenu* main = nullptr;
    QPointer<MASCUST> w;

    // Categories D "DVD", V "VCD", V1 "VCD new"; profession ENG; the counter at 41.
    bool start(Backend backend = Backend::Sqlite, const std::function<void()>& data = {})
    {
        return startOn(std::make_unique<ScreenFixture>(backend), data);
    }
    // Common rows come first, then the test's own data, then the main window and last the member
    // window, because the window reads tables as it opens. The opening function receives the call
    // that opens the window and must run it, since w is set inside; this lets a caller measure the
    // opening apart from the seeding. Returns false if either window did not come up.
    bool startOn(std::unique_ptr<ScreenFixture> fixture, const std::function<void()>& data = {},
                 const std::function<void(const std::function<void()>&)>& opening = {})
    {
        f = std::move(fixture);
        // The rows go in as V1, D, V although the tests expect D, V, V1 in the list, so a list
        // that merely showed them in insertion order would fail.
        f->exec(
            QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('V1', 'VCD new'), ('D', 'DVD'), "
                           "('V', 'VCD')"));
        f->exec(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'Engineer')"));
        f->exec(QStringLiteral("UPDATE CONTROL SET FCUSTCODE = '41'"));
        // Runs after the common rows so that a test can alter or delete them, as the empty code
        // table test does, and before any window has read them.
        if (data)
            data();
        main = f->showMainWindow();
        if (!main)
            return false;
        registerMemberScreens();
        const auto open = [this] { w = f->open<MASCUST>(QStringLiteral("N15")); };
        if (opening)
            opening(open);
        else
            open();
        return w != nullptr;
    }

    // The position goes into FPRINTADD; left out, it is a null QVariant and the member is not
    // queued. The fixed address, profession, deposit of 100 and e-mail are values that the display
    // tests look for, so changing them here changes what those tests must expect.
    void addMember(const QString& code, const QString& name, const QVariant& position = {})
    {
        f->exec(
            QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPROFCODE, FDOM, FDEPOSIT, "
                           "FEMAIL, FPRINTADD) VALUES (?, ?, 'Street 1', 'ENG', '2024-01-10 00:00:00', 100, "
                           "'m@example.in', ?)"),
            {code, name, position});
    }

    // simplified() collapses the padding between the description and the code to one blank, so a
    // row compares as "DVD D", and a ticked one as "DVD D [x]". The tests therefore do not depend
    // on the column width of the list.
    QStringList listItems() const
    {
        QStringList items;
        for (int i = 0; i < w->list(0)->count(); ++i) {
            const QListWidgetItem* item = w->list(0)->item(i);
            items << trimBlanks(item->text()).simplified() +
                         (item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
        }
        return items;
    }

    // Sets the state directly, without focus or a key press. Rows count in display order: with the
    // starting categories 0 is D, 1 is V and 2 is V1, and a category that sorts earlier would
    // shift them.
    void tick(int row) { w->list(0)->item(row)->setCheckState(Qt::Checked); }

    // F4, then the required boxes filled from the keyboard; the deposit typed as 1, 2, a, ".", 5.
    void startAddingFilled()
    {
        // F4 leaves the focus in the name box, so the typing that follows lands there. No category
        // is ticked in this helper: a test that expects F6 to save must call tick() first, or the
        // save is refused.
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("Anita's"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("12 MG Road"));
        // The focus jumps over the boxes between the address and the profession, leaving them
        // empty. Return then takes the lower-case "eng" through the profession's check and moves
        // on to the deposit.
        w->text(13)->setFocus();
        f->type(QStringLiteral("eng"));
        f->press(Qt::Key_Return);
        // The letter is meant to be dropped by the box: "12a.5" ends as 12.5, which is stored as
        // 1250 paise.
        f->type(QStringLiteral("12a.5"));
    }

    // The column name is put into the statement as text because an SQL placeholder can stand for a
    // value but not for an identifier; the member's code is bound. Pass column names as literals.
    QVariant column(const QString& code, const QString& name)
    {
        return f->scalar(QStringLiteral("SELECT %1 FROM MASCUST WHERE FCUSTCODE = ?").arg(name), {code});
    }

    // Sorted by code so that the result does not depend on the order of writing. Duplicate rows
    // are kept, so a category stored twice for a member shows up as a difference.
    QStringList categoriesOf(const QString& code)
    {
        const Recordset rows = f->db().query(
            QStringLiteral("SELECT FCATCODE FROM MEMTYPE WHERE FCUSTCODE = ? ORDER BY FCATCODE"), {code});
        QStringList codes;
        for (const Recordset::Row& row : rows.rows())
            codes << row.at(0).toString();
        return codes;
    }

    // The exchanges with the server the action makes (none on the embedded database).
    qint64 exchanges(const std::function<void()>& action)
    {
        const qint64 before = f->db().serverExchanges();
        action();
        return f->db().serverExchanges() - before;
    }
    // Turns an expected count into one that fits the backend under test: onTheServer(1) is 1 on
    // Postgres and 0 on the embedded database, so a single comparison serves both.
    qint64 onTheServer(qint64 count) const { return f->backend() == Backend::Postgres ? count : 0; }

    // Browses to the member, then F5: the member is shown open for change.
    void editMember(const QString& code)
    {
        // The focus is put on the window itself so that F5 does not depend on the box a previous
        // step ended in. F5 then moves the focus to the code box, and Return there is what reads
        // the member.
        w->setFocus();
        f->press(Qt::Key_F5);
        f->type(code);
        f->press(Qt::Key_Return);
    }

private slots:
    // Called on the class and not on a dialog, so what it resets would otherwise carry over from
    // one test to the next.
    void init() { PHOTOCAP::forgetLastSaved(); }
    void cleanup()
    {
        // The handler is static and outlives the fixture; left in place, one test's dialog script
        // would run when a later test clicks on a photo. It is removed before the windows go.
        PhotoCapture::setHandler({});
        f.reset();
        main = nullptr;
    }

    // While adding, the code box holds "CNO" in place of a code, since the real one is drawn when
    // F6 saves. The expected date is a fixed day, so the test relies on the window seeing 15 March
    // 2024 as today.
    void addStartsWithThePlaceholder()
    {
        QVERIFY(start());
        f->press(Qt::Key_F4);
        QCOMPARE(w->text(0)->text(), QStringLiteral("CNO"));
        QVERIFY(!w->text(0)->isEnabled());
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        QCOMPARE(listItems(), (QStringList{"DVD D", "VCD V", "VCD new V1"}));
        f->press(Qt::Key_Up); // the code box is disabled: the focus stays
        QCOMPARE(QApplication::focusWidget(), w->text(1));
    }

    // The register's actions on a server far away, counted in round trips (exchanges through the relay),
    // not timed: opening it, adding a member, and changing one (put in the address queue).
    void roundTripsOnAFarServer()
    {
        // QSKIP leaves the test function here, so nothing below runs without a server to relay to.
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        // The opening is passed in separately so that the bound of 2 covers the member window
        // alone; the seeding and the main window have done their exchanges before it.
        QVERIFY(startOn(
            std::make_unique<ScreenFixture>(far.freshDatabase()),
            [this] {
                addMember("0001", "RAVI");
                f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'V')"));
            },
            [&](const std::function<void()>& open) {
                trips.expect(QStringLiteral("window opened"), 2, open);
            }));
        startAddingFilled();
        tick(0);
        // A count over its bound does not end the test here. The excesses are gathered and checked
        // together through overBounds() at the end, so one slow action does not hide the others.
        trips.expect(QStringLiteral("member added"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
        QCOMPARE(categoriesOf("0042"), QStringList{"D"});
        // The bound of one covers the whole helper: F5, the typed code and Return together.
        trips.expect(QStringLiteral("member called up (F5, his code)"), 1,
                     [&] { editMember(QStringLiteral("0001")); });
        QCOMPARE(w->text(1)->text(), QStringLiteral("RAVI"));
        w->chk(0)->setChecked(true);
        w->text(1)->setText(QStringLiteral("RAVI K"));
        tick(0);
        trips.expect(QStringLiteral("member changed"), 3, [&] { f->press(Qt::Key_F6); });
        // The list has not been cleared since the add, so finding the same single message shows
        // that saving the change raised none of its own.
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        QCOMPARE(column("0001", "FCUSTNAME").toString(), QStringLiteral("RAVI K"));
        // This is a queue position and not the member's code, though they look alike here: nobody
        // was queued, so he gets the first position, 0001.
        QCOMPARE(column("0001", "FPRINTADD").toString(), QStringLiteral("0001"));
        QCOMPARE(categoriesOf("0001"), (QStringList{"D", "V"}));
    }

    // A member called up by his code (F5, the code, Enter) comes whole in one exchange with the server:
    // his row, his profession's name, his referrer's own details and every category with his own ticked,
    // his codes taken without regard to case and to blanks at either end. F5 itself reads nothing, and a
    // code that names no member is refused after one exchange.
    void aMemberIsCalledUpInOneExchange_data() { TestDatabase::addBackendRows(); }
    void aMemberIsCalledUpInOneExchange()
    {
        QFETCH(Backend, backend);
        // The stored codes are deliberately untidy: ' 0001 ' has blanks on both sides and 'eng '
        // is lower case with one behind. FREFNAME holds 'old name', so seeing RAVI later proves
        // that the referrer's own row was read and not the copy kept with the member.
        QVERIFY(start(backend, [this] {
            addMember("0001", "RAVI");
            addMember("0002", "ANITA");
            f->exec(QStringLiteral("UPDATE MASCUST SET FREFBY = ' 0001 ', FREFNAME = 'old name', FPROFCODE = "
                                   "'eng ' WHERE FCUSTCODE = '0002'"));
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0002', 'V1')"));
        }));
        // Neither member has a photo. Without the placeholder file the referrer's missing photo
        // would raise a file error, and the empty message list expected below would fail.
        MemberPhotos::installPlaceholder();
        w->setFocus();
        // Zero on both backends: F5 fills the category list from what the window already holds,
        // with nothing ticked.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F5); }), 0);
        QCOMPARE(listItems(), (QStringList{"DVD D", "VCD V", "VCD new V1"}));
        // Typing is inside the counted action, so the one exchange covers the keystrokes as well
        // as the refusal on Return. On the refusal the focus stays in the code box.
        QCOMPARE(exchanges([this] {
                     f->type(QStringLiteral("0009"));
                     f->press(Qt::Key_Return);
                 }),
                 onTheServer(1));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));

        // A category made since the window opened comes with the member.
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('B', 'Blu-ray')"));
        f->env.clearMessages();
        // Replaces the refused 0009 in the box that still has the focus, so the next Return runs
        // the check again on 0002 without a second F5.
        w->text(0)->setText(QStringLiteral("0002"));
        QCOMPARE(exchanges([this] { f->press(Qt::Key_Return); }), onTheServer(1));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(1)->text(), QStringLiteral("ANITA"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("Engineer"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("RAVI"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("Street 1"));
        // Blu-ray was not there when F5 was pressed, so its presence shows that the list was
        // rebuilt from the member's single exchange, and V1 is ticked from his MEMTYPE row.
        QCOMPARE(listItems(), (QStringList{"Blu-ray B", "DVD D", "VCD V", "VCD new V1 [x]"}));
        QCOMPARE(QApplication::focusWidget(), w->text(1));
    }

    void addSavesTheMemberUnderADrawnCode_data() { TestDatabase::addBackendRows(); }
    void addSavesTheMemberUnderADrawnCode()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        startAddingFilled();
        QCOMPARE(w->text(10)->text(), QStringLiteral("12.5"));
        // setText bypasses the key handling, as a paste would. The text is full of quotes and must
        // arrive in FADDR2 unchanged, which holds only if it is passed as a value and not built
        // into the statement. The apostrophe typed in the name, in contrast, is stored as a
        // backtick.
        w->text(4)->setText(QStringLiteral("x' OR '1'='1")); // pasted
        // Rows 0 and 2 are D and V1; leaving out the middle one shows that the ticks are matched
        // to their own codes.
        tick(0);
        tick(2);
        f->press(Qt::Key_F6);
        // The counter goes from 41 to 42. The member's code is padded to four digits, 0042, while
        // CONTROL keeps the bare "42", as the check further down shows.
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(column("0042", "FCUSTNAME").toString(), QStringLiteral("Anita`s"));
        QCOMPARE(column("0042", "FADDR2").toString(), QStringLiteral("x' OR '1'='1"));
        QCOMPARE(column("0042", "FPROFCODE").toString(), QStringLiteral("ENG"));
        QCOMPARE(Money::fromVariant(column("0042", "FDEPOSIT")).paise(), 1250);
        QCOMPARE(SqlValue::toDateTime(column("0042", "FDOM")).date(), QDate(2024, 3, 15));
        QVERIFY(column("0042", "FPRINTADD").isNull());
        QCOMPARE(categoriesOf("0042"), (QStringList{"D", "V1"}));
        QCOMPARE(f->scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL")).toString(), QStringLiteral("42"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toInt(), 1);
        // Z is the resting mode: a successful add empties the form, where a refused one stays in A
        // with the entries kept.
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(0)->text(), QString());
    }

    // Members brought in from another list hold 0042 and 0043 while the counter still says 41: the new
    // member gets the first free code, and the counter moves on to it.
    void aCounterBehindTheMembersPassesOverTheirCodes_data() { TestDatabase::addBackendRows(); }
    void aCounterBehindTheMembersPassesOverTheirCodes()
    {
        QFETCH(Backend, backend);
        // From 41 the next code is 42, which is taken, then 43, also taken, so 44 is drawn.
        // CONTROL must end at 44 and not 42, or the following add would walk over the same codes
        // again.
        QVERIFY(start(backend, [this] {
            addMember(QStringLiteral("0042"), QStringLiteral("Imported One"));
            addMember(QStringLiteral("0043"), QStringLiteral("Imported Two"));
        }));
        startAddingFilled();
        tick(0);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0044"});
        QCOMPARE(column("0044", "FCUSTNAME").toString(), QStringLiteral("Anita`s"));
        QCOMPARE(column("0042", "FCUSTNAME").toString(), QStringLiteral("Imported One"));
        // The count guards against a second row under the imported code, which reading the name
        // alone might not reveal.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST WHERE FCUSTCODE = '0042'")).toInt(),
                 1);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL")).toString(), QStringLiteral("44"));
    }

    void anEmptyDepositIsZeroAndTheQueueTickIsNotStoredWhileAdding()
    {
        QVERIFY(start());
        startAddingFilled();
        // Removes the 12.5 typed by the helper. The deposit is not a required entry: empty is
        // stored as zero and the save goes through.
        w->text(10)->clear();
        w->chk(0)->setChecked(true);
        tick(1);
        f->press(Qt::Key_F6);
        QCOMPARE(Money::fromVariant(column("0042", "FDEPOSIT")).paise(), 0);
        QVERIFY(column("0042", "FPRINTADD").isNull());
        w->setFocus();
        // Down goes to the last member. It finds 0042 without the window being reopened, so the
        // save has to bring the browse list up to date itself.
        f->press(Qt::Key_Down); // the new member is in the browse list
        QCOMPARE(w->text(0)->text(), QStringLiteral("0042"));
    }

    // An added member takes his place in the browse list by code: after the members listed before him.
    void anAddedMemberIsBrowsedInCodeOrder()
    {
        // The drawn code 0042 falls between 0007 and 0100, so a member simply appended to the
        // browse list would come out last and fail the test.
        QVERIFY(start(Backend::Sqlite, [this] {
            addMember(QStringLiteral("0007"), QStringLiteral("Seven"));
            addMember(QStringLiteral("0100"), QStringLiteral("Hundred"));
        }));
        startAddingFilled();
        tick(0);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
        QStringList browsed;
        // Reads the shared browse list itself, whose first column is the code, so the whole order
        // is checked in one go and not key by key.
        for (const Recordset::Row& row : NavRecordset.rows())
            browsed << row.value(0).toString();
        QCOMPARE(browsed, (QStringList{"0007", "0042", "0100"}));
    }

    void aFailedAddStoresNothingAndShowsThePlaceholder_data() { TestDatabase::addBackendRows(); }
    void aFailedAddStoresNothingAndShowsThePlaceholder()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        startAddingFilled();
        tick(0);
        // Refuses the category insert alone and lets every other statement through. The empty
        // MASCUST and the counter still at 41 then show that the member, his categories and the
        // counter are saved together or not at all.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO MEMTYPE")))
                return DbError(DbErrorNumber::DataTruncated, QStringLiteral("String data, right truncation"));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        // A database error is shown as its number, two blanks and its text; the test builds the
        // same form.
        QCOMPARE(f->env.messageTexts(), QStringList{QString::number(DbErrorNumber::DataTruncated) +
                                                    "  String data, right truncation"});
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toInt(), 0);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MEMTYPE")).toInt(), 0);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL")).toString(), QStringLiteral("41"));
        // The form stays in adding mode with the entries kept so that the user can try again. The
        // code box must go back to "CNO", as 0042 was not given out. The name already shows the
        // backtick form, because that conversion reaches the box too.
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("CNO"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Anita`s"));
        // The injector stays active until it is replaced, so without this the second F6 would fail
        // in the same way.
        f->db().setFailureInjector({});
        f->env.clearMessages();
        f->press(Qt::Key_F6); // the next attempt draws the same code
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
    }

    // A new shop: where the professions or the categories are still empty, the refusals say so and where
    // they are made, from the reads the window makes anyway (as it opens, as F4 starts, as the box is left);
    // where the table holds rows, the refusals stay as they are.
    void anEmptyCodeTableIsToldWithWhereToMakeIt_data()
    {
        // Four combinations for each available backend. The rows with a table filled act as the
        // control: they must show the ordinary refusals, without the hint about where to make the
        // missing entries.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("professions");
        QTest::addColumn<bool>("categories");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + ", nothing set up") << b << false << false;
            QTest::newRow(name + ", no profession") << b << false << true;
            QTest::newRow(name + ", no category") << b << true << false;
            QTest::newRow(name + ", both set up") << b << true << true;
        }
    }
    void anEmptyCodeTableIsToldWithWhereToMakeIt()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, professions);
        QFETCH(bool, categories);
        // Deletes the common rows before the windows exist, so the member window opens on empty
        // tables.
        QVERIFY(start(backend, [&] {
            if (!professions)
                f->exec(QStringLiteral("DELETE FROM MASPROF"));
            if (!categories)
                f->exec(QStringLiteral("DELETE FROM MASCAT"));
        }));
        const QString noProfession =
            QStringLiteral("No profession is set up yet: make one in Masters, Profession");
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F4); }), onTheServer(1));
        f->type(QStringLiteral("Anita"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("12 MG Road"));
        // The profession box is entered but left empty, so F6 finds a missing required entry. No
        // exchange is allowed here: whether any profession exists must be known from the read that
        // F4 made.
        w->text(13)->setFocus();
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F6); }), 0);
        // The list of missing fields ends in a carriage return. With no profession set up, another
        // one and the hint follow, which leaves a blank line between the two parts.
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral(
                                 "Values of the following field(s) are missing or invalid \rProfession\r") +
                             (professions ? QString() : QStringLiteral("\r") + noProfession)});
        QCOMPARE(QApplication::focusWidget(), w->text(13));

        f->env.clearMessages();
        f->type(QStringLiteral("XYZ"));
        // Leaving the box with a code in it costs one exchange, and that same read must tell an
        // unknown code from an empty table, since the two have different messages.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_Return); }), onTheServer(1));
        QCOMPARE(f->env.messageTexts(),
                 QStringList{professions ? QStringLiteral("Invalid Profession code") : noProfession});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(13));
        // The profession is made while the window is open. The check on leaving the box asks the
        // database again, so ENG is accepted without reopening the window.
        if (!professions)
            f->exec(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'Engineer')"));

        f->env.clearMessages();
        w->text(13)->setText(QStringLiteral("ENG"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        // With the required boxes valid, the save reaches the category check. It too must be
        // settled without an exchange, from the list already loaded.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F6); }), 0);
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{categories
                            ? QStringLiteral("Select Atleast one Type of Category for Membership")
                            : QStringLiteral(
                                  "No media category is set up yet: make one in Masters, Media Category")});
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toInt(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
    }

    void noCategoryTickedWritesNothing()
    {
        // Everything but a category is filled in, so the missing tick is the one reason left for
        // the refusal. The address checked at the end shows that a refused save keeps what was
        // typed.
        QVERIFY(start());
        startAddingFilled();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Select Atleast one Type of Category for Membership"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toInt(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(3)->text(), QStringLiteral("12 MG Road"));
    }

    // F6 with an unknown profession in the focused box: its check refuses and the save stops.
    void aRefusedCheckOfTheFocusedBoxStopsTheSave()
    {
        QVERIFY(start());
        startAddingFilled();
        // A category is ticked so that the refusal can come from nothing but the profession.
        tick(0);
        // The focus never leaves the box after the text changes, so its leave check has not run
        // when F6 arrives. The save must run that check itself, or XXX would be stored.
        w->text(13)->setFocus();
        w->text(13)->setText(QStringLiteral("XXX"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Profession code"});
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toInt(), 0);
        QCOMPARE(QApplication::focusWidget(), w->text(13));
    }

    void editWritesTheMembersOwnColumns_data() { TestDatabase::addBackendRows(); }
    void editWritesTheMembersOwnColumns()
    {
        QFETCH(Backend, backend);
        // Here "0002" is the first member's position in the print queue and has nothing to do with
        // the second member's code. The second member is there to show that the update touches one
        // row.
        QVERIFY(start(backend, [this] {
            addMember("0001", "RAVI", "0002");
            addMember("0002", "OTHER");
            f->exec(QStringLiteral(
                "UPDATE MASCUST SET FCANCEL = 'C', FCANREM = 'moved', FCANDATE = "
                "'2024-02-01 00:00:00', FSUSPEND = 'T', FDELETED = 'B' WHERE FCUSTCODE = '0001'"));
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'V')"));
        }));
        editMember(QStringLiteral("0001"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("RAVI"));
        QCOMPARE(listItems(), (QStringList{"DVD D", "VCD V [x]", "VCD new V1"}));
        QCOMPARE(w->lbrem()->text(), QStringLiteral("This Membership is Cancelled on 01/02/2024"));
        QVERIFY(w->chk(0)->isChecked());
        // The name and the e-mail take different paths: O'BRIEN is stored with a backtick, while
        // the apostrophe in the e-mail address has to survive as it is.
        w->text(1)->setText(QStringLiteral("O'BRIEN")); // pasted
        w->text(12)->setText(QStringLiteral("o'b@example.in"));
        tick(0);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(column("0001", "FCUSTNAME").toString(), QStringLiteral("O`BRIEN"));
        QCOMPARE(column("0001", "FEMAIL").toString(), QStringLiteral("o'b@example.in"));
        // The tick in the queue box was left as loaded, so the member keeps the position he had.
        // The columns checked after it have no entry in this test, and an update that wrote the
        // whole row would wipe them.
        QCOMPARE(column("0001", "FPRINTADD").toString(), QStringLiteral("0002"));
        QCOMPARE(column("0001", "FCANCEL").toString(), QStringLiteral("C"));
        QCOMPARE(column("0001", "FCANREM").toString(), QStringLiteral("moved"));
        QCOMPARE(column("0001", "FSUSPEND").toString(), QStringLiteral("T"));
        QCOMPARE(column("0001", "FDELETED").toString(), QStringLiteral("B"));
        QCOMPARE(categoriesOf("0001"), (QStringList{"D", "V"}));
        QCOMPARE(column("0002", "FCUSTNAME").toString(), QStringLiteral("OTHER"));
        // Changing a member draws no code, so the counter stays at 41.
        QCOMPARE(f->scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL")).toString(), QStringLiteral("41"));
    }

    void queueWhileEditing_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QVariant>("own");   // the edited member's position before
        QTest::addColumn<QVariant>("other"); // another member's position
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<QString>("message");
        // An empty QVariant means not queued, both before and after. A newly queued member gets
        // the highest position plus one, so 0003 leads to 0004; 9999 has no four-digit successor
        // and is refused.
        const QList<std::tuple<const char*, QVariant, QVariant, bool, QVariant, const char*>> cases = {
            {"none queued gives 0001", {}, {}, true, "0001", ""},
            {"after 0003", {}, "0003", true, "0004", ""},
            {"a queued member keeps his place", "0002", "0003", true, "0002", ""},
            {"unticking takes him out", "0002", {}, false, {}, ""},
            {"full at 9999", {}, "9999", true, {}, "Address print queue is full"},
        };
        // The case name is joined to the backend name, which keeps the row tags distinct when both
        // databases are available.
        for (Backend backend : TestDatabase::availableBackends())
            for (const auto& [name, own, other, ticked, after, message] : cases)
                QTest::newRow(QStringLiteral("%1 %2").arg(TestDatabase::backendName(backend), name).toUtf8())
                    << backend << own << other << ticked << after << QString::fromLatin1(message);
    }
    void queueWhileEditing()
    {
        QFETCH(Backend, backend);
        QFETCH(QVariant, own);
        QFETCH(QVariant, other);
        QFETCH(bool, ticked);
        QFETCH(QVariant, after);
        QFETCH(QString, message);
        QVERIFY(start(backend, [&] {
            addMember("0001", "RAVI", own);
            addMember("0002", "OTHER", other);
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'V')"));
        }));
        editMember(QStringLiteral("0001"));
        w->chk(0)->setChecked(ticked);
        // The name is changed in every case so that the last check can tell a refused save from a
        // completed one.
        w->text(1)->setText(QStringLiteral("RAVI K"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Null is compared separately because toString() gives an empty string for a null and for
        // an empty value alike; taking a member out of the queue must leave a true null.
        QCOMPARE(column("0001", "FPRINTADD").isNull(), after.isNull());
        QCOMPARE(column("0001", "FPRINTADD").toString(), after.toString());
        // A full queue stops the whole save and not just the queueing: the form stays in editing
        // mode and the changed name is not written.
        if (!message.isEmpty()) {
            QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
            QCOMPARE(w->formMode(), QStringLiteral("E"));
            QCOMPARE(column("0001", "FCUSTNAME").toString(), QStringLiteral("RAVI")); // nothing written
        }
    }

    void displayShowsTheReferrer_data() { TestDatabase::addBackendRows(); }
    void displayShowsTheReferrer()
    {
        QFETCH(Backend, backend);
        // Two kinds of referrer are set up. 0001 is a member, so his current details must replace
        // the old copies in 0002's row; 0009 is not, so 0003 must show the copies stored with him.
        // The MEMTYPE rows add a double V1, which must still give one ticked line, and a row for
        // 10001, which must leave V unticked.
        QVERIFY(start(backend, [this] {
            addMember("0001", "RAVI");
            addMember("0002", "ANITA");
            addMember("0003", "MEENA");
            f->exec(
                QStringLiteral("UPDATE MASCUST SET FREFBY = '0001', FREFNAME = 'old name', FREFEMAIL = 'old' "
                               "WHERE FCUSTCODE = '0002'"));
            f->exec(
                QStringLiteral("UPDATE MASCUST SET FREFBY = '0009', FREFNAME = 'GONE', FREFADDR1 = 'addr', "
                               "FREFEMAIL = 'g@x', FCANREM = '', FCANDATE = '2024-02-03 00:00:00' "
                               "WHERE FCUSTCODE = '0003'"));
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('10001', 'V'), "
                                   "('0002', 'V1'), ('0002', 'V1')"));
        }));
        MemberPhotos::installPlaceholder();
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0002")), Qt::blue);
        w->setFocus();
        // The window stands on the first member after opening, so Right leads to the second.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_Right); }), onTheServer(1)); // next from the first: 0002
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("RAVI"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("Street 1"));
        QCOMPARE(w->text(11)->text(), QStringLiteral("m@example.in"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("Engineer"));
        QCOMPARE(w->text(10)->text(), QStringLiteral("100"));
        // Pic(0) is the member's own photo and Pic(1) the referrer's. Referrer 0001 has no photo
        // file, so the placeholder appears there.
        QVERIFY(!w->Pic(0)->pixmap().isNull());
        QCOMPARE(w->Pic(1)->pixmap().size(), QSize(160, 200)); // the placeholder
        QCOMPARE(listItems(), (QStringList{"DVD D", "VCD V", "VCD new V1 [x]"}));
        QCOMPARE(w->lbrem()->text(), QString());
        QVERIFY(!w->frame(0)->isEnabled());
        f->press(Qt::Key_Right);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0003"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("GONE"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("addr"));
        QCOMPARE(w->text(11)->text(), QStringLiteral("g@x"));
        // A member without a photo gets an empty box, not the placeholder. The referrer's box is
        // empty as well, because 0009 is not a member.
        QVERIFY(w->Pic(0)->pixmap().isNull());
        QVERIFY(w->Pic(1)->pixmap().isNull());
        // The test data gives 0003 a cancel date and an empty remark but sets no FCANCEL, so the
        // date alone must bring up the line. The day comes first: 2024-02-03 reads 03/02/2024.
        QCOMPARE(w->lbrem()->text(), QStringLiteral("This Membership is Cancelled on 03/02/2024"));
        QCOMPARE(w->statusPanelText(2), QStringLiteral(" F4-Add, F5-Edit, F7-Delete, Ctl+T-Close "));
        f->press(Qt::Key_Up); // first
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    // Browsing locks the frame; the member's and the referrer's photos still show their own colours.
    void photosKeepTheirColoursInEveryMode()
    {
        QVERIFY(start(Backend::Sqlite, [this] {
            addMember("0001", "RAVI");
            addMember("0002", "ANITA");
            f->exec(QStringLiteral("UPDATE MASCUST SET FREFBY = '0001' WHERE FCUSTCODE = '0002'"));
        }));
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0001")), Qt::red);
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0002")), Qt::blue);
        // Grabs the box as it is painted. Asking for its pixmap would return the picture as loaded
        // and would miss the greying that Qt applies to a disabled label.
        const auto shown = [this](int index) {
            QLabel* box = w->Pic(index);
            return box->grab().toImage().pixelColor(box->rect().center());
        };
        w->setFocus();
        f->press(Qt::Key_Right); // next from the first: 0002
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        QVERIFY(!w->frame(0)->isEnabled());
        QCOMPARE(shown(0), QColor(Qt::blue));
        QCOMPARE(shown(1), QColor(Qt::red));
        // F5 unlocks the frame with the member still shown, so the same two photos are checked
        // once disabled and once enabled.
        f->press(Qt::Key_F5);
        QVERIFY(w->frame(0)->isEnabled());
        QCOMPARE(shown(0), QColor(Qt::blue));
        QCOMPARE(shown(1), QColor(Qt::red));
    }

    void leaveChecks()
    {
        QVERIFY(start(Backend::Sqlite, [this] { addMember("0001", "RAVI"); }));
        w->setFocus();
        f->press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type(QStringLiteral("0099"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        // Messages accumulate, so each step clears them; otherwise the next comparison would still
        // find the earlier refusal.
        f->env.clearMessages();
        w->text(0)->setText(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("RAVI"));
        QCOMPARE(QApplication::focusWidget(), w->text(1));

        w->text(1)->clear();
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        f->env.clearMessages();
        // The required-entry check applies when moving forward. Going back must stay possible with
        // the name empty, or the user could not return to correct the code.
        f->press(Qt::Key_Up); // backwards: no message
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        // Fills the name again so that the steps below do not run into the required-entry check.
        w->text(1)->setText(QStringLiteral("RAVI"));

        w->text(2)->setFocus();
        f->type(QStringLiteral("0077"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Invalid Reference. To continue with manual leave blank and continue"});
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->env.clearMessages();

        // The date check differs from the one for the name: it also refuses when moving backwards
        // with Up. 31 February has the right form but is no real day, so checking the digits alone
        // would let it pass.
        w->mskdt(0)->setFocus();
        w->mskdt(0)->setMaskedText(QStringLiteral("31/02/2024"));
        f->press(Qt::Key_Up);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
    }

    // A referrer who is a member: his details and photo come in; without a photo, the placeholder; a
    // missing placeholder is the file error, and the details stay.
    void referrerFill()
    {
        QVERIFY(start(Backend::Sqlite, [this] { addMember("0001", "RAVI"); }));
        startAddingFilled();
        // The referrer's e-mail box is filled by hand first. Entering a referrer brings in his
        // name and address but must leave this text alone, unlike browsing, which shows the
        // referrer's own e-mail.
        w->text(11)->setText(QStringLiteral("kept@example.in"));
        w->text(2)->setFocus();
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        // No placeholder has been installed yet and 0001 has no photo, so the one message is about
        // the missing file. The name and address must have been filled in despite it.
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().contains(QStringLiteral("nophoto.jpg")));
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("RAVI"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("Street 1"));
        QCOMPARE(w->text(11)->text(), QStringLiteral("kept@example.in"));

        MemberPhotos::installPlaceholder();
        f->env.clearMessages();
        // Going back into the box and pressing Return runs the check again although the code is
        // unchanged, so each change to the photo files shows up.
        w->text(2)->setFocus();
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->Pic(1)->pixmap().size(), QSize(160, 200));
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0001")), Qt::blue);
        w->text(2)->setFocus();
        f->press(Qt::Key_Return);
        // The size tells the pictures apart: 8 by 8 is the member's own photo from writeImage(),
        // 160 by 200 the placeholder.
        QCOMPARE(w->Pic(1)->pixmap().size(), QSize(8, 8));

        w->text(2)->setFocus();
        w->text(2)->clear();
        f->press(Qt::Key_Return); // empty: the photo goes, typed details stay
        QVERIFY(w->Pic(1)->pixmap().isNull());
        QCOMPARE(w->text(15)->text(), QStringLiteral("RAVI"));
    }

    void f1ThenEscEmptiesCodeAndName()
    {
        QVERIFY(start());
        // Has to exist before F1 is pressed, since it answers in place of the lookup window;
        // escape() sets that answer to a cancelled search.
        LookupStub lookup;
        startAddingFilled();
        w->text(2)->setFocus();
        w->text(2)->setText(QStringLiteral("0001"));
        w->text(15)->setText(QStringLiteral("someone"));
        lookup.escape();
        f->press(Qt::Key_F1);
        // Leaving the search with Esc clears both boxes, even though they held text before, so no
        // name is left standing beside an empty code.
        QCOMPARE(w->text(2)->text(), QString());
        QCOMPARE(w->text(15)->text(), QString());
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASCUST"));
    }

    void focusWalkThroughTheList()
    {
        QVERIFY(start());
        startAddingFilled();
        w->mskdt(0)->setFocus();
        f->press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->list(0));
        QCOMPARE(w->list(0)->currentRow(), 0);
        f->press(Qt::Key_Space);
        QCOMPARE(w->list(0)->item(0)->checkState(), Qt::Checked);
        // Return steps through the list one row at a time: from row 0 to 1, from 1 to 2, and the
        // third press leaves the list.
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return); // from the last item on to "Ref. By"
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->list(0));
        // Coming back with Up lands on the bottom row, so the list is walked backwards from where
        // it was left.
        QCOMPARE(w->list(0)->currentRow(), 2);
        w->text(11)->setFocus();
        f->press(Qt::Key_Return); // the last entry: the focus stays
        QCOMPARE(QApplication::focusWidget(), w->text(11));
        w->chk(0)->setFocus();
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->text(11));
    }

    void idleKeysAndTheCloseBox()
    {
        QVERIFY(start(Backend::Sqlite, [this] {
            addMember("0001", "RAVI");
            addMember("0002", "ANITA");
        }));
        w->setFocus();
        // At rest there is nothing to cancel, so Esc asks nothing. The same key while adding,
        // further down, asks for confirmation.
        f->press(Qt::Key_Escape);
        QCOMPARE(f->env.messageTexts(), QStringList());
        f->press(Qt::Key_Down);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        f->press(Qt::Key_Left);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        // The window's parent is the MDI frame around it, and closing that is what the close box
        // does. The request must be refused even with nothing being edited, so the window is still
        // visible.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        sub->close();
        QVERIFY(w->isVisible());
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Escape);
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm cancel"});
    }

    void deleteOnlyAMemberWithoutLoans_data() { TestDatabase::addBackendRows(); }
    void deleteOnlyAMemberWithoutLoans()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] {
            addMember("0001", "RAVI");
            addMember("0002", "ANITA");
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0002', 'D')"));
            // FDOR is filled in this row and it still prevents the delete: any CIRCULATE row of
            // the member counts, with or without that date.
            f->exec(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FDOI, FDOR) VALUES "
                                   "('1', '0001', 'DK00001', '2024-01-01 00:00:00', '2024-01-03 00:00:00')"));
        }));
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0002")), Qt::blue);
        w->setFocus();
        // No member is shown yet, so F7 asks for a code first. The confirmation comes before the
        // check for existing data, which is why both messages appear in that order.
        f->press(Qt::Key_F7);
        QCOMPARE(main->panelText(6), QStringLiteral("delete Mode"));
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), (QStringList{"Confirm deletion", "Customer Data exist!!"}));
        QVERIFY(!column("0001", "FCUSTNAME").isNull());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(main->panelText(6), QString()); // back at rest

        f->env.clearMessages();
        // Holds for the next question alone: the later delete goes through without another answer
        // being set.
        f->env.answer(Messages::Answer::No);
        f->press(Qt::Key_Down); // last: 0002 shown
        // With 0002 already on display, F7 acts on him directly and no code is typed.
        f->press(Qt::Key_F7);
        QVERIFY(!column("0002", "FCUSTNAME").isNull());

        f->env.clearMessages();
        f->press(Qt::Key_Down);
        f->press(Qt::Key_F7);
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST WHERE FCUSTCODE = '0002'")).toInt(),
                 0);
        // The delete takes out the member's row and leaves his category rows and his photo file
        // where they are.
        QCOMPARE(categoriesOf("0002"), QStringList{"D"});
        QVERIFY(QFile::exists(MemberPhotos::memberPhoto(QStringLiteral("0002"))));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(1)->text(), QString());
        QCOMPARE(main->panelText(6), QString());
    }

    // ---- photos, with a fake camera

    void aCaptureWhileAddingIsStoredUnderTheNewCode()
    {
        QVERIFY(start());
        // The fake camera must stay in scope until the click on the photo has been handled,
        // because the dialog script takes its picture from it.
        FakePhotoCamera::Installer camera({true, QSize(40, 30), Qt::red});
        // Stands in for the modal dialog and calls its button handlers in the order a user would
        // click them, so the test does not block waiting for input.
        PhotoCapture::setHandler([] {
            PHOTOCAP dialog;
            dialog.cmdCapture_Click();
            dialog.cmdSave_Click();
            dialog.cmdExit_Click();
        });
        // A file already stands under the code about to be drawn. Its green must give way to the
        // captured red, or the new member would show another person's photo.
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0042")), Qt::green); // left by someone
        startAddingFilled();
        tick(0);
        QTest::mouseClick(w->Pic(0), Qt::LeftButton);
        // The code is not known until the save, so the capture waits in the temp folder under the
        // placeholder code and is moved to 0042.bmp after the member is stored.
        const QString capture = f->env.folder() + QStringLiteral("/Photos/temp/CNO.bmp");
        QCOMPARE(CapturedPhotoFile, capture);
        QCOMPARE(QImage(capture).size(), QSize(40, 30));
        QVERIFY(!w->Pic(0)->pixmap().isNull());
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"New Customer Id. is : 0042"});
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0042"))), QColor(Qt::red));
        QVERIFY(!QFile::exists(capture));
        // These two globals carry the capture from the dialog to the save. Once it has been used
        // they must be empty, or a later save could pick it up for another member.
        QCOMPARE(CapturedPhotoFile, QString());
        QCOMPARE(PhotoCustCode, QString());
        // QDir::Files leaves the temp folder out of the listing, so this shows that no
        // intermediate or backup file stays beside the photo.
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files), QStringList{"0042.bmp"});
    }

    // The photo cannot be put in place after the commit: the error shows, the member stays saved.
    void aPhotoThatCannotBePlacedLeavesTheMemberSaved()
    {
        QVERIFY(start());
        const QString capture = MemberPhotos::captureFile(QStringLiteral("CNO"));
        writeImage(capture, Qt::red);
        // Puts a folder with something inside where the photo file belongs, so the file can
        // neither be written nor take the folder's place.
        QVERIFY(QDir().mkpath(MemberPhotos::memberPhoto(QStringLiteral("0042")) + QStringLiteral("/inside")));
        startAddingFilled();
        tick(0);
        // Sets by hand what the dialog would leave behind after a saved capture, so neither a
        // camera nor a handler is needed.
        CapturedPhotoFile = capture;
        PhotoCustCode = QStringLiteral("CNO");
        f->press(Qt::Key_F6);
        // The photo error comes first and the new code second. The failed photo must not hold back
        // the message, as the user still needs the code of the stored member.
        QCOMPARE(f->env.messages().size(), 2);
        QVERIFY(f->env.messageTexts().constFirst().startsWith(QStringLiteral("75  Path/File access error")));
        QCOMPARE(f->env.messageTexts().constLast(), QStringLiteral("New Customer Id. is : 0042"));
        QCOMPARE(column("0042", "FCUSTNAME").toString(), QStringLiteral("Anita`s"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files), QStringList());
    }

    void aFailedSaveKeepsTheOldPhotoAndTheCapture()
    {
        QVERIFY(start(Backend::Sqlite, [this] {
            addMember("0001", "RAVI");
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'V')"));
        }));
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0001")), Qt::green);
        const QString capture = MemberPhotos::captureFile(QStringLiteral("0001"));
        writeImage(capture, Qt::red);
        editMember(QStringLiteral("0001"));
        CapturedPhotoFile = capture;
        PhotoCustCode = QStringLiteral("0001");
        // Makes the member's update fail, so the save ends before the new photo may replace the
        // old one.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("UPDATE MASCUST")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0001"))), QColor(Qt::green));
        QVERIFY(QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, capture);
        // Neither the capture nor a set-aside copy of the old photo may be left in the photos
        // folder. The capture stays in its own place, ready for another attempt.
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files), QStringList{"0001.bmp"});
        // Cancelling drops the capture.
        f->press(Qt::Key_F11);
        QVERIFY(!QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, QString());
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0001"))), QColor(Qt::green));
    }

    void exitWithoutSavingChangesNothing()
    {
        QVERIFY(start());
        FakePhotoCamera::Installer camera;
        // Captures a picture and then exits without saving, so whatever the dialog holds has to be
        // dropped.
        PhotoCapture::setHandler([] {
            PHOTOCAP dialog;
            dialog.cmdCapture_Click();
            dialog.cmdExit_Click();
        });
        f->press(Qt::Key_F4);
        // cleanup() does not reset this global, so a path left by an earlier test could otherwise
        // be taken for this dialog's result.
        CapturedPhotoFile.clear();
        QTest::mouseClick(w->Pic(0), Qt::LeftButton);
        QCOMPARE(CapturedPhotoFile, QString());
        // The code is set when the dialog is called up, whether or not a photo comes of it; the
        // empty path is what says that there is no capture.
        QCOMPARE(PhotoCustCode, QStringLiteral("CNO"));
        // The temp folder is made when a capture is saved, so its absence shows that nothing was
        // written to disk.
        QVERIFY(!QDir(MemberPhotos::photosFolder() + QStringLiteral("/temp")).exists());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_mascust)
#include "tst_mascust.moc"
