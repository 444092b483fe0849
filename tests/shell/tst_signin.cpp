#include "MainWindowFixture.h"

#include "FarServer.h"
#include "FrmSignUp.h"
#include "GlanceScreens.h"
#include "ReservationScreens.h"
#include "SignInFailures.h"
#include "SignedInTasks.h"
#include "SpareConnection.h"
#include "UserAccounts.h"
#include "mainwindow/MenuPermissions.h"

#include "Clock.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Messages::Answer;
using Messages::Icon;

class tst_signin : public QObject
{
    Q_OBJECT

    // Shows the dialog as the start-up does (modally) and runs the operator's steps while it is open.
    static int runDialog(const std::function<void(FrmSignUp&)>& steps)
    {
        FrmSignUp dialog;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            if (QTest::qWaitForWindowActive(&dialog))
                steps(dialog);
            else
                QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
            if (dialog.isVisible())
                dialog.done(-1);
        });
        return dialog.exec();
    }

    static void chooseUser(FrmSignUp& dialog, const QString& name)
    {
        dialog.CmbUser->setCurrentIndex(dialog.CmbUser->findText(name));
    }

    static void typePassword(FrmSignUp& dialog, const QString& typed)
    {
        dialog.Txtpass->setFocus();
        dialog.Txtpass->clear();
        QTest::keyClicks(dialog.Txtpass, typed);
    }

    static void tryPassword(FrmSignUp& dialog, const QString& typed)
    {
        typePassword(dialog, typed);
        QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
    }

    static void later(MainWindowFixture& f, int seconds) { f.env.setNow(Clock::now().addSecs(seconds)); }

    // The user's recorded wrong passwords: in a row (since the last sign-in), and in all.
    static int inRun(const QString& user)
    {
        return DbConnection
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM SIGNINFAIL WHERE FUSERNAME = ? AND FCLEARED IS NULL"),
                {user})
            .toInt();
    }
    static int recorded(const QString& user)
    {
        return DbConnection
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM SIGNINFAIL WHERE FUSERNAME = ?"), {user})
            .toInt();
    }
    static QString storedHash(const QString& user)
    {
        return DbConnection->scalar(QStringLiteral("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = ?"), {user})
            .toString();
    }

    static const QString& invalid()
    {
        static const QString text = QStringLiteral("Invalid Password");
        return text;
    }

private Q_SLOTS:
    void encodesAsDesigned_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("raised by the length") << "abc"
                                              << "DEF";
        QTest::newRow("outer blanks count for the raise only") << " abc "
                                                               << "FGH";
        QTest::newRow("all blanks") << "   "
                                    << "";
    }
    void encodesAsDesigned()
    {
        QFETCH(QString, password);
        QFETCH(QString, encoded);
        QCOMPARE(EncodePassword(password), encoded);
    }

    void signsInAndShowsTheMainWindow_data() { TestDatabase::addBackendRows(); }
    void signsInAndShowsTheMainWindow()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"), QStringLiteral("N11*"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret"));

        const int result = runDialog([&](FrmSignUp& dialog) {
            QCOMPARE(dialog.CmbUser->count(), 2);
            QCOMPARE(dialog.CmbUser->currentIndex(), -1);
            chooseUser(dialog, QStringLiteral("CLERK"));
            QTest::keyClick(dialog.CmbUser, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dialog.Txtpass);
            QTest::keyClicks(dialog.Txtpass, QStringLiteral("abc"));
            // Typed in small letters, entered as capitals.
            QCOMPARE(dialog.Txtpass->text(), QStringLiteral("ABC"));
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
        });

        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(f.env.messageTexts(), QStringList());
        QCOMPARE(CurrentUser, QStringLiteral("CLERK"));
        MdiMainMenu* main = MdiMainMenu::instance();
        QVERIFY(main && main->isVisible());
        QCOMPARE(main->panelText(4), QStringLiteral("CLERK"));
        QVERIFY(main->menuItem(QStringLiteral("N11"))->isEnabled());
        QVERIFY(!main->menuItem(QStringLiteral("N12"))->isEnabled());
        QVERIFY(!f.env.programEnded());

        // The table never holds the encoded text, only a hash of it.
        const QString stored = DbConnection
                                   ->scalar(QStringLiteral("SELECT FPASSWD FROM MASUSER WHERE FUSERNAME = ?"),
                                            {QStringLiteral("CLERK")})
                                   .toString();
        // (Its scheme, rounds, salt and key: a random salt or key may hold the letters D, E, F anywhere.)
        const QStringList fields = stored.split(QLatin1Char('$'));
        QCOMPARE(fields.size(), 4);
        for (const QString& field : fields)
            QVERIFY(field.compare(QStringLiteral("DEF"), Qt::CaseInsensitive) != 0);
        QVERIFY(PasswordHash::matchesEncoded(stored, QStringLiteral("DEF")));
    }

    // The work windows beyond the sign-in begin once a user has signed in runs then, once, with the main
    // window shown under the user's rights; a refused password runs none.
    void signedInTasksRunAfterTheSignIn()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"), QStringLiteral("N11*"));
        QStringList ran;
        SignedInTasks::add(QStringLiteral("test"), [&] {
            MdiMainMenu* main = MdiMainMenu::instance();
            const bool shown = main && main->isVisible();
            const bool right = main && main->menuItem(QStringLiteral("N11"))->isEnabled();
            ran << CurrentUser + (shown ? QStringLiteral(" shown") : QStringLiteral(" not shown")) +
                       (right ? QStringLiteral(", N11") : QString());
        });
        runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            typePassword(dialog, QStringLiteral("abd"));
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            QCOMPARE(ran, QStringList());
            typePassword(dialog, QStringLiteral("abc"));
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
        });
        SignedInTasks::clear();
        QCOMPARE(ran, QStringList{QStringLiteral("CLERK shown, N11")});
    }

    // On a server far away the sign-in until the main window shows makes two round trips: the user's row
    // read with what the tasks of a signed-in user read (a reservation past its day to collect by), and
    // the main window's control row. It opens no connection, not even those of Shop at a Glance for a user
    // who may open it: they are opened when the window first reads.
    void signInOnAFarServerOpensNoConnection()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        MainWindowFixture f(far.freshDatabase());
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret"));
        registerGlanceScreens();
        registerReservationScreens();
        const qint64 connections = far.relay().connectionsTaken();
        qint64 trips = -1;
        runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("ADMIN"));
            typePassword(dialog, QStringLiteral("secret"));
            far.roundTrips();
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            // What the sign-in handed the spare connections has run (they are let go once it has).
            SpareConnection::drop();
            trips = far.roundTrips();
        });
        SignedInTasks::clear();
        QCOMPARE(f.env.messageTexts(), QStringList());
        QVERIFY(MdiMainMenu::instance() && MdiMainMenu::instance()->isVisible());
        QVERIFY(MdiMainMenu::instance()->menuItem(QStringLiteral("N3G"))->isEnabled());
        QCOMPARE(far.relay().connectionsTaken() - connections, 0);
        QVERIFY2(trips <= 2, qPrintable(QString::number(trips)));
    }

    // On a server far away a wrong password is read in the sign-in's one round trip and recorded in one
    // more; the sign-in after it ends the run in one more still (its transaction's one exchange), beside its
    // read and the main window's control row.
    void wrongPasswordsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        MainWindowFixture f(far.freshDatabase());
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret"));
        qint64 wrongTrips = -1;
        qint64 signInTrips = -1;
        runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("ADMIN"));
            typePassword(dialog, QStringLiteral("secres"));
            far.roundTrips();
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            wrongTrips = far.roundTrips();
            typePassword(dialog, QStringLiteral("secret"));
            far.roundTrips();
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            SpareConnection::drop();
            signInTrips = far.roundTrips();
        });
        SignedInTasks::clear();
        QCOMPARE(f.env.messageTexts(), QStringList{invalid()});
        QCOMPARE(wrongTrips, 2);
        QVERIFY2(signInTrips <= 3, qPrintable(QString::number(signInTrips)));
        QCOMPARE(inRun(QStringLiteral("ADMIN")), 0);
        QCOMPARE(recorded(QStringLiteral("ADMIN")), 1);
    }

    void wrongPasswordsCanBeRetriedWithoutLimit_data() { TestDatabase::addBackendRows(); }
    void wrongPasswordsCanBeRetriedWithoutLimit()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"), QStringLiteral("N11*"));

        const int result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            // Trailing blanks raise by a length that counts them: not the stored password.
            int tries = 0;
            for (const QString& wrong : {QStringLiteral("abc  "), QStringLiteral("abd"), QStringLiteral("ab"),
                                         QStringLiteral("x' OR '1'='1")}) {
                // From the fourth in a row each try waits for the wrong passwords before it.
                later(f, SignInFailures::waitSeconds(tries++));
                typePassword(dialog, wrong);
                QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.Txtpass->text(), QString());
                QCOMPARE(QApplication::focusWidget(), dialog.Txtpass);
                QCOMPARE(dialog.CmbUser->currentText(), QStringLiteral("CLERK"));
            }
            later(f, SignInFailures::waitSeconds(tries));
            typePassword(dialog, QStringLiteral("abc"));
            QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
        });

        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(f.env.messages().size(), 4);
        for (const Messages::Message& m : f.env.messages()) {
            QCOMPARE(m.text, QStringLiteral("Invalid Password"));
            QCOMPARE(m.caption, QStringLiteral("Caution"));
            QCOMPARE(m.icon, Icon::Information);
        }
        QCOMPARE(CurrentUser, QStringLiteral("CLERK"));
    }

    // After three wrong passwords in a row each further try waits 1, 2, 4 ... seconds, at most 30.
    void waitGrowsAfterThreeWrongPasswords_data()
    {
        QTest::addColumn<int>("inRow");
        QTest::addColumn<int>("seconds");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("two") << 2 << 0;
        QTest::newRow("three") << 3 << 1;
        QTest::newRow("four") << 4 << 2;
        QTest::newRow("five") << 5 << 4;
        QTest::newRow("seven") << 7 << 16;
        QTest::newRow("eight: capped") << 8 << 30;
        QTest::newRow("forty") << 40 << 30;
    }
    void waitGrowsAfterThreeWrongPasswords()
    {
        QFETCH(int, inRow);
        QFETCH(int, seconds);
        QCOMPARE(SignInFailures::waitSeconds(inRow), seconds);
        const QDateTime last(QDate(2026, 3, 1), QTime(10, 0, 0));
        const QDateTime tryAgainAt = SignInFailures::Run{inRow, last}.tryAgainAt();
        QCOMPARE(tryAgainAt, seconds == 0 ? QDateTime() : last.addSecs(seconds));
        QCOMPARE(SignInFailures::secondsLeft(last.addMSecs(1), tryAgainAt), seconds);
        QCOMPARE(SignInFailures::secondsLeft(last.addSecs(seconds), tryAgainAt), 0);
    }

    // The wrong passwords in a row recorded before (on another counter, or before the program was started
    // again) make the next try wait as long as they say, whatever password it brings; once the wait is
    // over it is taken, and signing in ends the run.
    void recordedWrongPasswordsMakeTheNextTryWait_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("inRow");
        QTest::addColumn<int>("seconds");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s/two: none", n) << b << 2 << 0;
            QTest::addRow("%s/three: 1 second", n) << b << 3 << 1;
            QTest::addRow("%s/four: 2 seconds", n) << b << 4 << 2;
            QTest::addRow("%s/six: 8 seconds", n) << b << 6 << 8;
            QTest::addRow("%s/nine: 30 seconds", n) << b << 9 << 30;
        }
    }
    void recordedWrongPasswordsMakeTheNextTryWait()
    {
        QFETCH(Backend, backend);
        QFETCH(int, inRow);
        QFETCH(int, seconds);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"), QStringLiteral("N11*"));
        // An earlier run, ended by a sign-in, counts no more.
        SignInFailures::record(*DbConnection, QStringLiteral("CLERK"), Clock::now().addSecs(-600),
                               QStringLiteral("COUNTER2"));
        DbConnection->execute(QStringLiteral("UPDATE SIGNINFAIL SET FCLEARED = 'Y'"));
        for (int i = 0; i < inRow; ++i)
            SignInFailures::record(*DbConnection, QStringLiteral("CLERK"),
                                   Clock::now().addSecs(i - inRow + 1), QStringLiteral("COUNTER2"));

        const int result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            if (seconds > 0) {
                tryPassword(dialog, QStringLiteral("abc"));
                QCOMPARE(f.env.messageTexts(), QStringList{SignInFailures::waitWords(seconds)});
                QCOMPARE(f.env.messages().last().caption, QStringLiteral("Caution"));
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.Txtpass->text(), QStringLiteral("ABC")); // kept for the next try
                QCOMPARE(QApplication::focusWidget(), dialog.Txtpass);
                QCOMPARE(dialog.lblWait->text(), SignInFailures::waitWords(seconds));
                // A second before its end the wait still runs; the Enter key is refused again.
                later(f, seconds - 1);
                if (seconds > 1) {
                    QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
                    QCOMPARE(f.env.lastMessage(), SignInFailures::waitWords(1));
                }
                later(f, 1);
                // The words go once the wait is over.
                QTRY_COMPARE(dialog.lblWait->text(), QString());
                QCOMPARE(recorded(QStringLiteral("CLERK")), inRow + 1); // a refused try is no wrong password
            }
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            if (seconds == 0)
                tryPassword(dialog, QStringLiteral("abc"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(CurrentUser, QStringLiteral("CLERK"));
        QCOMPARE(inRun(QStringLiteral("CLERK")), 0);
        QCOMPARE(recorded(QStringLiteral("CLERK")), inRow + 1); // kept for the owner
    }

    // Wrong passwords typed in the dialog: each one recorded with the user, the moment and this counter;
    // the fourth try comes too soon and is refused in words, the next one after the wait makes it longer.
    // Another user is not kept waiting; the user is kept waiting after a restart, and signing in ends it.
    void wrongPasswordsInARowWaitAcrossRestarts_data() { TestDatabase::addBackendRows(); }
    void wrongPasswordsInARowWaitAcrossRestarts()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"), QStringLiteral("N11*"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret"));
        const QDateTime start = Clock::now();

        int result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            for (int i = 0; i < 3; ++i)
                tryPassword(dialog, QStringLiteral("abd"));
            QCOMPARE(f.env.messageTexts(), (QStringList{invalid(), invalid(), invalid()}));
            QCOMPARE(dialog.lblWait->text(), SignInFailures::waitWords(1));
            tryPassword(dialog, QStringLiteral("abc"));
            QCOMPARE(f.env.lastMessage(), QStringLiteral("Too many wrong passwords. Try again in 1 second."));
            QVERIFY(dialog.isVisible());
            QCOMPARE(recorded(QStringLiteral("CLERK")), 3);

            later(f, 1);
            tryPassword(dialog, QStringLiteral("abd"));
            QCOMPARE(f.env.lastMessage(), invalid());
            tryPassword(dialog, QStringLiteral("abc"));
            QCOMPARE(f.env.lastMessage(),
                     QStringLiteral("Too many wrong passwords. Try again in 2 seconds."));
            QCOMPARE(inRun(QStringLiteral("CLERK")), 4);

            // Another user signs in at once.
            chooseUser(dialog, QStringLiteral("ADMIN"));
            QCOMPARE(dialog.lblWait->text(), QString());
            tryPassword(dialog, QStringLiteral("secret"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(CurrentUser, QStringLiteral("ADMIN"));
        const Recordset rows = DbConnection->query(QStringLiteral(
            "SELECT FUSERNAME, FFAILTIME, FCOUNTER, FCLEARED FROM SIGNINFAIL ORDER BY FFAILTIME"));
        QCOMPARE(rows.recordCount(), 4);
        Recordset rs = rows;
        for (int i = 0; i < 4; rs.moveNext(), ++i) {
            QCOMPARE(rs.text("FUSERNAME"), QStringLiteral("CLERK"));
            QCOMPARE(rs.dateTime("FFAILTIME"), start.addSecs(i < 3 ? 0 : 1));
            QCOMPARE(rs.text("FCOUNTER"), SignInFailures::counterName().left(64));
            QVERIFY(rs.isNull("FCLEARED"));
        }

        // Started again: the wait of the run read from the database.
        f.env.clearMessages();
        MdiMainMenu::unload();
        result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            tryPassword(dialog, QStringLiteral("abc"));
            QCOMPARE(f.env.lastMessage(), SignInFailures::waitWords(2));
            later(f, 2);
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(CurrentUser, QStringLiteral("CLERK"));
        QCOMPARE(inRun(QStringLiteral("CLERK")), 0);
        QCOMPARE(recorded(QStringLiteral("CLERK")), 4);

        // The run ended: three more wrong passwords before the next wait.
        f.env.clearMessages();
        MdiMainMenu::unload();
        result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            tryPassword(dialog, QStringLiteral("abd"));
            tryPassword(dialog, QStringLiteral("abd"));
            tryPassword(dialog, QStringLiteral("abc"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(f.env.messageTexts(), (QStringList{invalid(), invalid()}));
        QCOMPARE(inRun(QStringLiteral("CLERK")), 0);
    }

    // A name without a user (gone since the list was read) is told and kept waiting exactly as a user's wrong
    // password is, and its tries are recorded under the name, cut to the column's width.
    void aNameWithoutAUserIsToldAsAWrongPassword_data() { TestDatabase::addBackendRows(); }
    void aNameWithoutAUserIsToldAsAWrongPassword()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        const QString longName = QStringLiteral("GONE") + QString(60, QLatin1Char('X'));
        f.addUser(QStringLiteral("GONE"), QStringLiteral("abc"));
        runDialog([&](FrmSignUp& dialog) {
            dialog.CmbUser->addItem(longName);
            DbConnection->execute(QStringLiteral("DELETE FROM MASUSER"));
            for (const QString& name : {QStringLiteral("GONE"), longName}) {
                chooseUser(dialog, name);
                for (int i = 0; i < 3; ++i)
                    tryPassword(dialog, QStringLiteral("abc"));
                tryPassword(dialog, QStringLiteral("abc"));
            }
            QVERIFY(dialog.isVisible());
        });
        const QStringList once{invalid(), invalid(), invalid(), SignInFailures::waitWords(1)};
        QCOMPARE(f.env.messageTexts(), once + once);
        QCOMPARE(recorded(QStringLiteral("GONE")), 3);
        QCOMPARE(recorded(longName.left(50)), 3);
        QVERIFY(CurrentUser.isEmpty());
    }

    // A stored hash of fewer rounds than the program's is made anew in the program's rounds as its user
    // signs in, and the password still signs in; a wrong password leaves it as it was.
    void aHashOfFewerRoundsIsMadeAnewAtTheSignIn_data() { TestDatabase::addBackendRows(); }
    void aHashOfFewerRoundsIsMadeAnewAtTheSignIn()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        const QString weak = PasswordHash::hashEncoded(EncodePassword(QStringLiteral("abc")), 1000);
        DbConnection->execute(
            QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD, FPERMISSION) VALUES (?, ?, ?)"),
            {QStringLiteral("CLERK"), weak, QStringLiteral("N11*")});
        QVERIFY(PasswordHash::fewerRounds(weak));

        int result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            tryPassword(dialog, QStringLiteral("abd"));
            QCOMPARE(storedHash(QStringLiteral("CLERK")), weak);
            tryPassword(dialog, QStringLiteral("abc"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        const QString made = storedHash(QStringLiteral("CLERK"));
        QVERIFY(made != weak);
        QVERIFY(made.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::ProgramRounds)));
        QVERIFY(!PasswordHash::fewerRounds(made));
        QVERIFY(PasswordHash::matchesEncoded(made, EncodePassword(QStringLiteral("abc"))));
        QCOMPARE(inRun(QStringLiteral("CLERK")), 0);

        // The new hash signs in, and is kept as it is.
        MdiMainMenu::unload();
        result = runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            tryPassword(dialog, QStringLiteral("abc"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(storedHash(QStringLiteral("CLERK")), made);
        QCOMPARE(f.env.messageTexts(), QStringList{invalid()});
    }

    void emptyUserTableAnswersSelectUserUntilCancel_data() { TestDatabase::addBackendRows(); }
    void emptyUserTableAnswersSelectUserUntilCancel()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        runDialog([&](FrmSignUp& dialog) {
            QCOMPARE(dialog.CmbUser->count(), 0);
            typePassword(dialog, QStringLiteral("abc"));
            QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
            QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            // Esc is not a way out.
            QTest::keyClick(dialog.Txtpass, Qt::Key_Escape);
            QVERIFY(dialog.isVisible());
            QVERIFY(!f.env.programEnded());
            QTest::mouseClick(dialog.CmdCancel, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
        QCOMPARE(f.env.messageTexts().join(QLatin1Char('|')),
                 QStringLiteral("Select User|Select User|Application Terminated"));
        QCOMPARE(f.env.messages()[0].caption, Messages::programTitle());
        QCOMPARE(f.env.messages()[2].caption, QStringLiteral("Message"));
        QCOMPARE(f.env.messages()[2].icon, Icon::Critical);
        QVERIFY(f.env.programEnded());
        QVERIFY(!MdiMainMenu::instance());
    }

    void blankPasswordAsksForOne()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("abc"));
        runDialog([&](FrmSignUp& dialog) {
            chooseUser(dialog, QStringLiteral("CLERK"));
            typePassword(dialog, QStringLiteral("   "));
            dialog.CmbUser->setFocus();
            QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), dialog.Txtpass);
            // Up goes back to the user list.
            QTest::keyClick(dialog.Txtpass, Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), dialog.CmbUser);
        });
        QCOMPARE(f.env.messageTexts(), QStringList({"Enter Password"}));
        QCOMPARE(f.env.messages()[0].icon, Icon::Information);
        QVERIFY(CurrentUser.isEmpty());
    }

    void userGoneAtThePermissionStepEndsTheProgram()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        CurrentUser = QStringLiteral("NOBODY");
        QVERIFY(!ApplyMenuPermissions(UserAccounts::permissionOf(*DbConnection, CurrentUser)));
        QCOMPARE(f.env.messageTexts(),
                 QStringList({"You have no permissions to use the Software, Contact Admin."}));
        QCOMPARE(f.env.messages()[0].icon, Icon::Critical);
        QVERIFY(f.env.programEnded());
    }

    void permissionsEnableWhatTheStringNames_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("permission");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        const QStringList always = {"NWindow", "mnuFilemain", "mnuAlt", "mnuhlpsearch", "MnuExit"};
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s/administrator in small letters gets everything", n)
                << b << "admin" << QVariant(QMetaType(QMetaType::QString))
                << (MenuPermissions::governedKeys() +
                    QStringList{"N1A", "N1B", "N2A", "N29", "N3D", "N3E", "N3F"} + always)
                << QStringList();
            QTest::addRow("%s/null string: the four menus off", n)
                << b << "CLERK" << QVariant(QMetaType(QMetaType::QString))
                << (always + QStringList{"N1A", "N1B", "N2A"})
                << QStringList{"N1", "N2", "N3", "N4", "N11", "N47"};
            QTest::addRow("%s/N11 enables Masters and its ungoverned items", n)
                << b << "CLERK" << QVariant(QStringLiteral("N11*")) << QStringList{"N1", "N11", "N1A", "N1B"}
                << QStringList{"N19",  "N12",  "N17",  "N13",  "N14",  "N15", "N18", "N16",
                               "N161", "N162", "N163", "N164", "N165", "N2",  "N3",  "N4"};
            QTest::addRow("%s/Security and Utility only for the administrator", n)
                << b << "CLERK" << QVariant(QStringLiteral("N4*N43*N45*N47*")) << QStringList{"N4", "N47"}
                << QStringList{"N43", "N45", "N41"};
            QTest::addRow("%s/Security and Utility named alone stay off", n)
                << b << "CLERK" << QVariant(QStringLiteral("N43*N45*")) << QStringList{"N4"}
                << QStringList{"N43", "N45", "N41", "N47"};
            QTest::addRow("%s/N27 enables Membership Cancellation", n)
                << b << "CLERK" << QVariant(QStringLiteral("N27*")) << QStringList{"N2", "n27", "N2A", "N29"}
                << QStringList{"N21", "N22", "N28", "N1"};
            QTest::addRow("%s/a key of a submenu item enables its menus", n)
                << b << "CLERK" << QVariant(QStringLiteral("N281*")) << QStringList{"N2", "N28", "N281"}
                << QStringList{"N282", "N21"};
        }
    }
    void permissionsEnableWhatTheStringNames()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, user);
        QFETCH(QVariant, permission);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(user, QStringLiteral("pass12"), permission);
        CurrentUser = user;

        QVERIFY(ApplyMenuPermissions(UserAccounts::permissionOf(*DbConnection, CurrentUser)));
        MdiMainMenu* main = MdiMainMenu::instance();
        for (const QString& key : enabled) {
            QVERIFY2(main->menuItem(key), qPrintable(key));
            QVERIFY2(main->menuItem(key)->isEnabled(), qPrintable(key + " should be enabled"));
        }
        for (const QString& key : disabled)
            QVERIFY2(!main->menuItem(key)->isEnabled(), qPrintable(key + " should be disabled"));
        QCOMPARE(f.env.messageTexts(), QStringList());
    }
};

QTEST_MAIN(tst_signin)
#include "tst_signin.moc"
