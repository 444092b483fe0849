/*
 * Drives the start-up windows with typed keys, clicks and a running event loop, and checks what
 * they show and hand back. The splash cases put lambdas in StartupHooks where the sign-in or the
 * connection dialog would come, so a counter tells how far the start-up got. The builder window
 * cases pass the window its work as a callback and look at the window from inside it, since exec()
 * returns only when the window has closed. The password cases type into the dialog and read its
 * result, its password and the messages that TestEnv holds.
 */
#include "FrmSignUp.h"
#include "Passwords.h"
#include "ProfileFile.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/AdminPasswordDialog.h"
#include "startup/FRMVERSION.h"
#include "startup/FrmFlash.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupHooks.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <optional>

class tst_startupwindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot by its name after each test function and each data row, failed ones
    // included. The hooks hold references to locals of the case, such as signIns and dialogs,
    // which no longer exist by then. Override cursors form a stack and one restore takes off one
    // of them, hence the loop.
    void cleanup()
    {
        StartupHooks::reset();
        // A start-up that ended early leaves the splash window's hourglass on.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void splashShowsItselfAndRunsTheStartUp()
    {
        TestEnv env(QDateTime::currentDateTime());
        ProfileFile(env.file("Quellbar.INI")).write("APATH", "DBASEPATH", "ACCESS");
        {
            // The schema comes first, since the control row needs a table to go into. db leaves
            // scope with this block, before the splash is built.
            auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
            buildSchema(*db);
            insertDefaultControlRow(*db);
            createAdminUser(*db, "secret1");
        }
        // Starts as true, so the check for a hidden label below cannot pass unless the hook ran
        // and read the label.
        bool waitingShown = true;
        int signIns = 0;
        // Set before the splash exists, so the lambda asks FrmFlash::current() for the window at
        // the time it is called.
        StartupHooks::setSignIn([&] {
            ++signIns;
            waitingShown = FrmFlash::current()->Labelwait->isVisible();
        });

        FrmFlash splash;
        QCOMPARE(FrmFlash::current(), &splash);
        QCOMPARE(splash.windowTitle(), QString("Discovane . . ."));
        QCOMPARE(splash.Label1[1]->text(), QString("Discovane"));
        QCOMPARE(splash.Label1[0]->text(), QString("Zenthrope"));
        QCOMPARE(splash.lblVer->text(), QStringLiteral("Version " KZ_PROJECT_VERSION));
        QCOMPARE(splash.Labelwait->text(), QString("Connecting to database please wait . . ."));
        QVERIFY(!splash.cmdOK->isEnabled());
        QVERIFY(!splash.cmdSysInfo->isEnabled());
        QCOMPARE(splash.cmdSysInfo->text(), QString("&System Info"));

        splash.show();
        // QTRY_COMPARE runs the event loop until the count is 1 or its timeout passes, so the
        // start-up may go on after show() has returned.
        QTRY_COMPARE(signIns, 1);
        QVERIFY(!waitingShown);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(env.messages().isEmpty());
        QVERIFY(splash.isVisible());
    }

    void aKeyClosesTheSplashButNotTheStartUp()
    {
        TestEnv env(QDateTime::currentDateTime());
        int dialogs = 0;
        StartupHooks::setConnectionDialog([&] { ++dialogs; });
        FrmFlash splash;
        splash.show();
        QTest::keyClick(&splash, Qt::Key_A);
        QVERIFY(!splash.isVisible());
        // The start-up still runs: no settings file, so the connection dialog.
        QTRY_COMPARE(dialogs, 1);
    }

    void clickOnANameClosesTheSplash()
    {
        TestEnv env(QDateTime::currentDateTime());
        // The start-up may get this far while the case waits for the window below; the empty hook
        // then takes the dialog's place.
        StartupHooks::setConnectionDialog([] {});
        FrmFlash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTest::mouseClick(splash.Label1[1], Qt::LeftButton);
        QVERIFY(!splash.isVisible());
    }

    void builderWindowRunsItsWorkAndCloses()
    {
        int runs = 0;
        bool shownWhileRunning = false;
        // The callback needs the window's address before w exists, so it captures this pointer by
        // reference. It is set between the constructor and exec(), which is enough only while the
        // constructor does not run the work itself; otherwise the callback would go through a null
        // pointer.
        FRMVERSION* window = nullptr;
        FRMVERSION w([&](const ShopUpgrade::Progress&) {
            ++runs;
            shownWhileRunning = window->isVisible();
        });
        window = &w;
        QCOMPARE(w.findChild<QLabel*>()->text(), QString("Configuring Database Please wait . . ."));
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(runs, 1);
        QVERIFY(shownWhileRunning);
    }

    // While the upgrade works, the window shows its step in words and the backup's bytes on its bar (of the
    // whole where the size is known, else as busy), under the busy cursor, painted as it goes.
    void builderWindowShowsTheProgress()
    {
        FRMVERSION* window = nullptr;
        QStringList shown;
        // Empty means no override cursor at all, kept apart from an override cursor of some other
        // shape.
        std::optional<Qt::CursorShape> cursor;
        FRMVERSION w([&](const ShopUpgrade::Progress& progress) {
            cursor = QApplication::overrideCursor() ? std::optional(QApplication::overrideCursor()->shape())
                                                    : std::nullopt;
            progress.step(QStringLiteral("backing up the database into /shop/Bkp/KZ4-1.1.1-15032024.bak"));
            progress.backup(3 * 1024 * 1024, 8 * 1024 * 1024);
            shown << window->stepLabel()->text() + '|' + window->progressBar()->text();
            // A new step without backup figures drops the "MB written" line and puts the bar's
            // maximum back to 0, which Qt shows as a busy bar when the minimum is 0 too.
            progress.step(QStringLiteral("upgrading the table CIRCULATE"));
            shown << window->stepLabel()->text() + '|' + QString::number(window->progressBar()->maximum());
            progress.step(QStringLiteral("backing up the database into /shop/Bkp/KZ4-1.1.1-15032024.bak"));
            // A total of 0 means the size is not known: the label still tells 5 MB, but the bar
            // stays busy.
            progress.backup(5 * 1024 * 1024, 0);
            shown << window->stepLabel()->text() + '|' + QString::number(window->progressBar()->maximum());
        });
        window = &w;
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(cursor, std::optional(Qt::WaitCursor));
        QCOMPARE(shown,
                 (QStringList{
                     "Backing up the database into /shop/Bkp/KZ4-1.1.1-15032024.bak\n3 MB written|3 of 8 MB",
                     "Upgrading the table CIRCULATE|0",
                     "Backing up the database into /shop/Bkp/KZ4-1.1.1-15032024.bak\n5 MB written|0"}));
    }

    // The backup's figure, told before the copy's size is known and then as the bar moves: the words and
    // the bar tell the same figure at each step, and every line of the words shows whole, the window
    // growing where a long folder needs more lines than it has, its middle where it was.
    void builderWindowTellsTheBackupWhole()
    {
        FRMVERSION* window = nullptr;
        QStringList shown;
        bool whole = true;
        QRect before;
        QRect after;
        FRMVERSION w([&](const ShopUpgrade::Progress& progress) {
            // The work holds up the dialog's event loop, so pending layout and resize events have
            // to be processed here before anything is measured. The label must be at least as high
            // as its wrapped text needs at its present width, with the bar below it and inside the
            // window.
            const auto look = [&] {
                QCoreApplication::processEvents();
                const QLabel* words = window->stepLabel();
                shown << words->text() + '|' + window->progressBar()->text();
                whole = whole && words->height() >= words->heightForWidth(words->width()) &&
                        window->progressBar()->geometry().top() >= words->geometry().bottom() &&
                        window->rect().contains(window->progressBar()->geometry());
            };
            before = window->geometry();
            const QString folder = QStringLiteral("/home/counter-one/.local/share/discovane/Bkp/");
            progress.step("backing up the database into " + folder + "KZ4-1.1.1-15032024.bak");
            progress.backup(0, 0);
            look();
            // These products are computed as int: 686 * 1024 * 1024 is 719323136, which fits in 32
            // bits, but 2048 MB or more written this way would overflow.
            progress.backup(218 * 1024 * 1024, 686 * 1024 * 1024);
            look();
            progress.backup(640 * 1024 * 1024, 686 * 1024 * 1024);
            look();
            // Eight times the folder's 45 characters give 360, to force more lines. This look
            // counts for whole and the geometry only; the comparison of the words takes just the
            // first three entries.
            progress.step("backing up the database into " + folder.repeated(8) + "KZ4-1.1.1-15032024.bak");
            look();
            after = window->geometry();
        });
        window = &w;
        w.show();
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        const QString words =
            QStringLiteral("Backing up the database into "
                           "/home/counter-one/.local/share/discovane/Bkp/KZ4-1.1.1-15032024.bak");
        QCOMPARE(shown.mid(0, 3),
                 (QStringList{words + "\n0 MB written|", words + "\n218 MB written|218 of 686 MB",
                              words + "\n640 MB written|640 of 686 MB"}));
        QVERIFY(whole);
        QVERIFY(after.height() > before.height());
        // center() is the whole-number middle of top and bottom: a window at 100 with height 80
        // and one at 80 with height 120 both have 139.
        QCOMPARE(after.center().y(), before.center().y());
        QCOMPARE(after.width(), before.width());
    }

    // Each row runs the function of the same name without _data once. An empty refusal stands for
    // a pair that is accepted.
    void adminPasswordIsTypedTwice_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("accepted") << "secret1"
                                  << "secret1"
                                  << "";
        QTest::newRow("six exactly") << "abcdef"
                                     << "abcdef"
                                     << "";
        QTest::newRow("too short") << "abc12"
                                   << "abc12"
                                   << "The password should have at least 6 characters";
        // Nine characters as typed, but five once the outer blanks are taken off, so the blanks
        // must not count towards the length.
        QTest::newRow("short without blanks") << "  abc12  "
                                              << "  abc12  "
                                              << "The password should have at least 6 characters";
        QTest::newRow("different") << "secret1"
                                   << "secret2"
                                   << "The two passwords do not match";
    }
    void adminPasswordIsTypedTwice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        TestEnv env;
        AdminPasswordDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.txtPassword, first);
        QTest::keyClicks(dialog.txtConfirm, second);
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QVERIFY(env.messages().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.password(), first.toUpper());
        } else {
            QCOMPARE(env.messageTexts(), QStringList{refusal});
            // After a refusal the dialog stays open with both boxes emptied, so neither entry is
            // kept for the next try.
            QVERIFY(dialog.isVisible());
            QVERIFY(dialog.txtPassword->text().isEmpty());
            QVERIFY(dialog.txtConfirm->text().isEmpty());
        }
        QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
    }

    // Both boxes capitalise as typed, as the sign-in's box does: the same keys give the same password
    // there, also with a letter whose capital is longer.
    void adminPasswordIsWhatTheSignInWillHold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::newRow("small letters") << "secret1"
                                       << "SECRET1";
        QTest::newRow("sharp s") << QString::fromUtf8("straße1") << "STRASSE1";
        // Three keys, six letters: accepted only because the minimum of six is counted after
        // capitalising.
        QTest::newRow("sharp s only") << QString::fromUtf8("ßßß") << "SSSSSS";
    }
    void adminPasswordIsWhatTheSignInWillHold()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        TestEnv env;
        AdminPasswordDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.txtPassword, typed);
        QCOMPARE(dialog.txtPassword->text(), password);
        QTest::keyClicks(dialog.txtConfirm, typed);
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        QVERIFY(env.messages().isEmpty());
        QCOMPARE(dialog.password(), password);

        // The same keys go into the sign-in's own box, so a change to how just one of the two
        // windows capitalises fails here.
        FrmSignUp signIn;
        QTest::keyClicks(signIn.Txtpass, typed);
        QCOMPARE(signIn.Txtpass->text(), password);
        QVERIFY(!EncodePassword(password).isEmpty());
    }

    // Cancel with empty boxes brings no message, so the length check does not run on this way out.
    void adminPasswordCanBeDeclined()
    {
        TestEnv env;
        AdminPasswordDialog dialog;
        dialog.show();
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(env.messages().isEmpty());
    }
};

QTEST_MAIN(tst_startupwindows)
#include "tst_startupwindows.moc"
