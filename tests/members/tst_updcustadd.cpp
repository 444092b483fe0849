// The member edit dialog on both backends: the load with the referrer and the balance, the reference
// checks, the save of the member's own columns, the typing rules, the pending capture and failures.

#include "LookupStub.h"
#include "MembersFixture.h"
#include "ScreenFixture.h"
#include "TextContrast.h"

#include "DateBox.h"
#include "MemberEdit.h"
#include "MemberPhotos.h"
#include "PHOTOCAP.h"
#include "edit/UPDCUSTADD.h"
#include "search/CUSTSEARCH.h"
#include "search/MemberListView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace MembersFixture;

namespace
{

// Creates the folder when needed, so a test can put a member photo in place before the program has
// made its Photos folder.
void writeImage(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

// A missing or unreadable file gives an invalid colour, so a test expecting a real colour fails on
// the comparison.
QColor colourOf(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// RAJESH is referred by ANITA, whose current details differ from the ones stored with him, and owes
// 112.50; ZARA's referrer is no member; KIRAN is another member to refer to.
void addEditFixture(Connection& db)
{
    addCodeTables(db);
    // The dialog shows this description next to the code ENG, so the row is needed for the load as
    // well as for the lookup.
    db.execute(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'Engineer')"));
    addMember(db, {"0001", "RAJESH KUMAR", "2345", "5555", "98200", {"D"}, {}});
    addMember(db, {"0002", "ANITA", "111", "222", "333", {"D"}, {}});
    addMember(db, {"0003", "ZARA", Null, Null, Null, {"V"}, {}});
    addMember(db, {"0004", "KIRAN", "444", Null, "666", {"D"}, {}});
    // The stored referrer details are all marked as old, so a test can tell whether the dialog
    // shows these or the current row of 0002. The value in FPRINTADD is there to show that a save
    // leaves it alone.
    db.execute(
        QStringLiteral(
            "UPDATE MASCUST SET FADDR1 = 'FLAT 1', FADDR2 = 'MG ROAD', FADDR3 = 'PUNE', FEMAIL = 'raj@x', "
            "FPROFCODE = 'ENG', FDEPOSIT = 500, FDOM = ?, FREFBY = '0002', FREFNAME = 'OLD NAME', "
            "FREFADDR1 = 'OLD ADDRESS', FREFEMAIL = 'old@ref', FPRINTADD = '0007' WHERE FCUSTCODE = '0001'"),
        {SqlValue::date(QDate(2024, 2, 1))});
    db.execute(
        QStringLiteral("UPDATE MASCUST SET FADDR1 = '12 PARK ST', FADDR4 = 'KOLKATA', FEMAIL = 'anita@x' "
                       "WHERE FCUSTCODE = '0002'"));
    // No FREFBY is set for ZARA, so the details in her own row are the only source for the
    // reference boxes.
    db.execute(QStringLiteral("UPDATE MASCUST SET FADDR1 = 'LANE 5', FDOM = ?, FPROFCODE = 'ENG', "
                              "FREFNAME = 'UNCLE', FREFADDR1 = 'HILL ROAD', FREFMOBILE = '999', "
                              "FREFEMAIL = 'uncle@x' WHERE FCUSTCODE = '0003'"),
               {SqlValue::date(QDate(2023, 5, 6))});
    db.execute(QStringLiteral(
        "UPDATE MASCUST SET FADDR1 = 'BAKER ST', FEMAIL = 'kiran@x' WHERE FCUSTCODE = '0004'"));
    // With nothing paid and no discount, the whole 112.50 is still owed.
    db.execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT) "
                              "VALUES ('00001', '0001', 'D', 112.50, 0, 0)"));
}

} // namespace

// A test calls start() for the database and its members, then openFor() for the dialog, and works
// it with keys and mouse as an operator would. Results are read in two places: the boxes of the
// dialog, and the stored row through column(). The dialog also shares the globals EditCustCode,
// PhotoCustCode and CapturedPhotoFile with its callers, so the tests set and check these too.
class tst_updcustadd : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Declared after the fixture so that it is destroyed before it, in the same order as cleanup()
    // uses.
    std::unique_ptr<UPDCUSTADD> dialog;

    // Has to come first in each test: press(), column() and the dialog all need the fixture made
    // here.
    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        addEditFixture(f->db());
    }

    // Opens the dialog for the member as an opener does, and waits for the load.
    bool openFor(const QString& code)
    {
        // The dialog is told which member to load through this global, so it is set before the
        // dialog is made. A second call in the same test builds the new dialog before the old one
        // is destroyed.
        EditCustCode = code;
        dialog = std::make_unique<UPDCUSTADD>();
        dialog->show();
        dialog->activateWindow();
        // Keys and focus checks need an active window, so a window that does not become active
        // makes the helper return false.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return false;
        // The dialog empties the global once it has taken the member over, and this is the sign
        // that the load is done. With an empty code the wait would end at once and prove nothing.
        return QTest::qWaitFor([this] { return EditCustCode.isEmpty(); });
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(key, modifiers); }

    // A column name cannot be bound as a parameter and is put into the text, so pass only fixed
    // names. The member's code is bound.
    QVariant column(const QString& name, const QString& code = QStringLiteral("0001"))
    {
        return f->scalar(QStringLiteral("SELECT %1 FROM MASCUST WHERE FCUSTCODE = ?").arg(name), {code});
    }

    // Walks with Enter from the code box to the box named, as the operator does.
    void walkTo(QWidget* box)
    {
        // Enter passes through each box on the way and sets off its checks. The limit of 30 steps
        // ends the walk when a box keeps the focus, and the comparison after the loop then reports
        // it.
        dialog->text(0)->setFocus();
        for (int i = 0; i < 30 && QApplication::focusWidget() != box; ++i)
            press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box);
    }

private Q_SLOTS:
    void cleanup()
    {
        // The handlers outlive a single test, and one of them refers to local variables of the
        // test that set it, so they must be removed before the next test runs.
        PhotoCapture::setHandler({});
        MemberEdit::setHandler({});
        // The dialog goes before the fixture that holds the database it works on.
        dialog.reset();
        f.reset();
    }

    void loadShowsTheReferrersCurrentDetailsAndSaveStoresThem_data() { TestDatabase::addBackendRows(); }
    void loadShowsTheReferrersCurrentDetailsAndSaveStoresThem()
    {
        QFETCH(Backend, backend);
        start(backend);
        // Only the referrer gets a photo, so a mix-up of the two picture boxes would show in the
        // checks on Pic(0) and Pic(1).
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0002")), Qt::blue);
        QVERIFY(openFor(QStringLiteral("0001")));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Update Customer Details . . ."));
        QCOMPARE(EditCustCode, QString());
        QCOMPARE(QApplication::focusWidget(), dialog->text(0));
        QCOMPARE(dialog->statusPanelText(1), QStringLiteral("Customer Id.,Maximum length 6"));
        QCOMPARE(dialog->statusPanelText(2), QString());
        QCOMPARE(dialog->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(dialog->text(1)->text(), QStringLiteral("RAJESH KUMAR"));
        QCOMPARE(dialog->text(4)->text(), QStringLiteral("MG ROAD"));
        QCOMPARE(dialog->text(8)->text(), QStringLiteral("5555"));
        QCOMPARE(dialog->text(12)->text(), QStringLiteral("raj@x"));
        QCOMPARE(dialog->text(13)->text(), QStringLiteral("ENG"));
        QCOMPARE(dialog->text(50)->text(), QStringLiteral("Engineer"));
        QCOMPARE(dialog->text(10)->text(), QStringLiteral("500"));
        QCOMPARE(dialog->mskdt(0)->maskedText(), QStringLiteral("01/02/2024"));
        QCOMPARE(dialog->text(2)->text(), QStringLiteral("0002"));
        // The stored row says OLD NAME, so ANITA can only have come from the referrer's own row.
        // The same holds for the address and e-mail below.
        QCOMPARE(dialog->text(15)->text(), QStringLiteral("ANITA"));
        QCOMPARE(dialog->text(16)->text(), QStringLiteral("12 PARK ST"));
        QCOMPARE(dialog->text(19)->text(), QStringLiteral("KOLKATA"));
        QCOMPARE(dialog->text(20)->text(), QStringLiteral("111"));
        QCOMPARE(dialog->text(22)->text(), QStringLiteral("333"));
        QCOMPARE(dialog->text(14)->text(), QStringLiteral("anita@x"));
        QVERIFY(!dialog->Pic(1)->pixmap().isNull());
        QVERIFY(dialog->Pic(0)->pixmap().isNull()); // no photo of his own
        // The balance is shown without its closing zero: 112.50 appears as 112.5.
        QCOMPARE(dialog->text(11)->text(), QStringLiteral("112.5"));
        QCOMPARE(dialog->text(11)->palette().color(QPalette::Base), QColor(255, 0, 0));
        // The text has to stay readable on the red ground, so the contrast is measured on the
        // painted box and not taken from the palette.
        QVERIFY(paintedTextContrast(dialog->text(11)) >= 4.5);
        QCOMPARE(dialog->text(11)->toolTip(), QStringLiteral("Balance Amount"));
        QCOMPARE(dialog->text(50)->toolTip(), QStringLiteral("Profession Description"));

        dialog->text(1)->setFocus();
        QCOMPARE(dialog->text(1)->selectedText(), QStringLiteral("RAJESH KUMAR"));
        // Taking the focus has selected the whole name, and typing now would replace it. End drops
        // the selection and puts the cursor after the last letter.
        press(Qt::Key_End);
        f->type(QStringLiteral(" O'NEIL"));
        // An apostrophe is turned into a backquote as it is typed, and the stored name below
        // carries the backquote too.
        QCOMPARE(dialog->text(1)->text(), QStringLiteral("RAJESH KUMAR O`NEIL"));
        QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(column("FCUSTNAME").toString(), QStringLiteral("RAJESH KUMAR O`NEIL"));
        // The save stores the referrer details as shown, so OLD NAME and the other old values are
        // replaced although nobody edited those boxes.
        QCOMPARE(column("FREFNAME").toString(), QStringLiteral("ANITA"));
        QCOMPARE(column("FREFADDR1").toString(), QStringLiteral("12 PARK ST"));
        QCOMPARE(column("FREFADDR4").toString(), QStringLiteral("KOLKATA"));
        QCOMPARE(column("FREFPHONEO").toString(), QStringLiteral("222"));
        QCOMPARE(column("FREFMOBILE").toString(), QStringLiteral("333"));
        QCOMPARE(column("FREFEMAIL").toString(), QStringLiteral("anita@x"));
        QCOMPARE(column("FDEPOSIT").toDouble(), 500.0);
        QCOMPARE(SqlValue::toDateTime(column("FDOM")).date(), QDate(2024, 2, 1));
        // Neither the categories nor the queue place are touched.
        QCOMPARE(column("FPRINTADD").toString(), QStringLiteral("0007"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MEMTYPE WHERE FCUSTCODE = '0001'")).toInt(),
                 1);
        QVERIFY(f->env.messages().isEmpty());
    }

    void aReferrerWhoIsNoMember_data() { TestDatabase::addBackendRows(); }
    void aReferrerWhoIsNoMember()
    {
        QFETCH(Backend, backend);
        start(backend);
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0003")), Qt::green);
        QVERIFY(openFor(QStringLiteral("0003")));
        QVERIFY(!dialog->Pic(0)->pixmap().isNull());
        QVERIFY(dialog->Pic(1)->pixmap().isNull());
        QCOMPARE(dialog->text(15)->text(), QStringLiteral("UNCLE"));
        QCOMPARE(dialog->text(16)->text(), QStringLiteral("HILL ROAD"));
        QCOMPARE(dialog->text(22)->text(), QStringLiteral("999"));
        QCOMPARE(dialog->text(14)->text(), QStringLiteral("uncle@x"));
        // No RECDETL row exists for this member, so the box is empty rather than 0 and is not
        // painted red.
        QCOMPARE(dialog->text(11)->text(), QString()); // nothing owed
        QVERIFY(dialog->text(11)->palette().color(QPalette::Base) != QColor(255, 0, 0));

        // An unknown code keeps the focus; another member overwrites the block but not the e-mail.
        walkTo(dialog->text(2));
        // Typed letters are turned into capitals, but no member has the code 9X.
        f->type(QStringLiteral("9x"));
        QCOMPARE(dialog->text(2)->text(), QStringLiteral("9X"));
        press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Invalid Reference. To continue with manual leave blank and continue"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(QApplication::focusWidget(), dialog->text(2));
        // Replaces the rejected code in one step, since the focus is still in this box.
        dialog->text(2)->setText(QStringLiteral("0004"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(15));
        QCOMPARE(dialog->text(15)->text(), QStringLiteral("KIRAN"));
        QCOMPARE(dialog->text(16)->text(), QStringLiteral("BAKER ST"));
        QCOMPARE(dialog->text(20)->text(), QStringLiteral("444"));
        // KIRAN has no office phone, so this box must come out empty instead of keeping an earlier
        // number.
        QCOMPARE(dialog->text(21)->text(), QString());
        QCOMPARE(dialog->text(22)->text(), QStringLiteral("666"));
        // The row of KIRAN holds kiran@x, yet the e-mail of the earlier reference stays in the
        // box.
        QCOMPARE(dialog->text(14)->text(), QStringLiteral("uncle@x"));
        // Emptied: the focus goes on, the boxes keep what they hold, the picture goes.
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0004")), Qt::red);
        // The focus stood in the referrer's name, and Up takes it back to the code box.
        press(Qt::Key_Up);
        dialog->text(2)->clear();
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(15));
        // An empty code means that the reference is entered by hand, so the name already there
        // must survive.
        QCOMPARE(dialog->text(15)->text(), QStringLiteral("KIRAN"));
        QVERIFY(dialog->Pic(1)->pixmap().isNull());
        // Up from the first box and Enter in the last keep the focus.
        dialog->text(14)->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(14));
        dialog->text(0)->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dialog->text(0));
    }

    // Each available backend gets the same four cases. The shown text is what the box holds after
    // typing, and the stored text is what the database holds after the save. "1.2.3" stays in the
    // box as typed but is stored as 1.20, being read up to the second point. An empty box is
    // stored as 0.00, and the letter in "7a5" never reaches the box.
    void depositsAsTyped_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s/12.50", n) << b << "12.50"
                                         << "12.50"
                                         << "12.50";
            QTest::addRow("%s/empty", n) << b << ""
                                         << ""
                                         << "0.00";
            QTest::addRow("%s/1.2.3", n) << b << "1.2.3"
                                         << "1.2.3"
                                         << "1.20";
            QTest::addRow("%s/letters dropped", n) << b << "7a5"
                                                   << "75"
                                                   << "75.00";
        }
    }
    void depositsAsTyped()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        start(backend);
        QVERIFY(openFor(QStringLiteral("0001")));
        walkTo(dialog->text(10));
        dialog->text(10)->clear();
        // The text goes in as key presses because the dropping of letters belongs to typing, which
        // setText() would pass by.
        f->type(typed);
        QCOMPARE(dialog->text(10)->text(), shown);
        QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Going through Money gives the same two-decimal text whichever number type the backend
        // returns.
        QCOMPARE(Money::fromVariant(column("FDEPOSIT")).toString(), stored);
    }

    void missingFieldsWriteNothing()
    {
        start(Backend::Sqlite);
        QVERIFY(openFor(QStringLiteral("0001")));
        // The profession is emptied and the name changed, so the test can see both the complaint
        // about the one and the refusal to store the other.
        dialog->text(13)->clear();
        dialog->text(1)->setText(QStringLiteral("CHANGED"));
        QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        // The message lists one field on each line, with a carriage return after each, the last
        // one included.
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \rProfession\r"});
        QVERIFY(dialog->isVisible());
        // The focus goes to the missing field so that the operator can fill it in at once.
        QCOMPARE(QApplication::focusWidget(), dialog->text(13));
        QCOMPARE(column("FCUSTNAME").toString(), QStringLiteral("RAJESH KUMAR"));
    }

    void lookups()
    {
        start(Backend::Sqlite);
        QVERIFY(openFor(QStringLiteral("0001")));
        LookupStub lookup;
        // The answers are used in the order they are queued: the first F1 gets the profession and
        // the second one is closed with Esc.
        lookup.choose(QStringLiteral("ENG"), QStringLiteral("Engineer"));
        lookup.escape();
        dialog->text(13)->setFocus();
        // Both boxes held these same values after the load, so they are emptied to make sure that
        // the text found later comes from the lookup.
        dialog->text(13)->clear();
        dialog->text(50)->clear();
        press(Qt::Key_F1);
        QCOMPARE(dialog->text(13)->text(), QStringLiteral("ENG"));
        QCOMPARE(dialog->text(50)->text(), QStringLiteral("Engineer"));
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASPROF"));
        dialog->text(2)->setFocus();
        press(Qt::Key_F1);
        QCOMPARE(lookup.requests().last().table, QStringLiteral("MASCUST"));
        // Leaving the member lookup with Esc does not keep the old reference: the code 0002 and
        // the name ANITA are both cleared.
        QCOMPARE(dialog->text(2)->text(), QString());
        QCOMPARE(dialog->text(15)->text(), QString());
        QCOMPARE(LookupCode, QString());
    }

    // The pending capture stays until a new one replaces it: a capture window closed without a new
    // picture leaves it to Save; Esc drops it and keeps the stored photo.
    void capturesArePendingUntilSaveOrEsc()
    {
        start(Backend::Sqlite);
        const QString stored = MemberPhotos::memberPhoto(QStringLiteral("0001"));
        writeImage(stored, Qt::green);
        const QString capture = MemberPhotos::captureFile(QStringLiteral("0001"));
        bool handsBack = true;
        // Stands in for the capture window. It leaves what a saved capture leaves, a file in the
        // temp folder and its path in CapturedPhotoFile, or nothing at all when handsBack is
        // false.
        PhotoCapture::setHandler([&] {
            if (!handsBack)
                return;
            writeImage(capture, Qt::red);
            CapturedPhotoFile = capture;
        });

        QVERIFY(openFor(QStringLiteral("0001")));
        QTest::mouseClick(dialog->Pic(0), Qt::LeftButton);
        // The code is passed on before the capture window opens, as the picture file is named
        // after it.
        QCOMPARE(PhotoCustCode, QStringLiteral("0001"));
        QCOMPARE(QApplication::focusWidget(), dialog->text(1));
        // The capture is already shown while the stored photo is still the green one.
        QCOMPARE(dialog->Pic(0)->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        // Esc deletes the capture file and empties the global, and the stored photo has not been
        // touched.
        press(Qt::Key_Escape);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, QString());
        QCOMPARE(colourOf(stored), QColor(Qt::green));

        QVERIFY(openFor(QStringLiteral("0001")));
        QTest::mouseClick(dialog->Pic(0), Qt::LeftButton);
        // The handler holds a reference to this flag, so the change takes effect at the next
        // click.
        handsBack = false;
        QTest::mouseClick(dialog->Pic(0), Qt::LeftButton); // closed without a new picture
        // The second visit brought nothing, so the red picture from the first one is still waiting
        // and is what Save puts in place.
        QCOMPARE(CapturedPhotoFile, capture);
        QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(colourOf(stored), QColor(Qt::red));
        QVERIFY(!QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, QString());
        // One file means that the new photo took the place of the old one and that nothing from
        // the staging was left beside it.
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files), QStringList{"0001.bmp"});
    }

    void aFailedSaveWritesNothingAndStaysOpen_data() { TestDatabase::addBackendRows(); }
    void aFailedSaveWritesNothingAndStaysOpen()
    {
        QFETCH(Backend, backend);
        start(backend);
        const QString stored = MemberPhotos::memberPhoto(QStringLiteral("0001"));
        writeImage(stored, Qt::green);
        const QString capture = MemberPhotos::captureFile(QStringLiteral("0001"));
        QVERIFY(openFor(QStringLiteral("0001")));
        // The capture is made by hand, file and global together, after the dialog has loaded. No
        // capture window is needed for this test.
        writeImage(capture, Qt::red);
        CapturedPhotoFile = capture;
        dialog->text(1)->setText(QStringLiteral("CHANGED"));
        // Only the statement that updates the member fails, while the others run as usual. The
        // error therefore strikes in the middle of the save.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("UPDATE MASCUST")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        f->db().setFailureInjector({});
        // The message is the error number, two blanks and the text of the error.
        QCOMPARE(f->env.messageTexts(), QStringList{"-2147467259  disk full"});
        QVERIFY(dialog->isVisible());
        // What the operator typed stays in the box, while the row in the database keeps the old
        // name.
        QCOMPARE(dialog->text(1)->text(), QStringLiteral("CHANGED"));
        QCOMPARE(column("FCUSTNAME").toString(), QStringLiteral("RAJESH KUMAR"));
        QCOMPARE(colourOf(stored), QColor(Qt::green));
        // The capture is still pending after the failure, so saving again can still bring in the
        // new photo.
        QCOMPARE(CapturedPhotoFile, capture);
        // No staged copy may stay behind in Photos when the save fails.
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files), QStringList{"0001.bmp"});
    }

    void aCodeOfNoMemberClosesTheDialog()
    {
        start(Backend::Sqlite);
        EditCustCode = QStringLiteral("0099");
        // openFor() is not used here because it waits for an active window, and this dialog closes
        // by itself.
        dialog = std::make_unique<UPDCUSTADD>();
        dialog->show();
        // The closing is waited for, as it may happen only after show() has returned.
        QVERIFY(QTest::qWaitFor([this] { return !dialog->isVisible(); }));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // F2 in the customer search opens the dialog itself for the selected member.
    void theCustomerSearchOpensIt()
    {
        start(Backend::Sqlite);
        CUSTSEARCH search;
        search.show();
        search.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        search.cmb(0)->setCurrentIndex(0);
        search.text(0)->setText(QStringLiteral("KIRAN"));
        search.text(2)->setFocus();
        // Enter in the search box fills the list, from which the first row is then picked.
        press(Qt::Key_Return);
        search.list()->setFocus();
        search.list()->setCurrentItem(search.list()->topLevelItem(0));
        QString loaded;
        // F2 opens the dialog modally, and press() does not return until it is closed. The timer
        // is therefore set beforehand and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            // When no such dialog is open, the name stays empty and the comparison at the end
            // fails.
            auto* edit = qobject_cast<UPDCUSTADD*>(QApplication::activeModalWidget());
            if (!edit)
                return;
            // The boxes are empty until the load has run, so the name is read only once the code
            // has appeared.
            if (!QTest::qWaitFor([&] { return !edit->text(0)->text().isEmpty(); }))
                return;
            loaded = edit->text(1)->text();
            // Closing the dialog ends its event loop and lets press() return to the test.
            edit->cmdCancel_Click();
        });
        press(Qt::Key_F2);
        QCOMPARE(loaded, QStringLiteral("KIRAN"));
        QCOMPARE(EditCustCode, QString());
    }
};

QTEST_MAIN(tst_updcustadd)
#include "tst_updcustadd.moc"
