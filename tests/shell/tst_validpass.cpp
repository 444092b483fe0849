/*
 * Drives the confirm-user dialog through SaveConfirmation and checks who is confirmed, which
 * messages appear and what reaches the database. A test fills a database behind the global
 * DbConnection, sets CurrentUser, and passes confirmWith a callback that plays the operator while
 * the modal dialog blocks the caller. The outcome comes back twice: as SaveConfirmation's return
 * value and in the global ConfirmedUser. What the callback sees is copied into locals of the test,
 * because the dialog is over by the time they are compared.
 */
#include "ConfirmUserStub.h"
#include "DbErrorOf.h"
#include "FarServer.h"
#include "Passwords.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "confirm/ConfirmUser.h"
#include "confirm/VALIDPASS.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

// The password goes through EncodePassword and then the hash, so the row never holds what was
// typed. The tests rely on the encoding ignoring case: BOSS42 stored here is later confirmed by
// typing boss42.
void addUser(Connection& c, const QString& name, const QString& password)
{
    c.execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD) VALUES (?, ?)"),
              {name, PasswordHash::hashEncoded(EncodePassword(password))});
}

// DbConnection must own the new database before buildSchema and the inserts, which all go through
// it.
void openUsers(Backend backend, const TestEnv& env)
{
    ownDbConnection(TestDatabase::fresh(backend, env.folder()));
    buildSchema(*DbConnection);
    DbConnection->execute(QStringLiteral("INSERT INTO CONTROL (FUNIVNAME) VALUES (?)"),
                          {QStringLiteral("Quorvel")});
    // The users go in as MANAGER, CLERK, ADMIN, the reverse of the alphabetical order the list is
    // expected to show, so a list in order of insertion fails the comparison.
    addUser(*DbConnection, QStringLiteral("MANAGER"), QStringLiteral("BOSS42"));
    addUser(*DbConnection, QStringLiteral("CLERK"), QStringLiteral("Counter1"));
    addUser(*DbConnection, QStringLiteral("ADMIN"), QStringLiteral("Secret9"));
    // CLERK stands second in the sorted list, so a dialog that merely preselects its first entry
    // is noticed.
    CurrentUser = QStringLiteral("CLERK");
}

// Shows the confirm-user dialog through SaveConfirmation with the operator's actions applied to it.
bool confirmWith(const std::function<void(VALIDPASS*)>& operatorActions)
{
    // The timer lives only as long as this call. If SaveConfirmation returns or throws without
    // running an event loop, the timer goes with it and operatorActions is never called.
    QTimer timer;
    timer.setSingleShot(true);
    // Runs inside the dialog's own event loop. The actions must end by closing the dialog, since
    // SaveConfirmation does not return before that.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<VALIDPASS*>(QApplication::activeModalWidget());
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        operatorActions(dialog);
    });
    // Started before SaveConfirmation, because that call blocks while the dialog is open. The
    // timeout of 0 waits for the first event loop to run, which is the dialog's.
    timer.start(0);
    return SaveConfirmation();
}

void typePassword(VALIDPASS* dialog, const QString& password)
{
    // A refused password stays in the box, so without clearing it a second try would be typed onto
    // the first: Counter1 followed by boss42 would give Counter1boss42.
    dialog->Text[0]->clear();
    QTest::keyClicks(dialog->Text[0], password);
}

void chooseUser(VALIDPASS* dialog, const QString& user)
{
    // findText gives -1 for a name that is not listed, and setting that index clears the selection
    // instead of failing.
    dialog->cmb[0]->setCurrentIndex(dialog->cmb[0]->findText(user));
}

} // namespace

// Qt Test runs each private slot as a test, and one with a _data companion once for each row that
// companion adds. The tests share the program's globals, so each of them sets up its own
// environment and the state it depends on.
class tst_validpass : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The list starts on the signed-in user; another user's own password confirms that user.
    void anotherUserConfirms_data() { TestDatabase::addBackendRows(); }
    void anotherUserConfirms()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        QStringList users;
        QString preset;
        // The list and its preset are read before chooseUser changes the selection.
        const bool goOn = confirmWith([&](VALIDPASS* dialog) {
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm Password . . ."));
            for (int i = 0; i < dialog->cmb[0]->count(); ++i)
                users << dialog->cmb[0]->itemText(i);
            preset = dialog->cmb[0]->currentText();
            chooseUser(dialog, QStringLiteral("ADMIN"));
            typePassword(dialog, QStringLiteral("secret9")); // small letters: encoded in capitals
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
        });
        QCOMPARE(users, (QStringList{"ADMIN", "CLERK", "MANAGER"}));
        QCOMPARE(preset, QStringLiteral("CLERK"));
        QVERIFY(goOn);
        QCOMPARE(ConfirmedUser, QStringLiteral("ADMIN"));
        QVERIFY(env.messages().isEmpty());
    }

    // A wrong password keeps the text and the dialog; correcting it confirms. The signed-in user's own
    // password does not confirm another user.
    void wrongPasswordThenRight_data() { TestDatabase::addBackendRows(); }
    void wrongPasswordThenRight()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        QString keptText;
        bool stillOpen = false;
        QString focusAfterRefusal;
        const bool goOn = confirmWith([&](VALIDPASS* dialog) {
            // MANAGER is chosen but CLERK's password is typed: a valid password, only not for the
            // chosen user.
            chooseUser(dialog, QStringLiteral("MANAGER"));
            typePassword(dialog, QStringLiteral("Counter1"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            // mouseClick delivers its events before it returns, so the refusal is already complete
            // when the text, visibility and focus are read.
            keptText = dialog->Text[0]->text();
            stillOpen = dialog->isVisible();
            focusAfterRefusal = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            // Checked between the two tries, since the second one fills ConfirmedUser and would
            // hide a name set by the refused first.
            QVERIFY(ConfirmedUser.isEmpty());
            typePassword(dialog, QStringLiteral("boss42"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
        });
        QCOMPARE(env.messageTexts(), QStringList{"Invalid Password"});
        QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(env.messages().first().caption, Messages::programTitle());
        QCOMPARE(keptText, QStringLiteral("Counter1"));
        QVERIFY(stillOpen);
        QCOMPARE(focusAfterRefusal, QStringLiteral("Text0"));
        QVERIFY(goOn);
        QCOMPARE(ConfirmedUser, QStringLiteral("MANAGER"));
    }

    // A blank password is answered without asking the database.
    void blankPasswordAsksNothing_data() { TestDatabase::addBackendRows(); }
    void blankPasswordAsksNothing()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        QStringList statements;
        confirmWith([&](VALIDPASS* dialog) {
            // Returning nullopt lets the statement go ahead, so the injector serves purely as a
            // recorder here. It is installed once the dialog is up, which keeps the reads made
            // while opening out of the list.
            DbConnection->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
                statements << sql;
                return std::nullopt;
            });
            // Three spaces, not an empty box: a password of nothing but blanks must count as not
            // entered.
            typePassword(dialog, QStringLiteral("   "));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            // Removed before Cancel, so that only what OK sends is recorded. The injector also
            // refers to the local list and must not outlive it.
            DbConnection->setFailureInjector(nullptr);
            QTest::mouseClick(dialog->cmdcancel, Qt::LeftButton);
        });
        QCOMPARE(env.messageTexts(), QStringList{"Password Should be Entered"});
        QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(env.messages().first().caption, Messages::programTitle());
        QVERIFY2(statements.isEmpty(), qPrintable(statements.join("; ")));
    }

    // The dialog reads what it needs as it opens: its OK reads nothing, refusing a wrong password and
    // confirming the right one against the hashes read then.
    void okReadsNothing_data() { TestDatabase::addBackendRows(); }
    void okReadsNothing()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        QStringList statements;
        const bool goOn = confirmWith([&](VALIDPASS* dialog) {
            DbConnection->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
                statements << sql;
                return std::nullopt;
            });
            chooseUser(dialog, QStringLiteral("ADMIN"));
            // One character away from ADMIN's password, so the refusal comes from comparing the
            // whole password.
            typePassword(dialog, QStringLiteral("Secret8"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            typePassword(dialog, QStringLiteral("secret9"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
        });
        // Taken off only after the dialog has closed, so a statement sent while the confirming OK
        // closes it is recorded too.
        DbConnection->setFailureInjector(nullptr);
        QVERIFY(goOn);
        QCOMPARE(ConfirmedUser, QStringLiteral("ADMIN"));
        QCOMPARE(env.messageTexts(), QStringList{"Invalid Password"});
        QVERIFY2(statements.isEmpty(), qPrintable(statements.join("; ")));
    }

    // On a far server the dialog opens after one round trip, and its OK makes none.
    void oneRoundTripOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        TestEnv env;
        FarServer far;
        ownDbConnection(Connection::open(far.freshDatabase()));
        buildSchema(*DbConnection);
        DbConnection->execute(QStringLiteral("INSERT INTO CONTROL (FUNIVNAME) VALUES (?)"),
                              {QStringLiteral("Quorvel")});
        addUser(*DbConnection, QStringLiteral("CLERK"), QStringLiteral("Counter1"));
        CurrentUser = QStringLiteral("CLERK");
        // Reading the counter also starts it afresh, so this discarded reading drops the trips
        // spent on the schema and the rows.
        far.roundTrips();
        qint64 opening = -1;
        const bool goOn = confirmWith([&](VALIDPASS* dialog) {
            // Read before anything is typed: it covers the opening alone, and the reading after
            // the dialog covers OK alone.
            opening = far.roundTrips();
            typePassword(dialog, QStringLiteral("Counter1"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
        });
        QVERIFY(goOn);
        QCOMPARE(opening, 1);
        QCOMPARE(far.roundTrips(), 0);
    }

    // Cancel and the close box leave ConfirmedUser empty: the caller drops its save silently.
    void cancelAndCloseBox_data() { TestDatabase::addBackendRows(); }
    void cancelAndCloseBox()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        // A leftover name from an earlier confirmation. It has to be gone after Cancel, or the
        // caller could take the old user for the new answer.
        ConfirmedUser = QStringLiteral("STALE");
        QVERIFY(!confirmWith([](VALIDPASS* dialog) {
            typePassword(dialog, QStringLiteral("Secret9"));
            QTest::mouseClick(dialog->cmdcancel, Qt::LeftButton);
        }));
        QVERIFY(ConfirmedUser.isEmpty());

        // Set again because the first half has emptied it; otherwise the close box would be tested
        // on an empty name.
        ConfirmedUser = QStringLiteral("STALE");
        QVERIFY(!confirmWith([](VALIDPASS* dialog) {
            // A wrong try first: OK empties the answer before every check.
            typePassword(dialog, QStringLiteral("wrong"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            dialog->close();
        }));
        QVERIFY(ConfirmedUser.isEmpty());
        // The single message belongs to the wrong try in the second half. Cancel judged nothing,
        // although the password typed before it was not CLERK's.
        QCOMPARE(env.messageTexts(), QStringList{"Invalid Password"});
    }

    // Enter in the list goes to the password box, Enter there to OK (and a further Enter presses it), Up
    // back to the list; the password box shows its hint and takes at most 10 characters.
    void keys()
    {
        TestEnv env;
        openUsers(Backend::Sqlite, env);
        QString afterListEnter;
        QString afterUp;
        QString afterPasswordEnter;
        QString hint;
        const bool goOn = confirmWith([&](VALIDPASS* dialog) {
            QTest::keyClick(dialog->cmb[0], Qt::Key_Return);
            afterListEnter = dialog->focusWidget()->objectName();
            hint = dialog->StatusBar1->findChild<QLabel*>()->text();
            QTest::keyClick(dialog->Text[0], Qt::Key_Up);
            afterUp = dialog->focusWidget()->objectName();
            // Up has moved the focus to the list, so it is brought back before typing.
            dialog->Text[0]->setFocus();
            // Eleven characters are typed and the last one is dropped, leaving Counter1XY.
            QTest::keyClicks(dialog->Text[0], QStringLiteral("Counter1XYZ"));
            QCOMPARE(dialog->Text[0]->text(), QStringLiteral("Counter1XY"));
            // The ten characters kept are not CLERK's password, so the right one is put in before
            // Enter leads on to OK.
            dialog->Text[0]->setText(QStringLiteral("Counter1"));
            QTest::keyClick(dialog->Text[0], Qt::Key_Return);
            afterPasswordEnter = dialog->focusWidget()->objectName();
            QTest::keyClick(dialog->cmdok, Qt::Key_Return);
        });
        QCOMPARE(afterListEnter, QStringLiteral("Text0"));
        QCOMPARE(hint, QStringLiteral("Enter Password"));
        QCOMPARE(afterUp, QStringLiteral("cmb0"));
        QCOMPARE(afterPasswordEnter, QStringLiteral("cmdok"));
        QVERIFY(goOn);
        QCOMPARE(ConfirmedUser, QStringLiteral("CLERK"));
    }

    // A signed-in user who is no longer listed leaves the list without a selection; OK then confirms
    // nobody.
    void signedInUserNoLongerListed()
    {
        TestEnv env;
        openUsers(Backend::Sqlite, env);
        // Must follow openUsers, which sets CurrentUser to CLERK.
        CurrentUser = QStringLiteral("GONE");
        // Starts at 0 so that the expected -1 can only come from the dialog.
        int index = 0;
        QVERIFY(!confirmWith([&](VALIDPASS* dialog) {
            index = dialog->cmb[0]->currentIndex();
            // This is ADMIN's password, so it would match a listed user. With nobody selected it
            // must still be refused.
            typePassword(dialog, QStringLiteral("Secret9"));
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            // The refusal leaves the dialog open, so Cancel is needed to end it.
            QTest::mouseClick(dialog->cmdcancel, Qt::LeftButton);
        }));
        QCOMPARE(index, -1);
        QCOMPARE(env.messageTexts(), QStringList{"Invalid Password"});
    }

    // The users cannot be read: the dialog does not open and shows nothing, and the save it was asked for
    // is given the read's error to tell, so that no password is judged against an empty list.
    void usersThatCannotBeReadOpenNoDialog_data() { TestDatabase::addBackendRows(); }
    void usersThatCannotBeReadOpenNoDialog()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openUsers(backend, env);
        // Installed after openUsers, whose own statements on MASUSER would otherwise be refused.
        // Statements that do not name the table still go through.
        DbConnection->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QStringLiteral("MASUSER")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk I/O error"));
            return std::nullopt;
        });
        bool shown = false;
        // The error passes out through SaveConfirmation and confirmWith to errorOf. On the way it
        // destroys the pending timer, which is why shown stays false.
        const std::optional<DbError> error = errorOf([&] {
            confirmWith([&](VALIDPASS* dialog) {
                shown = true;
                // Reached only if the dialog opens after all; closing it lets the test fail
                // instead of waiting for ever.
                dialog->reject();
            });
        });
        QVERIFY(!shown);
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("disk I/O error"));
        QCOMPARE(env.messageTexts(), QStringList());
        QVERIFY(ConfirmedUser.isEmpty());
    }

    // With the stub's handler in place SaveConfirmation needs neither a dialog nor a database, so
    // none is opened. The answers are used in the order they were scripted: MANAGER first, then
    // Cancel.
    void stubStandsIn()
    {
        TestEnv env;
        ConfirmUserStub stub;
        stub.confirmAs(QStringLiteral("MANAGER"));
        stub.cancel();
        QVERIFY(SaveConfirmation());
        QCOMPARE(ConfirmedUser, QStringLiteral("MANAGER"));
        QVERIFY(!SaveConfirmation());
        QVERIFY(ConfirmedUser.isEmpty());
        QCOMPARE(stub.calls(), 2);
        QVERIFY(env.messages().isEmpty());
    }
};

QTEST_MAIN(tst_validpass)
#include "tst_validpass.moc"
