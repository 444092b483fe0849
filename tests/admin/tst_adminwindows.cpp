// The administration windows other than the user editor, driven as the operator drives them.

#include "FakeSmsGateway.h"
#include "ScreenFixture.h"

#include "AdminScreens.h"
#include "DatabaseBackup.h"
#include "Passwords.h"
#include "ProfileFile.h"
#include "UserAccounts.h"
#include "control/FrmControl.h"
#include "fields/ThemeColour.h"
#include "mainwindow/MdiMainMenu.h"
#include "password/frmpass.h"
#include "reindex/TABLEINDEX.h"
#include "reindex/TableReindex.h"
#include "restore/RESTOREDB.h"
#include "settings/SETTINGS.h"
#include "sms/PHONEBOOK.h"
#include "sms/PhoneBookModel.h"
#include "sms/SMSGENERAL.h"
#include "sms/SmsGateway.h"
#include "users/users.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

// Drives the administration windows through their own buttons, boxes and keys, and checks what
// reaches the database, the message log and the shared globals. A test calls start() first, which
// builds a new ScreenFixture with its database and main window; open() then brings up a screen by
// menu item, and control() reads back what a save wrote. QtTest runs cleanup() after each test
// function and each data row, so a database does not pass from one run to the next. Pickers, phone
// book openers and the gateway time-out are set through static calls, which cleanup() does not
// undo.
class tst_adminwindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Must come first in a test, since open(), control() and the database calls go through f. It
    // adds the user CLERK, whose password is also CLERK, encoded and then hashed as the login
    // check expects, and returns false when there is no main window. Tests without data rows take
    // the default and run on SQLite alone.
    bool start(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        f->exec(
            QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD) VALUES (?, ?)"),
            {QStringLiteral("CLERK"), PasswordHash::hashEncoded(EncodePassword(QStringLiteral("CLERK")))});
        return f->showMainWindow() != nullptr;
    }
    // Wraps the fixture's open with a factory that builds the screen from the parent it is handed,
    // so a test names just the class and the menu item. Callers check the returned pointer before
    // using it.
    template <class Screen> Screen* open(const QString& item)
    {
        return f->open<Screen>(item, [](QWidget* parent) { return new Screen(parent); });
    }
    // Reads one column of the CONTROL record straight from the database, so a comparison shows
    // what was saved and not what a window still displays. NULL comes back as an empty string. The
    // column name is pasted into the SQL, so it must be a literal from the test.
    QString control(const char* column)
    {
        return f->scalar(QStringLiteral("SELECT %1 FROM CONTROL").arg(column)).toString();
    }

private Q_SLOTS:
    void cleanup()
    {
        // The fixture goes first, while the globals its windows may use still hold their values;
        // the globals outlive it and would otherwise carry phone numbers and credit figures into
        // the next test.
        f.reset();
        PhoneBookNumbers.clear();
        SmsCreditLimit.clear();
        SmsCreditsUsed.clear();
    }

    // QtTest calls the slot named like the test plus _data before the test, and runs the test once
    // for each row added there. The rows fill the column that QFETCH reads as backend.
    void passwordChange_data() { TestDatabase::addBackendRows(); }
    void passwordChange()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The window changes the password of the current user, so this has to be set before it
        // opens.
        CurrentUser = QStringLiteral("CLERK");
        frmpass* w = open<frmpass>(QStringLiteral("N42"));
        QVERIFY(w);
        w->cmdok()->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Information Should be Entered"));
        QCOMPARE(QApplication::focusWidget(), w->Text(0));
        // Keys go to whichever box has the focus, so these steps also prove that Return moves from
        // the old password to the new one and on to the confirmation.
        f->type(QStringLiteral("wrong"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("New1"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("NEW1"));
        w->cmdok()->click();
        // The old password is wrong and the confirmation differs too (New1 against NEW1); the
        // message shows that the old password is judged first.
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Invalid Password"));
        // Lower case is accepted for the stored CLERK, so the old password is matched without
        // regard to case. The new one and its confirmation are still compared exactly, hence the
        // mismatch between New1 and NEW1.
        w->Text(0)->setText(QStringLiteral("clerk"));
        w->cmdok()->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Mismatch - Confirm New Password"));
        QCOMPARE(QApplication::focusWidget(), w->Text(1));
        w->Text(2)->setText(QStringLiteral("New1"));
        w->cmdok()->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Password has been changed Successfully"));
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QVERIFY(w->Text(0)->text().isEmpty() && w->Text(1)->text().isEmpty() && w->Text(2)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->cmdcancel());
        // The password was entered as New1 but is checked as NEW1: case does not survive into what
        // is stored. The second check makes sure the old password stopped working.
        QVERIFY(UserAccounts::passwordMatches(f->db(), "CLERK", EncodePassword("NEW1")));
        QVERIFY(!UserAccounts::passwordMatches(f->db(), "CLERK", EncodePassword("CLERK")));
    }

    void controlRecord_data() { TestDatabase::addBackendRows(); }
    void controlRecord()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.setAnswer(FakeSmsGateway::Answer::Credits);
        gateway.setCredits(QStringLiteral("500"), QStringLiteral("12"));
        // The flag is stored as a lower-case t on purpose: the box is expected to open unticked,
        // so just the capital T counts as active, and the save below writes F. The account is
        // filled in so that the opening asks for credits.
        f->exec(
            QStringLiteral("UPDATE CONTROL SET FSMSUSER = 'shop', FSMSPASSWD = 'secret', FSMSACTIVE = 't'"));
        FrmControl* w = open<FrmControl>(QStringLiteral("N41"));
        QVERIFY(w);
        QCOMPARE(w->Text(7)->echoMode(), QLineEdit::Password);
        QVERIFY(!w->chk(0)->isChecked());
        // The credits arrive after the window is already open, so the first box is polled. The
        // second comes with the same answer and can be compared at once.
        QTRY_COMPARE(w->Text(11)->text(), QStringLiteral("500"));
        QCOMPARE(w->Text(10)->text(), QStringLiteral("12"));

        w->Text(0)->setText(QStringLiteral(" O'Brien Videos "));
        // Eleven characters, one over the limit of 10. The refusal must hold back the whole
        // record: the new shop name typed above is not written either, and the window stays open.
        w->Text(8)->setText(QStringLiteral("GALAXYVIDEO"));
        w->cmd(1)->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("SMS Name can hold at most 10 characters"));
        QCOMPARE(control("FUNIVNAME"), QStringLiteral("Quorvel"));
        QVERIFY(w->isVisible());

        w->Text(8)->setText(QStringLiteral("GALAXY"));
        w->cmd(1)->click();
        // The blanks around the name are trimmed and the apostrophe reaches the database intact.
        // The global ShopName follows the save without a restart.
        QCOMPARE(control("FUNIVNAME"), QStringLiteral("O'Brien Videos"));
        QCOMPARE(control("FSMSACTIVE"), QStringLiteral("F"));
        QCOMPARE(ShopName, QStringLiteral("O'Brien Videos"));
        // Goes through the messages shown so far, to be sure that none of them gives away the
        // stored gateway password.
        for (const QString& text : f->env.messageTexts())
            QVERIFY(!text.contains(QLatin1String("secret")));
    }

    // Activating SMS needs its account and sender name: without them the save is refused naming what is
    // missing, the focus in the first box missing; with them it saves. The saved shop name is the main
    // window's caption at once. Tab goes through the boxes as they are drawn.
    void controlRecordActivationCaptionAndTabOrder_data() { TestDatabase::addBackendRows(); }
    void controlRecordActivationCaptionAndTabOrder()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSUSER = NULL, FSMSPASSWD = NULL, FSMSSENDER = NULL, "
                               "FSMSACTIVE = 'F'"));
        FrmControl* w = open<FrmControl>(QStringLiteral("N41"));
        QVERIFY(w);

        w->Text(0)->setFocus();
        QStringList tabbed;
        // Notes the focused box before each Tab, so the list starts with Text0 and holds 16 names:
        // ten text boxes, four check boxes and two buttons. The credit boxes Text10 and Text11 are
        // not among them, and cmd1 comes before cmd0.
        for (int i = 0; i < 16; ++i) {
            tabbed << QApplication::focusWidget()->objectName();
            f->press(Qt::Key_Tab);
        }
        QCOMPARE(tabbed, (QStringList{"Text0", "Text1", "Text2", "Text3", "Text4", "Text5", "chk0", "chk1",
                                      "chk2", "chk3", "Text6", "Text7", "Text8", "Text9", "cmd1", "cmd0"}));

        // Each row gives the three entries, the one message expected and the index of the box that
        // must get the focus: 6 for the user, 7 for the password, 8 for the sender name. Entries
        // of blanks count as missing, as in the second and third rows.
        const struct {
            const char* user;
            const char* password;
            const char* sender;
            const char* message;
            int focus;
        } refusals[] = {
            {"", "", "", "SMS cannot be activated without its User Id., Password and SMS Name", 6},
            {"shop", "  ", "", "SMS cannot be activated without its Password and SMS Name", 7},
            {"shop", "secret", " ", "SMS cannot be activated without its SMS Name", 8},
            {"", "secret", "GALAXY", "SMS cannot be activated without its User Id.", 6},
        };
        // The changed name stays in its box through all the refusals, so finding Quorvel in the
        // database after each one proves that nothing of the record was saved.
        w->Text(0)->setText(QStringLiteral("Orbit Videos"));
        w->chk(0)->setChecked(true);
        for (const auto& r : refusals) {
            // Without this the messages of earlier rows would pile up and the comparison with a
            // single message would fail from the second row on.
            f->env.clearMessages();
            w->Text(6)->setText(QString::fromLatin1(r.user));
            w->Text(7)->setText(QString::fromLatin1(r.password));
            w->Text(8)->setText(QString::fromLatin1(r.sender));
            w->cmd(1)->click();
            QCOMPARE(f->env.messageTexts(), QStringList{QString::fromLatin1(r.message)});
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
            QCOMPARE(QApplication::focusWidget(), w->Text(r.focus));
            QCOMPARE(control("FSMSACTIVE"), QStringLiteral("F"));
            QCOMPARE(control("FUNIVNAME"), QStringLiteral("Quorvel"));
            QVERIFY(w->isVisible());
        }

        f->env.clearMessages();
        w->Text(6)->setText(QStringLiteral("shop"));
        w->Text(7)->setText(QStringLiteral("secret"));
        w->Text(8)->setText(QStringLiteral("GALAXY"));
        w->cmd(1)->click();
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(control("FSMSACTIVE"), QStringLiteral("T"));
        QCOMPARE(control("FUNIVNAME"), QStringLiteral("Orbit Videos"));
        QCOMPARE(MdiMainMenu::instance()->windowTitle(), QStringLiteral("Discovane, Orbit Videos"));

        // Switched off, the account may be empty (none stored: no credit request at the opening).
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSUSER = NULL"));
        w = open<FrmControl>(QStringLiteral("N41"));
        QVERIFY(w);
        QVERIFY(w->chk(0)->isChecked());
        w->chk(0)->setChecked(false);
        w->cmd(1)->click();
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(control("FSMSACTIVE"), QStringLiteral("F"));
        QCOMPARE(control("FSMSUSER"), QString());
    }

    // A gateway that does not answer never holds the window: it opens at once and takes keys while the
    // request waits; the time-out is reported when it comes.
    void creditRequestDoesNotHoldTheWindow()
    {
        QVERIFY(start());
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.setAnswer(FakeSmsGateway::Answer::Silent);
        // Longer than the 1000 ms allowed for the opening below: a window that waited for the
        // gateway would need at least 1500 ms and fail that check, while the test still ends soon.
        SmsGateway::setTimeout(std::chrono::milliseconds(1500));
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSUSER = 'shop', FSMSPASSWD = 'secret'"));
        QElapsedTimer clock;
        clock.start();
        FrmControl* w = open<FrmControl>(QStringLiteral("N41"));
        QVERIFY(w);
        QVERIFY(clock.elapsed() < 1000);
        w->Text(5)->setFocus();
        f->type(QStringLiteral("2025"));
        QCOMPARE(w->Text(5)->text(), QStringLiteral("2025"));
        // No message may have come yet, which shows that the typing happened while the request was
        // still pending and not after it had timed out.
        QVERIFY(f->env.messages().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(f->env.messageTexts(),
                                  QStringList{QStringLiteral("-2147012894 The operation timed out")}, 5000);
        // The time-out is set through a static call and is not tied to this window, so the short
        // value would otherwise apply to later requests as well.
        SmsGateway::setTimeout(std::chrono::milliseconds(15000));

        // Without an account nothing is asked.
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSUSER = NULL"));
        // Reads the record again, now without a user. The short wait gives a request time to
        // arrive if one were made; the count stays at the one from the opening.
        w->showRecord();
        QTest::qWait(50);
        QCOMPARE(gateway.requests().size(), 1);
    }

    void fontChoice()
    {
        QVERIFY(start());
        QFont chosen(QStringLiteral("Courier"));
        chosen.setPointSizeF(10.5);
        SETTINGS::setPickers([&chosen](QWidget*) { return std::optional<QFont>(chosen); }, {});
        // The window lives on the stack although it has a parent: it is destroyed at the end of
        // the test, before cleanup() destroys the main window, so it is not deleted twice.
        SETTINGS w(MdiMainMenu::instance());
        w.cmd(0)->click();
        QCOMPARE(w.text(0)->text(), QStringLiteral("Courier"));
        // The size is rounded to whole points: 10.5 becomes 11.
        QCOMPARE(w.text(1)->text(), QStringLiteral("11"));
        // A size of 120 is over the limit of 99, and the pick is refused as a whole: the font name
        // stays Courier as well.
        chosen = QFont(QStringLiteral("Arial"));
        chosen.setPointSize(120);
        w.cmd(0)->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Font size should not be more than 99"));
        QCOMPARE(w.text(0)->text(), QStringLiteral("Courier"));
        // An empty optional stands for a cancelled dialog, which must leave the earlier choice in
        // the boxes, ready to be saved by OK.
        SETTINGS::setPickers([](QWidget*) { return std::optional<QFont>(); }, {});
        w.cmd(0)->click();
        QCOMPARE(w.text(1)->text(), QStringLiteral("11"));
        w.cmdok()->click();
        QCOMPARE(control("FFONT"), QStringLiteral("Courier"));
        QCOMPARE(control("FFONTSIZE"), QStringLiteral("11"));
    }

    void menuItemsOpenTheirWindows()
    {
        QVERIFY(start());
        // Emptied first, so that an entry found below can have come from registerAdminScreens()
        // alone and not from an earlier registration.
        ScreenRegistry::clear();
        registerAdminScreens();
        const QList<std::pair<const char*, ScreenKind>> items = {
            {"N41", ScreenKind::Child}, {"N42", ScreenKind::Child}, {"N43", ScreenKind::Child},
            {"N46", ScreenKind::Modal}, {"N48", ScreenKind::Child}, {"N49", ScreenKind::Modal},
            {"N4B", ScreenKind::Modal}, {"N282", ScreenKind::Child}};
        for (const auto& [item, kind] : items) {
            const std::optional<ScreenRegistry::Entry> entry = ScreenRegistry::find(QLatin1String(item));
            QVERIFY2(entry, item);
            QCOMPARE(entry->kind, kind);
        }
        // Opens the item without the factory that the class's own open() passes along. The second
        // call checks that asking for a window already open gives a usable one too.
        QVERIFY(f->open<users>(QStringLiteral("N43")));
        QCOMPARE(f->open<users>(QStringLiteral("N43"))->windowTitle(), QStringLiteral("Permissions . . ."));
    }

    // The colour dialog itself opens on the colour of the row it changes.
    void colourDialogOpensOnTheColourBeingChanged()
    {
        QVERIFY(start());
        // Empty pickers bring back the real dialogs, which this test needs; another test may have
        // left its own picker in place.
        SETTINGS::setPickers({}, {});
        SETTINGS w(MdiMainMenu::instance());
        QList<QColor> opened;
        QTimer answer;
        answer.setInterval(10);
        // click() does not return while the modal dialog is up, so the dialog has to be read and
        // closed from inside its own event loop. The timer does that on its next tick; without it
        // the test would hang at the first button.
        connect(&answer, &QTimer::timeout, [&opened] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                opened << dialog->currentColor();
                dialog->reject();
            }
        });
        answer.start();
        for (int button : {1, 4, 2}) // field colour, screen, fields (default)
            w.cmd(button)->click();
        // The colour texts hold blue, green and red in that order: &H808000 is blue 80, green 80,
        // red 00, thus QColor(0, 128, 128). &H80000008 is a system colour and not a fixed value,
        // so it is resolved by colourFromText.
        QCOMPARE(opened, QList<QColor>({colourFromText(QStringLiteral("&H80000008")), QColor(0, 128, 128),
                                        QColor(Qt::white)}));
        QCOMPARE(w.text(5)->text(), QStringLiteral("&H808000")); // cancelled: the row keeps its colour
    }

    void displaySettings_data() { TestDatabase::addBackendRows(); }
    void displaySettings()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        int colourAsked = 0;
        std::optional<QColor> picked = QColor(0, 128, 128);
        // Counts its calls and returns picked as it stands at that moment, so clearing picked
        // later turns the next click into a cancelled dialog.
        SETTINGS::setPickers({}, [&](QWidget*, const QColor&) {
            ++colourAsked;
            return picked;
        });
        {
            SETTINGS w(MdiMainMenu::instance());
            QCOMPARE(w.text(0)->text(), QStringLiteral("Tahoma"));
            // Default followed by Cancel: the defaults may show in the window, but the record must
            // keep the values checked below.
            w.cmddef()->click();
            w.cmdcancel()->click();
        }
        QCOMPARE(control("FFONT"), QStringLiteral("Tahoma"));
        QCOMPARE(control("FFONTSIZE"), QStringLiteral("8"));
        QCOMPARE(control("FFONTCOL"), QStringLiteral("&H80000008"));
        QCOMPARE(control("FTDCOL"), QStringLiteral("&HFFFFFF"));
        QCOMPARE(control("FTOCOL"), QStringLiteral("&HC0FFFF"));
        QCOMPARE(control("FSCOL"), QStringLiteral("&H808000"));
        QCOMPARE(control("FLBFONTCOL"), QStringLiteral("&HFFFFFF"));
        {
            SETTINGS w(MdiMainMenu::instance());
            w.cmd(1)->click(); // field colour
            // A picked colour is written as a decimal number, with blue highest: 128 * 65536 + 128
            // * 256 + 0 = 8421376, the same colour as &H808000.
            QCOMPARE(w.text(2)->text(), QStringLiteral("8421376"));
            w.cmdcancel()->click();
        }
        QCOMPARE(control("FFONTCOL"), QStringLiteral("&H80000008"));
        {
            // A new window, so it starts from the saved record and not from the colour cancelled
            // above. One colour is picked and one cancelled; OK must save the first and leave the
            // second as it was.
            SETTINGS w(MdiMainMenu::instance());
            w.cmd(4)->click(); // screen
            picked.reset();
            w.cmd(2)->click(); // cancelled: fields (default) stay
            w.cmdok()->click();
        }
        // One click in the second window and two in the third; the cancelled dialog counts as
        // asked.
        QCOMPARE(colourAsked, 3);
        QCOMPARE(control("FSCOL"), QStringLiteral("8421376"));
        QCOMPARE(control("FTDCOL"), QStringLiteral("&HFFFFFF"));
        QCOMPARE(LockedFieldColour, QStringLiteral("&HFFFFFF"));
        // The picker refers to local variables of this test, so it must not stay installed once
        // they are gone.
        SETTINGS::setPickers({}, {});
    }

    void tableIndex_data() { TestDatabase::addBackendRows(); }
    void tableIndex()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // A QPointer, because the window deletes itself after the run: the pointer turns null
        // then, which the last line waits for.
        QPointer<TABLEINDEX> w = open<TABLEINDEX>(QStringLiteral("N48"));
        QVERIFY(w);
        QStringList listed;
        for (int row = 0; row < w->lstTables()->count(); ++row)
            listed << w->lstTables()->item(row)->text();
        QCOMPARE(listed, TableReindex::userTables(f->db()));
        QVERIFY(listed.size() > 10);
        QStringList reindexed;
        // Sees each statement before it runs. It notes the REINDEX ones and makes the one for
        // MASUSER fail; returning nullopt lets a statement go ahead.
        f->db().setFailureInjector([&reindexed](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("REINDEX")))
                reindexed << sql;
            if (sql.startsWith(QLatin1String("REINDEX")) && sql.contains(QLatin1String("MASUSER")))
                return DbError(DbErrorNumber::StatementError, QStringLiteral("cannot"));
            return std::nullopt;
        });
        w->chkAll()->click();
        w->cmdIndex()->click();
        // Taken out at once, since it refers to the local list and should not touch later
        // statements.
        f->db().setFailureInjector({});
        // One statement per listed table: the failure on MASUSER neither stops the run nor is
        // tried again, and the next check shows that the clerk is not told of it.
        QCOMPARE(reindexed.size(), listed.size());
        QVERIFY(f->env.messages().isEmpty());
        QTRY_VERIFY(!w);
    }

    void restore_data() { TestDatabase::addBackendRows(); }
    void restore()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // On PostgreSQL the restore needs to find the server, so its host and port are put into
        // the settings file as host:port. SQLite does not need the entry here.
        if (f->backend() == Backend::Postgres)
            ProfileFile(f->env.file("Quellbar.INI"))
                .write(QStringLiteral("APATH"), QStringLiteral("SERVERNAME"),
                       QStringLiteral("%1:%2").arg(f->db().settings().host).arg(f->db().settings().port));
        const QString file = f->env.file("Bkp.bak");
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES (?, ?)"),
                {QStringLiteral("D"), QStringLiteral("DVD")});
        DatabaseBackup::backup(f->db(), file);
        const QStringList tables = TableReindex::userTables(f->db());
        // Turns the rows of the tables listed at backup time into lines of text, such as
        // MASCAT:D|DVD. FPASSWD is left out of the comparison, and sorting makes the result
        // independent of the order in which the database returns rows.
        const auto snapshot = [&] {
            QStringList rows;
            for (const QString& table : tables) {
                Recordset rs = f->db().query(QStringLiteral("SELECT * FROM %1").arg(table));
                for (; !rs.eof(); rs.moveNext()) {
                    QStringList values;
                    for (const QString& field : rs.fieldNames())
                        if (field.compare(QLatin1String("FPASSWD"), Qt::CaseInsensitive) != 0)
                            values << rs.text(field);
                    rows << table + u':' + values.join(u'|');
                }
            }
            rows.sort();
            return rows;
        };
        const QStringList backedUp = snapshot();
        // Changes data after the backup, so that the final comparison can succeed only if the
        // restore really brought the old rows back.
        f->exec(QStringLiteral("UPDATE MASCAT SET FCATDESC = ?"), {QStringLiteral("CHANGED")});
        f->exec(QStringLiteral("DELETE FROM MASUSER WHERE FUSERNAME = 'ADMIN'"));

        RESTOREDB w(MdiMainMenu::instance());
        w.text(0)->setText(f->env.file("missing.bak"));
        w.cmd(1)->click();
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Invalid File path!!"));
        w.text(0)->setText(file);
        // The answer is set before the click because the question is asked during it. After No the
        // connection must still be open and the changed row untouched.
        f->env.answer(Messages::Answer::No);
        w.cmd(1)->click();
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("Database already exists!!. Do you want to overwrite the existing one"));
        QVERIFY(DbConnection);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FCATDESC FROM MASCAT")).toString(),
                 QStringLiteral("CHANGED"));

        f->env.answer(Messages::Answer::Yes);
        w.cmd(1)->click();
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("Restored Database Successfully!!. System will restart now!!"));
        QVERIFY(f->env.programEnded());
        // Read through the fixture's connection after the restore, so this also shows that the
        // database can be used again.
        QCOMPARE(snapshot(), backedUp);
    }

    // "..." lists the backups where they are: the shop's Bkp folder, or the shop's folder before the
    // first backup; never the folder the program happens to work in. The file chosen goes into the box.
    void restoreBrowsesTheShopsBackups()
    {
        QVERIFY(start());
        const QString working = QDir::currentPath();
        // Moves the working folder away from the shop's, so a dialog that merely opened in the
        // working folder would show the wrong path. The guard moves back even when a failed check
        // leaves the function early.
        QDir::setCurrent(QDir::tempPath());
        const auto backToWorking = qScopeGuard([&working] { QDir::setCurrent(working); });
        RESTOREDB w(MdiMainMenu::instance());
        const auto browse = [&w](const QString& choose) {
            QString shown;
            // Scheduled before the click, because the click blocks until the dialog closes; the
            // timer then fires in the dialog's event loop. The references stay valid since
            // browse() is still waiting. If no file dialog is up, shown stays empty and the
            // comparison fails.
            QTimer::singleShot(0, [&shown, &choose] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                shown = dialog->directory().absolutePath();
                if (choose.isEmpty())
                    dialog->reject();
                else {
                    dialog->selectFile(choose);
                    // accept() is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog*>(dialog)->accept(); // as Open does
                }
            });
            w.cmd(0)->click();
            return shown;
        };
        QCOMPARE(browse(QString()), QDir(f->env.folder()).absolutePath());
        QVERIFY(QDir(f->env.folder()).mkdir(QStringLiteral("Bkp")));
        // An empty file will do, as it is chosen here but not restored.
        const QString backup = f->env.file(QStringLiteral("Bkp/KZ415032024.bak"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(browse(backup), QDir(f->env.file(QStringLiteral("Bkp"))).absolutePath());
        QCOMPARE(w.text(0)->text(), backup);
    }

    void restoreRefusedLeavesTheProgramWorking_data() { TestDatabase::addBackendRows(); }
    void restoreRefusedLeavesTheProgramWorking()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        if (f->backend() == Backend::Postgres)
            ProfileFile(f->env.file("Quellbar.INI"))
                .write(QStringLiteral("APATH"), QStringLiteral("SERVERNAME"),
                       QStringLiteral("%1:%2").arg(f->db().settings().host).arg(f->db().settings().port));
        const QString file = f->env.file("Bkp.bak");
        DatabaseBackup::backup(f->db(), file);
        // Another connection holds the database.
        auto other = Connection::open(f->db().settings());
        if (f->backend() == Backend::Sqlite)
            other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        RESTOREDB w(MdiMainMenu::instance());
        w.text(0)->setText(file);
        w.cmd(1)->click();
        // A refused restore must not end the program: the clerk gets a warning, and the connection
        // still answers queries.
        QVERIFY(!f->env.programEnded());
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QVERIFY(DbConnection);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toInt(), 1);
    }

    // A gateway that fails on a General SMS: the clerk reads the failure's number and text and how many
    // messages were accepted, never "Message Sent Successfully"; every message is logged once as not sent,
    // with the failure, and stays queued; the next send logs none of them again.
    void generalSmsGatewayFailure_data() { FakeSmsGateway::addFailureRows(); }
    void generalSmsGatewayFailure()
    {
        QFETCH(Backend, backend);
        // An index into FakeSmsGateway::failures(), added by the data function together with the
        // backend. The entry supplies both what the gateway does and the error text expected.
        QFETCH(int, failure);
        const QString error = FakeSmsGateway::failures()[failure].error;
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.fail(FakeSmsGateway::failures()[failure]);
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSSENDER = 'GALAXY'"));
        SMSGENERAL* w = open<SMSGENERAL>(QStringLiteral("N282"));
        QVERIFY(w);
        w->Text(0)->setPlainText(QStringLiteral("9876543210, 9876543211"));
        w->Text(1)->setPlainText(QStringLiteral("New arrivals"));
        w->cmd(0)->click();

        // Two numbers but one request: the first failure ends the run, and the second message is
        // logged as not sent without being tried.
        QCOMPARE(gateway.requests().size(), 1);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{error + "\n0 of 2 messages were accepted; the others were not sent."});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Exclamation);
        const auto logged = [this] {
            QStringList rows;
            for (Recordset log =
                     f->db().query(QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FMOBILENO, FMESSAGE, FSTATUS "
                                                  "FROM SMSLOG ORDER BY FMOBILENO"));
                 !log.eof(); log.moveNext())
                rows << QStringList{log.text("FCUSTCODE"), log.text("FCUSTNAME"), log.text("FMOBILENO"),
                                    log.text("FMESSAGE"), log.text("FSTATUS")}
                            .join(u'|');
            // The query orders by number alone, which leaves rows with the same number in no fixed
            // order once both sends are logged. Sorting the joined text settles that, and the
            // expected list is sorted the same way.
            rows.sort();
            return rows;
        };
        // A number that belongs to no customer is logged as U9999, UN KNOWN, and with 91 in front:
        // 9876543210 becomes 919876543210.
        const QStringList failed{"U9999|UN KNOWN|919876543210|New arrivals|NOT SENT " + error,
                                 "U9999|UN KNOWN|919876543211|New arrivals|NOT SENT " + error};
        QCOMPARE(logged(), failed);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")).toInt(), 2);

        // Sent again once the gateway is back: the queue is emptied and the two sent anew.
        gateway.setStatus(200, "OK");
        gateway.setAnswer(FakeSmsGateway::Answer::Accept);
        f->env.clearMessages();
        w->cmd(0)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{QStringLiteral("Message Sent Successfully")});
        // The log keeps the two failures and gains two rows with an empty status, four in all. The
        // queue holds 2 rows, not 4, so the old entries were replaced and not added to.
        QStringList all = failed + QStringList{"U9999|UN KNOWN|919876543210|New arrivals|",
                                               "U9999|UN KNOWN|919876543211|New arrivals|"};
        all.sort();
        QCOMPARE(logged(), all);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")).toInt(), 2);
    }

    // No gateway address in the settings file: the clerk reads so, and both messages are logged at once as
    // not sent, with that reason.
    void generalSmsWithoutGatewayAddress_data() { TestDatabase::addBackendRows(); }
    void generalSmsWithoutGatewayAddress()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QString reason =
            QStringLiteral("The SMS gateway address (SMSGATEWAY in Quellbar.INI) is missing or invalid");
        // Checks the starting point: with an address in the file the test would no longer exercise
        // the missing one.
        QVERIFY(ProfileFile(f->env.file("Quellbar.INI"))
                    .read(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"))
                    .isEmpty());
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSSENDER = 'GALAXY'"));
        SMSGENERAL* w = open<SMSGENERAL>(QStringLiteral("N282"));
        QVERIFY(w);
        w->Text(0)->setPlainText(QStringLiteral("9876543210, 9876543211"));
        w->Text(1)->setPlainText(QStringLiteral("New arrivals"));
        w->cmd(0)->click();

        // The message ends with the error number, while the log puts the number before the reason.
        // There is no count of accepted messages here, unlike a failure during sending.
        QCOMPARE(f->env.messageTexts(), QStringList{reason + QStringLiteral(" -2147012890")});
        QStringList rows;
        for (Recordset log =
                 f->db().query(QStringLiteral("SELECT FMOBILENO, FSTATUS FROM SMSLOG ORDER BY FMOBILENO"));
             !log.eof(); log.moveNext())
            rows << log.text("FMOBILENO") + u'|' + log.text("FSTATUS");
        QCOMPARE(rows, (QStringList{"919876543210|NOT SENT -2147012890 " + reason,
                                    "919876543211|NOT SENT -2147012890 " + reason}));
    }

    // After a send, refused, failed or done, the box to correct holds the focus with its text selected: the
    // number typed next takes the old one's place instead of joining it, and Send repeats it as it stands.
    void generalSmsBoxesAreReadyForTheNextNumber_data() { TestDatabase::addBackendRows(); }
    void generalSmsBoxesAreReadyForTheNextNumber()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.fail(FakeSmsGateway::failures().constFirst());
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSSENDER = 'GALAXY'"));
        SMSGENERAL* w = open<SMSGENERAL>(QStringLiteral("N282"));
        QVERIFY(w);
        w->Text(1)->setPlainText(QStringLiteral("New arrivals"));
        // Types into whichever widget has the focus and not into a given box, so each use also
        // tests where the send left the focus. It serves for the message text at the end too.
        const auto typeNumber = [this](const QString& number) {
            QTest::keyClicks(QApplication::focusWidget(), number);
        };

        w->Text(0)->setFocus();
        // Nine digits, one short of a mobile number, so the send is refused before the gateway is
        // asked.
        typeNumber(QStringLiteral("987654321"));
        w->cmd(0)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"Enter Proper Mobile No."});
        QCOMPARE(QApplication::focusWidget(), w->Text(0));
        typeNumber(QStringLiteral("9876543211"));
        // Had the old text not been selected, the box would now hold both numbers run together,
        // 9876543219876543211.
        QCOMPARE(w->Text(0)->toPlainText(), QStringLiteral("9876543211"));

        f->env.clearMessages();
        w->cmd(0)->click(); // the gateway fails
        QCOMPARE(gateway.requests().size(), 1);
        QVERIFY(!f->env.messageTexts().contains(QStringLiteral("Message Sent Successfully")));
        QCOMPARE(QApplication::focusWidget(), w->Text(0));
        QCOMPARE(w->Text(0)->textCursor().selectedText(), QStringLiteral("9876543211"));
        typeNumber(QStringLiteral("9876543212"));
        QCOMPARE(w->Text(0)->toPlainText(), QStringLiteral("9876543212"));

        gateway.setStatus(200, "OK");
        gateway.setAnswer(FakeSmsGateway::Answer::Accept);
        f->env.clearMessages();
        w->cmd(0)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{QStringLiteral("Message Sent Successfully")});
        QCOMPARE(QApplication::focusWidget(), w->Text(0));
        typeNumber(QStringLiteral("9876543213"));
        QCOMPARE(w->Text(0)->toPlainText(), QStringLiteral("9876543213"));
        // The message text is not touched by a send or by typing the next number, so the same
        // message can go to one number after another.
        QCOMPARE(w->Text(1)->toPlainText(), QStringLiteral("New arrivals"));

        // A message box of blanks is refused with its own box selected.
        w->Text(1)->setPlainText(QStringLiteral("   "));
        f->env.clearMessages();
        w->cmd(0)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"Enter Message"});
        QCOMPARE(QApplication::focusWidget(), w->Text(1));
        typeNumber(QStringLiteral("Offer"));
        QCOMPARE(w->Text(1)->toPlainText(), QStringLiteral("Offer"));
    }

    void generalSms_data() { TestDatabase::addBackendRows(); }
    void generalSms()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSSENDER = 'GALAXY'"));
        SMSGENERAL* w = open<SMSGENERAL>(QStringLiteral("N282"));
        QVERIFY(w);
        w->Text(0)->setPlainText(QStringLiteral("9876543210, 9876543211"));
        w->Text(1)->setPlainText(QStringLiteral("New arrivals"));
        w->cmd(0)->click();
        // One request for each number in the comma-separated list.
        QCOMPARE(gateway.requests().size(), 2);
        QCOMPARE(f->env.messageTexts(), QStringList{QStringLiteral("Message Sent Successfully")});
        QCOMPARE(w->statusText(1), QStringLiteral("Time taken: <= 0 Minutes"));

        gateway.setAnswer(FakeSmsGateway::Answer::Refuse);
        f->env.clearMessages();
        w->cmd(0)->click();
        QVERIFY(!f->env.messageTexts().contains(QStringLiteral("Message Sent Successfully")));
        QVERIFY(f->env.lastMessage().startsWith(QLatin1String("Error in sending SMS")));

        // The phone book's picks replace the numbers.
        for (const QStringList& m : QList<QStringList>{{"C2", "9876543212", "B"},
                                                       {"C1", "9876543211", "A"},
                                                       {"C3", "9876543213", "C"},
                                                       {"C4", "12345", "D"}})
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FMOBILE, FCUSTNAME) VALUES (?, ?, ?)"),
                    {m.at(0), m.at(1), m.at(2)});
        // Takes the place of the phone book's usual opening, so its buttons can be pressed while
        // the click on cmd(2) is still running. OK with nothing ticked is refused first; Check1
        // then selects the entries and OK hands them over. A failed check in here leaves just this
        // function, not the test.
        SMSGENERAL::setPhoneBookOpener([this](QWidget* parent) {
            PHONEBOOK book(parent);
            QCOMPARE(book.windowTitle(), QStringLiteral("Phone Book . . . [3]"));
            book.CMD(0)->click();
            QCOMPARE(f->env.lastMessage(), QStringLiteral("No Phone no.s are selected"));
            book.Check1()->click();
            book.CMD(0)->click();
        });
        w->cmd(2)->click();
        SMSGENERAL::setPhoneBookOpener({});
        // The two numbers typed earlier are gone: the picks replace them, joined by commas and
        // without the 91 that is added for sending.
        QCOMPARE(w->Text(0)->toPlainText(), QStringLiteral("9876543211,9876543212,9876543213"));
        w->cmd(1)->click();
        QVERIFY(w->Text(0)->toPlainText().isEmpty());
    }
};

// Creates the application object and runs the test slots. The class is declared in a .cpp with
// Q_OBJECT, so its moc output has to be included after it or the program will not link.
QTEST_MAIN(tst_adminwindows)
#include "tst_adminwindows.moc"
