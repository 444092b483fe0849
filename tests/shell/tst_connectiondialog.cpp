/*
 * Drives the real connection dialog with key presses and mouse clicks, then checks what it leaves
 * behind: the messages, the recorded end or restart of the program, and the settings file in the
 * test's folder. The cases that open the dialog build a TestEnv first, prepare the settings file
 * if they need one, and then build a ShownDialog. A test with a twin ending in _data runs once for
 * each row of that twin. One table skips the dialog and puts its rows straight to
 * refuseConnectionChoice.
 */
#include "ProfileFile.h"
#include "ProgramState.h"
#include "TestEnv.h"
#include "startup/DbPathaccess.h"
#include "startup/SettingsFile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// The dialog as the start-up shows it, on the screen and active.
struct ShownDialog {
    DbPathaccess dialog;
    // A failed QVERIFY returns from the function it stands in, so here it marks the test as failed
    // and leaves the constructor, while the calling case runs on.
    ShownDialog()
    {
        dialog.show();
        dialog.activateWindow();
        // Focus checks through QApplication::focusWidget() mean something only once the window is
        // active, and that happens some time after show().
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Picks a type from the list with the arrow keys, as the operator does.
    void chooseType(const QString& type)
    {
        dialog.txtdbpath->setFocus();
        const int wanted = dialog.txtdbpath->findText(type);
        // findText gives -1 for a type that is not in the list, and no key press could ever reach
        // that index.
        QVERIFY(wanted >= 0);
        // Moves one entry per key press: from index 2 to index 0 it presses Up twice, passing 1.
        // If the type is chosen already, no key is sent at all.
        while (dialog.txtdbpath->currentIndex() != wanted) {
            const int before = dialog.txtdbpath->currentIndex();
            QTest::keyClick(dialog.txtdbpath, before < wanted ? Qt::Key_Down : Qt::Key_Up);
            // A press that does not move the list, for instance because the dialog swallowed the
            // key, would otherwise keep this loop running for ever.
            QVERIFY(dialog.txtdbpath->currentIndex() != before);
        }
    }
    // Sends one key event per character, so the box's own treatment of typed input takes part,
    // such as the capitals and the length limit that serverBoxTakesFifteenCapitals checks.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // The click is delivered before mouseClick returns, so callers can check messages and the file
    // on the next line without waiting.
    void clickOk() { QTest::mouseClick(dialog.CmdOk, Qt::LeftButton); }
};

} // namespace

// The class has no fields. Each test keeps its environment and dialog in locals, so nothing
// carries over from one case or data row to the next through the class.
class tst_connectiondialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The embedded database, which needs nothing more, is chosen already; the list still offers all three.
    void opensOnTheEmbeddedDatabase()
    {
        // Declared before the dialog in each test: locals are destroyed in reverse order, so the
        // dialog goes while its environment still stands.
        TestEnv env;
        // The file names SQLSRVR, yet ACCESS is expected below: the dialog must open on the
        // embedded database whatever type was stored.
        ProfileFile(env.file("Quellbar.INI")).write("APATH", "DBASEPATH", "SQLSRVR");
        ShownDialog d;
        QCOMPARE(d.dialog.windowTitle(), QString("Database Path"));
        QCOMPARE(d.dialog.txtdbpath->currentText(), QString("ACCESS"));
        QCOMPARE(d.dialog.txtdbpath->count(), 3);
        QCOMPARE(d.dialog.txtdbpath->itemText(0), QString("ORACLE"));
        // isVisible() is true only when the parent window is shown as well, so these checks need
        // the dialog really on the screen.
        QVERIFY(d.dialog.Label1[1]->isVisible());
        QCOMPARE(d.dialog.Label1[1]->text(), QString("Connection string"));
        QVERIFY(d.dialog.txtSrvrname->isVisible());
        QVERIFY(d.dialog.txtSrvrname->text().isEmpty());
        QVERIFY(!d.dialog.Label1[2]->isVisible());
        QVERIFY(!d.dialog.txtPassword->isVisible());
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtdbpath);
        // The global path has to name the file in the test's own folder, because the later cases
        // look there for what OK wrote.
        QCOMPARE(SettingsFile, env.file("Quellbar.INI"));
    }

    void typeRelabelsTheRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("passwordShown");
        QTest::newRow("SQLSRVR") << "SQLSRVR"
                                 << "Server name" << true;
        // ACCESS is chosen from the start, so chooseType presses no key and this row checks the
        // labels as the dialog first shows them.
        QTest::newRow("ACCESS") << "ACCESS"
                                << "Connection string" << false;
    }
    void typeRelabelsTheRows()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QFETCH(bool, passwordShown);
        TestEnv env;
        ShownDialog d;
        d.chooseType(type);
        QCOMPARE(d.dialog.Label1[1]->text(), label);
        QVERIFY(d.dialog.txtSrvrname->isVisible());
        QCOMPARE(d.dialog.Label1[2]->isVisible(), passwordShown);
        // Checked in both rows: the password label keeps its text even while it is hidden for
        // ACCESS.
        QCOMPARE(d.dialog.Label1[2]->text(), QString("Password (For SA)"));
        QCOMPARE(d.dialog.txtPassword->isVisible(), passwordShown);
    }

    void serverBoxTakesFifteenCapitals()
    {
        TestEnv env;
        ShownDialog d;
        // 22 characters are typed and the box keeps the first 15: "shop-server" is 11, ".loc"
        // makes 15, and "al:5432" is dropped.
        d.type(d.dialog.txtSrvrname, "shop-server.local:5432");
        QCOMPARE(d.dialog.txtSrvrname->text(), QString("SHOP-SERVER.LOC"));
        QCOMPARE(d.dialog.txtPassword->maxLength(), 50);
        QCOMPARE(d.dialog.txtPassword->echoMode(), QLineEdit::Password);
    }

    void focusMovesWithEnterDownAndUp()
    {
        TestEnv env;
        ShownDialog d;
        // ACCESS: Enter in the server box stays there.
        d.type(d.dialog.txtSrvrname, "x");
        QTest::keyClick(d.dialog.txtSrvrname, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtSrvrname);
        QTest::keyClick(d.dialog.txtSrvrname, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtdbpath);

        // With SQLSRVR the password box is visible, so Enter and Down in the server box now have
        // somewhere to go.
        d.chooseType("SQLSRVR");
        // chooseType leaves the focus on the list, so it has to be put back in the server box by
        // hand.
        d.dialog.txtSrvrname->setFocus();
        QTest::keyClick(d.dialog.txtSrvrname, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtPassword);
        QTest::keyClick(d.dialog.txtPassword, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtSrvrname);
        QTest::keyClick(d.dialog.txtSrvrname, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtPassword);
        QTest::keyClick(d.dialog.txtPassword, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.dialog.CmdOk);
        // Ok is the default button, so an Enter that moves the focus could also press it. No
        // message and no program end show that the Enters above were used up by the boxes.
        QVERIFY(env.messages().isEmpty());
        QVERIFY(!env.programEnded());
        // Enter on the focused button is OK.
        QTest::keyClick(d.dialog.CmdOk, Qt::Key_Return);
        // SQLSRVR is refused without a server name, so reaching the restart also shows that the
        // text typed under ACCESS outlived the change of type.
        QVERIFY(env.programRestarts());
    }

    // Enter takes the default button, Ok, wherever a box does not use it itself: on the first start the
    // embedded database, chosen already, is taken with one key. On the focused Cancel, Enter is Cancel.
    void enterTakesTheDefaultButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus"); // "list" or "cancel"
        QTest::addColumn<bool>("restarts");
        QTest::newRow("Return in the list") << int(Qt::Key_Return) << "list" << true;
        QTest::newRow("keypad Enter in the list") << int(Qt::Key_Enter) << "list" << true;
        QTest::newRow("Return on Cancel") << int(Qt::Key_Return) << "cancel" << false;
    }
    void enterTakesTheDefaultButton()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(bool, restarts);
        TestEnv env;
        ShownDialog d;
        QVERIFY(d.dialog.CmdOk->isDefault());
        // The two buttons and boxes are pointers to different classes; the cast gives both
        // branches of the conditional the common type QWidget*.
        QWidget* focused = focus == "list" ? static_cast<QWidget*>(d.dialog.txtdbpath) : d.dialog.CmdCancel;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(env.programEnded());
        QCOMPARE(env.programRestarts(), restarts);
        QCOMPARE(env.messageTexts(),
                 QStringList{restarts ? "For the New changes to take Effect Restart the Application"
                                      : "Application Terminated."});
        // Only Ok may create the file. No settings file exists beforehand, so after Cancel it must
        // still be absent.
        QCOMPARE(QFile::exists(env.file("Quellbar.INI")), restarts);
        if (restarts)
            QCOMPARE(ProfileFile(env.file("Quellbar.INI")).read("APATH", "DBASEPATH"), QString("ACCESS"));
    }

    void everyWayOutEndsTheProgram_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("messageShown");
        QTest::newRow("Esc in the list") << "esc-list" << true;
        QTest::newRow("Esc in the server box") << "esc-box" << true;
        QTest::newRow("Cancel") << "cancel" << true;
        // Closing the window ends the program like the other ways out, but without the
        // "Application Terminated." message.
        QTest::newRow("close box") << "close" << false;
    }
    void everyWayOutEndsTheProgram()
    {
        QFETCH(QString, way);
        QFETCH(bool, messageShown);
        TestEnv env;
        ShownDialog d;
        if (way == "esc-list")
            QTest::keyClick(d.dialog.txtdbpath, Qt::Key_Escape);
        else if (way == "esc-box")
            QTest::keyClick(d.dialog.txtSrvrname, Qt::Key_Escape);
        else if (way == "cancel")
            QTest::mouseClick(d.dialog.CmdCancel, Qt::LeftButton);
        else
            QVERIFY(d.dialog.close());
        QVERIFY(env.programEnded());
        // Leaving without Ok is a plain end with exit code 0, told apart here from the restart
        // that follows a successful Ok.
        QVERIFY(!env.programRestarts());
        QCOMPARE(env.exitCode(), 0);
        QVERIFY(!d.dialog.isVisible());
        if (messageShown) {
            // The count is checked first: a failed QCOMPARE returns, so messages()[0] is never
            // read from an empty list.
            QCOMPARE(env.messages().size(), 1);
            QCOMPARE(env.messages()[0].text, QString("Application Terminated."));
            QCOMPARE(env.messages()[0].caption, QString("Caution!"));
            QCOMPARE(env.messages()[0].icon, Messages::Icon::Information);
        } else {
            QVERIFY(env.messages().isEmpty());
        }
        QVERIFY(!QFile::exists(env.file("Quellbar.INI")));
    }

    void okWritesTheSettings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        // Lines are separated by '|' to keep a row readable; the test turns each one into a line
        // break before it compares.
        QTest::addColumn<QString>("expected"); // the file's lines after the write
        // An empty password is accepted, and its key is still written, with nothing after the
        // equals sign. The port after the colon belongs to the server name.
        QTest::newRow("server, empty password")
            << "SQLSRVR"
            << "dbhost:5433"
            << ""
            << "[APATH]|DBASEPATH=SQLSRVR|SERVERNAME=DBHOST:5433|PASSWORD=";
        // The spaces around the password are cut off, but the one inside and the letter case stay:
        // " Se cret " is stored as "Se cret", while the server name becomes capitals.
        QTest::newRow("server and password")
            << "SQLSRVR"
            << "dbhost"
            << " Se cret "
            << "[APATH]|DBASEPATH=SQLSRVR|SERVERNAME=DBHOST|PASSWORD=Se cret";
        // The embedded database writes its type alone; no SERVERNAME or PASSWORD line appears.
        QTest::newRow("embedded, empty box") << "ACCESS"
                                             << ""
                                             << ""
                                             << "[APATH]|DBASEPATH=ACCESS";
    }
    // The message stands, then the program starts again to use the settings.
    void okWritesTheSettings()
    {
        QFETCH(QString, type);
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        TestEnv env;
        ShownDialog d;
        d.chooseType(type);
        if (!server.isEmpty())
            d.type(d.dialog.txtSrvrname, server);
        if (!password.isEmpty())
            d.type(d.dialog.txtPassword, password);
        d.clickOk();

        QFile file(env.file("Quellbar.INI"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without the Text flag, so line ends are compared as stored:
        // "[APATH]|DBASEPATH=ACCESS" must be found as two lines, each ending in CR LF, the last
        // one included.
        QCOMPARE(QString::fromUtf8(file.readAll()), expected.split('|').join("\r\n") + "\r\n");
        // The file can hold a password, so neither the group nor others may read it: both masked
        // bits have to be zero.
        QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
        QCOMPARE(env.messageTexts(),
                 QStringList{"For the New changes to take Effect Restart the Application"});
        QCOMPARE(env.messages()[0].icon, Messages::Icon::None);
        QCOMPARE(env.messages()[0].caption, Messages::programTitle());
        QVERIFY(env.programRestarts());
        QCOMPARE(env.exitCode(), 0);
        // Ok also puts the chosen type in this global, not just in the file.
        QCOMPARE(DbTypeRaw, type);
    }

    // A type for which this computer has no driver is refused in words before anything is written: the
    // dialog stays, the type list takes the focus, and the operator can choose another.
    void typeWithoutADriverIsRefused()
    {
        TestEnv env;
        ShownDialog d;
        d.chooseType("ORACLE");
        // The server box must not be empty here, since an empty server is refused before the
        // driver is looked at, as the ORACLE row of okRefusesAnEmptyServer shows.
        d.type(d.dialog.txtSrvrname, "orcl");
        d.clickOk();
        QCOMPARE(env.messageTexts(),
                 QStringList{"No database driver for the type ORACLE is available on this "
                             "computer. Choose another database type."});
        QCOMPARE(env.messages()[0].caption, QString("Error"));
        QCOMPARE(env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(!env.programEnded());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtdbpath);
        QVERIFY(!QFile::exists(env.file("Quellbar.INI")));

        // Goes on with the same dialog: the refusal must leave it usable, and the next Ok has to
        // succeed.
        d.chooseType("ACCESS");
        d.clickOk();
        QVERIFY(env.programRestarts());
        QCOMPARE(ProfileFile(env.file("Quellbar.INI")).read("APATH", "DBASEPATH"), QString("ACCESS"));
    }

    void okKeepsKeysItDoesNotWrite()
    {
        TestEnv env;
        ProfileFile ini(env.file("Quellbar.INI"));
        ini.write("APATH", "DBASEPATH", "SQLSRVR");
        ini.write("APATH", "SERVERNAME", "OLDHOST");
        ini.write("APATH", "PASSWORD", "kept");
        ShownDialog d;
        d.chooseType("ACCESS");
        d.clickOk();
        // Ok with ACCESS changes one key of the existing section. A writer that replaced the whole
        // file would lose the server and password stored above.
        QCOMPARE(ini.read("APATH", "DBASEPATH"), QString("ACCESS"));
        QCOMPARE(ini.read("APATH", "SERVERNAME"), QString("OLDHOST"));
        QCOMPARE(ini.read("APATH", "PASSWORD"), QString("kept"));
    }

    void okRefusesAnEmptyServer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("ORACLE") << "ORACLE"
                                << "Connectiion to the server should be entered";
        QTest::newRow("SQLSRVR") << "SQLSRVR"
                                 << "Server name should be entered";
    }
    void okRefusesAnEmptyServer()
    {
        QFETCH(QString, type);
        QFETCH(QString, message);
        TestEnv env;
        ShownDialog d;
        d.chooseType(type);
        // Three spaces count as empty, so the refusal must look at the trimmed text and not at the
        // length of the box's contents.
        d.type(d.dialog.txtSrvrname, "   ");
        d.clickOk();
        QCOMPARE(env.messageTexts(), QStringList{message});
        QCOMPARE(env.messages()[0].caption, QString("Error"));
        QCOMPARE(env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(!env.programEnded());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtSrvrname);
        QVERIFY(!QFile::exists(env.file("Quellbar.INI")));
    }

    void refusalsOfTheBoxes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        // The enum travels as an int, so it needs no metatype of its own to be stored in a data
        // column.
        QTest::addColumn<int>("focus");
        using Box = ConnectionChoiceRefusal::Box;
        // A missing type is refused even though a server is given, and the focus goes to the type
        // list.
        QTest::newRow("no type") << ""
                                 << "HOST"
                                 << "Database type should be selected" << int(Box::DbType);
        // An empty message together with Box::None means that the choice is accepted.
        QTest::newRow("ACCESS without server") << "ACCESS"
                                               << ""
                                               << "" << int(Box::None);
        QTest::newRow("SQLSRVR with server") << "SQLSRVR"
                                             << "HOST"
                                             << "" << int(Box::None);
        // A type outside the list is let through here, even without a server.
        QTest::newRow("unknown type") << "OTHER"
                                      << ""
                                      << "" << int(Box::None);
        QTest::newRow("ORACLE with server")
            << "ORACLE"
            << "ORCL"
            << "No database driver for the type ORACLE is available on this computer. Choose another "
               "database type."
            << int(Box::DbType);
    }
    void refusalsOfTheBoxes()
    {
        QFETCH(QString, type);
        QFETCH(QString, server);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const ConnectionChoiceRefusal refusal = refuseConnectionChoice(type, server);
        QCOMPARE(refusal.message, message);
        QCOMPARE(int(refusal.focus), focus);
    }

    // The file cannot be written: the error is shown and the program ends without the restart message.
    void unwritableFileEndsWithTheError()
    {
        TestEnv env;
        // A folder bearing the settings file's name cannot be opened for writing, whatever rights
        // the user running the test has.
        QVERIFY(QDir(env.folder()).mkdir("Quellbar.INI"));
        ShownDialog d;
        d.chooseType("SQLSRVR");
        d.type(d.dialog.txtSrvrname, "host");
        d.clickOk();
        QVERIFY(env.programEnded());
        QVERIFY(!env.programRestarts());
        // Exit code 1 sets this end apart from Cancel and from the restart, which both give 0.
        QCOMPARE(env.exitCode(), 1);
        QCOMPARE(env.messages().size(), 1);
        QVERIFY(env.messages()[0].text.contains("could not be written"));
        QCOMPARE(env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(!env.messageTexts().contains("For the New changes to take Effect Restart the Application"));
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include below it is needed
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(tst_connectiondialog)
#include "tst_connectiondialog.moc"
