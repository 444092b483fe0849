#include "MainWindowFixture.h"

#include "SmsQueue.h"
#include "SmsQueueOwner.h"
#include "UserAccounts.h"
#include "mainwindow/CommandWords.h"
#include "mainwindow/MenuPermissions.h"
#include "mainwindow/ToolbarStates.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using Messages::Answer;
using Messages::Icon;

namespace
{

// Stands in for the desktop's web browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were asked for, so a page opened twice would show up in the
    // comparison.
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to be a slot: QDesktopServices finds it by the name "open" given to setUrlHandler and
    // calls it through the meta-object.
    void open(const QUrl& url) { opened << url; }
};

// A child screen with nothing but a title, by which the tests recognise it in the MDI area and in
// the Window menu.
class PlainScreen : public QWidget
{
public:
    PlainScreen(const QString& title, QWidget* parent) : QWidget(parent) { setWindowTitle(title); }
};

// A modal screen that closes itself once shown and notes that it was modal.
class ModalScreen : public QDialog
{
public:
    // The counter belongs to the test, because the dialog is already gone when the test looks at
    // the count.
    ModalScreen(QWidget* parent, int* shownModal) : QDialog(parent), m_shownModal(shownModal) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (isModal())
            ++*m_shownModal;
        // Without this the dialog would wait for an operator and the test would hang. The zero
        // timer puts the closing off until the showing is finished, and naming this object as
        // context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    int* m_shownModal;
};

// Makes the folders on the way as well, since some names lie in a subfolder, such as
// "sub/REP002.prn".
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Looks at the menu's own entries; a submenu counts as one ordinary entry, and what is inside it
// is not counted.
int separatorCount(const QMenu* menu)
{
    int count = 0;
    for (const QAction* action : menu->actions())
        count += action->isSeparator() ? 1 : 0;
    return count;
}

} // namespace

// Each test makes its own fixture, so the shop of one test is not used by the next. A slot ending
// in _data supplies the rows, and the test of the same name runs once for each of them.
class tst_mainwindow : public QObject
{
    Q_OBJECT

    static void press(MdiMainMenu* main, const QKeySequence& keys) { QTest::keySequence(main, keys); }

private Q_SLOTS:
    // Gives two rows for each available database: one with a control row and one without. A null
    // shop name stands for the empty control table, and the expected caption then keeps the dots
    // it has at the load.
    void firstActivationSetsCaptionAndShop_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("caption");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s/control row", n) << b << "Zenthrope Video"
                                               << "Discovane, Zenthrope Video";
            QTest::addRow("%s/empty control table", n) << b << QString() << "Discovane . . .";
        }
    }
    void firstActivationSetsCaptionAndShop()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, shop);
        QFETCH(QString, caption);
        MainWindowFixture f(backend);
        if (!shop.isNull())
            f.addControlRow(shop);
        // Must be set before the load, because panel 4 already shows the user when the load
        // returns.
        CurrentUser = QStringLiteral("CLERK");

        MdiMainMenu* main = MdiMainMenu::load();
        QVERIFY(main);
        // The window is loaded but not yet shown, so the caption is still the same with and
        // without a control row.
        QCOMPARE(main->windowTitle(), QStringLiteral("Discovane . . ."));
        QCOMPARE(main->panelText(4), QStringLiteral("CLERK"));
        QCOMPARE(main->panelText(5), QStringLiteral("Version:" KZ_PROJECT_VERSION));
        QCOMPARE(main->panelText(1), QStringLiteral("15/03/2024"));
        // Compares the time up to the minute and leaves open what follows it.
        QVERIFY(main->panelText(3).startsWith(QStringLiteral("10:30")));
        // The font size and the field colours are there after the load, before the window is
        // shown. With no control row they keep 0 and empty texts.
        QCOMPARE(GridFontSize, shop.isNull() ? 0 : 8);
        QCOMPARE(LockedFieldColour, shop.isNull() ? QString() : QStringLiteral("&HFFFFFF"));
        QCOMPARE(OpenFieldColour, shop.isNull() ? QString() : QStringLiteral("&HC0FFFF"));

        // The first showing brings the shop's name into the caption.
        main->show();
        QCOMPARE(main->windowTitle(), caption);
        QCOMPARE(ShopName, shop.isNull() ? QString() : shop);
        QCOMPARE(ShopAddress1, shop.isNull() ? QString() : QStringLiteral("12 Market Road"));
        // Commands are numbered from 1. With no screen open, both the toolbar button and the
        // alternate key of each must be disabled, though the key already carries its command word.
        for (int i = 1; i <= CommandWords::Count; ++i) {
            QVERIFY(!main->toolbarButton(i)->isEnabled());
            QVERIFY(!main->alternateKey(i)->isEnabled());
            QCOMPARE(main->alternateKey(i)->data().toString(), CommandWords::word(i));
        }
        QCOMPARE(ToolbarStates.fieldNames().size(), 15);
        QCOMPARE(ToolbarStates.recordCount(), 0);

        // Activated again: nothing changes.
        main->hide();
        // A second control row with another name would change the caption if showing the window
        // read the shop again. In the case of the empty table this is the first row, and even then
        // the caption keeps its dots.
        f.addControlRow(QStringLiteral("Another Shop"));
        main->show();
        QCOMPARE(main->windowTitle(), caption);
        QCOMPARE(f.env.messageTexts(), QStringList());
    }

    void loadDeletesLeftPrintoutsOfTheProgramFolderOnly()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        // The extension decides, in any mix of capitals: .Prn, .prn, .PRN, .TXT and .txt all go,
        // whatever stands before the dot.
        const QStringList gone = {"REP001.Prn", "Recpt.prn", "ballist.PRN", "notes.TXT", "a.txt"};
        // Near misses that must stay: another extension, "file.prn.bak" whose last extension is
        // bak, a file called "prn" with no dot, and files of the right kind inside subfolders.
        const QStringList kept = {"WEBEXPORT.csv",  "file.prn.bak", "prn",
                                  "sub/REP002.prn", "sub/x.txt",    "Bkp/KZ415032024.bak"};
        // The files have to exist before the load, which does the deleting.
        for (const QString& name : gone + kept)
            touch(f.env.file(name));

        QVERIFY(MdiMainMenu::load());
        for (const QString& name : gone)
            QVERIFY2(!QFile::exists(f.env.file(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(f.env.file(name)), qPrintable(name));
        // The shop's own database lies in the same folder and must outlast the clearing.
        QVERIFY(QFile::exists(f.env.file("KZ4.db")));
    }

    // What runs that are over left behind goes at the load: the hold of a report number and the messages
    // they queued (logged as not sent), also those an earlier version queued without a mark; this run's own
    // queue stays.
    void loadClearsWhatEndedRunsLeft_data()
    {
        // Three kinds of mark for each database, because a left message may carry the mark of an
        // ended run, a NULL or an empty text, and the three reach the database as different
        // values.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("left"); // the mark of the message left: "ended", "null" or "empty"
        for (Backend backend : TestDatabase::availableBackends()) {
            for (const char* left : {"ended", "null", "empty"})
                QTest::addRow("%s, %s", TestDatabase::backendName(backend), left) << backend << QString(left);
        }
    }
    void loadClearsWhatEndedRunsLeft()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, left);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        QFile hold(f.env.file("REP003.Prn.lock"));
        QVERIFY(hold.open(QIODevice::WriteOnly));
        // Three lines in the layout of a QLockFile: process number, program name, host name. The
        // host must be this machine's, since a process number says nothing about a process on
        // another one.
        hold.write(QByteArrayLiteral("2147483000\nkz4\n") + QSysInfo::machineHostName().toUtf8() + "\n");
        hold.close();
        const qint64 self = QCoreApplication::applicationPid();
        // The "ended" mark takes this process's own number with a start time one higher than the
        // real one. A comparison of the number alone would take it for a living run; only the
        // start time tells them apart. The other two are a non-null empty text and a typed NULL.
        const QVariant mark =
            left == QLatin1String("ended")
                ? QVariant(SmsQueueOwner::markFor(self, SmsQueueOwner::processStart(self) + 1))
            : left == QLatin1String("empty") ? QVariant(QString(""))
                                             : QVariant(QMetaType::fromType<QString>());
        // One message of each sort: E001 with the mark under test, C001 with the mark of this run.
        // Both are queued before the load, so the load has to tell them apart.
        DbConnection->execute(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, "
                                             "FQUEUEOWNER) VALUES ('E001', '9800000001', 'left', ?), "
                                             "('C001', '9800000002', 'ours', ?)"),
                              {mark, SmsQueue::owner()});

        QVERIFY(MdiMainMenu::load());
        QVERIFY(!QFile::exists(f.env.file("REP003.Prn.lock")));
        // The message of this run is still queued after the load, under its customer code C001.
        QCOMPARE(DbConnection->scalar(QStringLiteral("SELECT FCUSTCODE FROM TMPSENDSMS")).toString(),
                 QStringLiteral("C001"));
        // The message taken from the queue is not lost without a trace: the log has it for E001 as
        // not sent.
        QCOMPARE(DbConnection->scalar(QStringLiteral("SELECT FSTATUS FROM SMSLOG WHERE FCUSTCODE = 'E001'"))
                     .toString(),
                 QStringLiteral("NOT SENT"));
    }

    // Each row gives an item's object name, its caption with the & that marks the access key, and
    // its shortcut. An empty text means that the item must have no shortcut.
    void menuHasTheDesignedItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("N14") << "N14"
                             << "&Media"
                             << "Ctrl+M";
        QTest::newRow("N15") << "N15"
                             << "&Customer"
                             << "Ctrl+U";
        QTest::newRow("N21") << "N21"
                             << "Issue"
                             << "Ctrl+I";
        QTest::newRow("N22") << "N22"
                             << "&Return"
                             << "Ctrl+R";
        QTest::newRow("N2A") << "N2A"
                             << "Collect &Advance"
                             << "Ctrl+D";
        QTest::newRow("N25") << "N25"
                             << "&Collect Balance"
                             << "Ctrl+B";
        QTest::newRow("N26") << "N26"
                             << "Search &Pending CDs"
                             << "Ctrl+F6";
        QTest::newRow("N23") << "N23"
                             << "&Search Media"
                             << "Ctrl+F";
        QTest::newRow("N24") << "N24"
                             << "Search &Customer"
                             << "Ctrl+F1";
        // The small n belongs to the name: the object name is compared letter by letter, capitals
        // included.
        QTest::newRow("n27") << "n27"
                             << "&Membership Cancellation"
                             << "";
        QTest::newRow("N36") << "N36"
                             << "&Home Delivery List (Recieved)"
                             << "";
        QTest::newRow("N44") << "N44"
                             << "&Auto Correct"
                             << "Ctrl+F3";
        QTest::newRow("N281") << "N281"
                              << "&Update Mobile No.s"
                              << "";
        QTest::newRow("N2B") << "N2B"
                             << "Rese&rvations"
                             << "";
        QTest::newRow("N3H") << "N3H"
                             << "&Reservations"
                             << "";
        QTest::newRow("N4A") << "N4A"
                             << "I&mport . . ."
                             << "";
        QTest::newRow("N4B") << "N4B"
                             << "R&eceipt Printer . . ."
                             << "";
        QTest::newRow("N4C") << "N4C"
                             << "Mo&ve the shop to a server . . ."
                             << "";
        QTest::newRow("N4D") << "N4D"
                             << "Save the shop as an embedded &database . . ."
                             << "";
        QTest::newRow("NWindow") << "NWindow"
                                 << "&Window"
                                 << "";
        QTest::newRow("mnuFilemain") << "mnuFilemain"
                                     << "&Help"
                                     << "";
        // This item heads the menu of alternate keys; the keys themselves are compared in
        // toolbarAndAlternateKeysCarryTheCommands.
        QTest::newRow("mnuAlt") << "mnuAlt"
                                << "Alternate Keys"
                                << "";
        QTest::newRow("mnuhlpsearch") << "mnuhlpsearch"
                                      << "Help Search"
                                      << "";
        QTest::newRow("MnuExit") << "MnuExit"
                                 << "E&xit"
                                 << "";
    }
    void menuHasTheDesignedItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        MainWindowFixture f(Backend::Sqlite);
        // Constructing the window is enough here: items, captions and shortcuts are there without
        // a load or a showing.
        MdiMainMenu main;
        QAction* item = main.menuItem(name);
        QVERIFY(item);
        QCOMPARE(item->objectName(), name);
        QCOMPARE(item->text(), caption);
        // An empty shortcut text gives an empty key sequence, which equals that of an item with
        // none, so the same line also catches a shortcut that should not be there.
        QCOMPARE(item->shortcut(), QKeySequence(shortcut));
    }

    void menusAreSeparatedAsDesigned()
    {
        MainWindowFixture f(Backend::Sqlite);
        MdiMainMenu main;
        // Pairs a menu's item name with the number of separators expected in it.
        const QList<std::pair<QString, int>> menus = {{"N1", 11},         {"N16", 4},   {"N2", 10},
                                                      {"N28", 4},         {"N3", 16},   {"N4", 12},
                                                      {"mnuFilemain", 1}, {"mnuAlt", 0}};
        for (const auto& [name, separators] : menus) {
            const QMenu* menu = main.menuItem(name)->menu();
            // An item without a submenu gives a null pointer here; the check names the item and
            // stops before the pointer is used.
            QVERIFY2(menu, qPrintable(name));
            QCOMPARE(separatorCount(menu), separators);
            // Items and separators alternate, so n separators go with n + 1 items: N1 has 11 and
            // 12, together 23 entries. The alternate keys have no separators and 14 items, which
            // is the 1 from the formula plus 13.
            QCOMPARE(menu->actions().size(), 2 * separators + 1 + (name == "mnuAlt" ? 13 : 0));
        }
        // The menu bar: the four menus, Window, Help and Exit.
        QStringList bar;
        for (const QAction* action : main.menuBar()->actions())
            bar << action->objectName();
        // The order from left to right counts too. The menu mnuAlt exists but must not stand on
        // the bar itself.
        QCOMPARE(bar, QStringList({"N1", "N2", "N3", "N4", "NWindow", "mnuFilemain", "MnuExit"}));
        // Every governed key names an item.
        for (const QString& key : MenuPermissions::governedKeys())
            QVERIFY2(main.menuItem(key), qPrintable(key));
    }

    void toolbarAndAlternateKeysCarryTheCommands()
    {
        MainWindowFixture f(Backend::Sqlite);
        MdiMainMenu main;
        // Both lists follow the numbers of the commands, one place down because they count from 0.
        // Command 4 is labelled "Save" and has the key F6, both at index 3.
        const QStringList labels = {"Add",     "Edit",  "Delete", "Save",  "Cancel", "Exit", ".",
                                    "Preview", "Print", "Spool",  "First", "Prev",   "Next", "Last"};
        const QStringList keys = {"F4",     "F5",     "F7",     "F6", "F11", "Ctrl+T", "Ctrl+H",
                                  "Ctrl+W", "Ctrl+P", "Ctrl+O", "F8", "F2",  "F3",     "F9"};
        const QList<QAction*> itemsInMenu = main.menuItem(QStringLiteral("mnuAlt"))->menu()->actions();
        for (int i = 1; i <= CommandWords::Count; ++i) {
            QCOMPARE(main.toolbarButton(i)->text(), labels[i - 1]);
            // The Print button is the exception: it carries no command word, while the alternate
            // key of the same command does have one.
            QCOMPARE(main.toolbarButton(i)->data().toString(),
                     i == CommandWords::Print ? QString() : CommandWords::word(i));
            QCOMPARE(main.alternateKey(i)->shortcut(), QKeySequence(keys[i - 1]));
            // The menu must hold the very same actions in the same order, not copies with equal
            // texts.
            QCOMPARE(itemsInMenu[i - 1], main.alternateKey(i));
        }
        // The menu has captions of its own where the button is shorter or has no access key:
        // "E&xit" beside "Exit", "Prev&ious" beside "Prev".
        QCOMPARE(main.alternateKey(6)->text(), QStringLiteral("E&xit"));
        QCOMPARE(main.alternateKey(12)->text(), QStringLiteral("Prev&ious"));
    }

    void menuItemsOpenTheirScreens()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        // Counts the child screens made, those of the inert items included, so one number shows
        // both a second copy and a screen that should not have opened.
        int childrenMade = 0;
        int shownModal = 0;
        ScreenRegistry::registerScreen(QStringLiteral("N14"), ScreenKind::Child, [&](QWidget* parent) {
            ++childrenMade;
            return new PlainScreen(QStringLiteral("Media"), parent);
        });
        // The dialog closes itself, so the shortcut below returns without an operator.
        ScreenRegistry::registerScreen(QStringLiteral("N23"), ScreenKind::Modal,
                                       [&](QWidget* parent) { return new ModalScreen(parent, &shownModal); });
        // Items that do nothing by design stay so, whatever is registered for them.
        for (const char* inert : {"N13", "N161", "N162", "N163", "N44", "N45", "N283", "N284", "N285"})
            ScreenRegistry::registerScreen(QString::fromLatin1(inert), ScreenKind::Child,
                                           [&](QWidget* parent) {
                                               ++childrenMade;
                                               return new PlainScreen(QStringLiteral("never"), parent);
                                           });
        MdiMainMenu* main = f.showMainWindow();
        // Shortcuts reach only the active window, so the key presses have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(main));

        press(main, QKeySequence(QStringLiteral("Ctrl+M")));
        // The second press must bring back the screen that is already open: one screen made, one
        // subwindow in the area.
        press(main, QKeySequence(QStringLiteral("Ctrl+M")));
        QCOMPARE(childrenMade, 1);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(main->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Media"));

        press(main, QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(shownModal, 1);
        // Lets a deletion put off to the event loop take place, so that the next line can ask
        // whether the closed dialog is really gone.
        QTest::qWait(0);
        QVERIFY(main->findChildren<QDialog*>().isEmpty());

        // Triggered directly, because most of these items have no key here. The factories
        // registered for them would raise the counter if one were called.
        for (const char* inert : {"N13", "N161", "N162", "N163", "N44", "N45", "N283", "N284", "N285"})
            main->menuItem(QString::fromLatin1(inert))->trigger();
        // The shortcut of N44 is a second way to an inert item, and it must do nothing either.
        press(main, QKeySequence(QStringLiteral("Ctrl+F3")));
        // Not registered: nothing.
        main->menuItem(QStringLiteral("N31"))->trigger();
        // Still the one screen from Ctrl+M, and no message: neither the inert items nor the
        // unregistered one complain.
        QCOMPARE(childrenMade, 1);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(f.env.messageTexts(), QStringList());
    }

    void itemsOfADisabledMenuAreOutOfReach_data()
    {
        QTest::addColumn<QVariant>("permission");
        QTest::addColumn<int>("opened");
        // A typed NULL is what a user without any permission has stored; it leaves the
        // Transactions menu disabled, so no screen is expected.
        QTest::newRow("Transactions disabled") << QVariant(QMetaType(QMetaType::QString)) << 0;
        // "N21*" grants one item of the Transactions menu, which is enough to enable the menu.
        // Collect Advance then becomes reachable although it is not named.
        QTest::newRow("Transactions enabled") << QVariant(QStringLiteral("N21*")) << 1;
    }
    void itemsOfADisabledMenuAreOutOfReach()
    {
        QFETCH(QVariant, permission);
        QFETCH(int, opened);
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("CLERK"), QStringLiteral("pass12"), permission);
        CurrentUser = QStringLiteral("CLERK");
        ScreenRegistry::registerScreen(QStringLiteral("N2A"), ScreenKind::Child, [](QWidget* parent) {
            return new PlainScreen(QStringLiteral("Advance"), parent);
        });
        // Applied for the stored user before the window is shown, so the menus come up with the
        // permissions already in force.
        QVERIFY(ApplyMenuPermissions(UserAccounts::permissionOf(*DbConnection, CurrentUser)));
        MdiMainMenu* main = f.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Collect Advance is never governed itself.
        QVERIFY(main->menuItem(QStringLiteral("N2A"))->isEnabled());
        // The key is the point of the test: the item is enabled in both cases, so only the state
        // of the menu above it can hold the shortcut back.
        press(main, QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(main->mdiArea()->subWindowList().size(), opened);
    }

    void windowMenuListsTheChildWindows()
    {
        MainWindowFixture f(Backend::Sqlite);
        // The factory is called later, so it captures the item's name by value; a reference to the
        // loop variable would be dead by then.
        for (const char* item : {"N14", "N15"})
            ScreenRegistry::registerScreen(
                QString::fromLatin1(item), ScreenKind::Child, [item](QWidget* parent) {
                    return new PlainScreen(QString::fromLatin1(item) + QStringLiteral(" screen"), parent);
                });
        MdiMainMenu* main = f.showMainWindow();
        main->openScreen(QStringLiteral("N14"));
        main->openScreen(QStringLiteral("N15"));
        QMenu* windows = main->menuItem(QStringLiteral("NWindow"))->menu();
        // Sends the signal a menu gives just before it opens, without popping it up, which would
        // wait for the operator. The entries are read after it so that they match the windows open
        // now.
        QMetaObject::invokeMethod(windows, "aboutToShow");
        QStringList listed;
        for (const QAction* action : windows->actions())
            listed << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        // The number becomes the access key of the entry, and the star stands for the check mark
        // of the active window, here the one opened last.
        QCOMPARE(listed, QStringList({"&1 N14 screen", "&2 N15 screen *"}));
        // Choosing the entry that is not checked must move the activation back to the first
        // screen.
        windows->actions().first()->trigger();
        QCOMPARE(main->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("N14 screen"));
    }

    void helpSearchOpensThePageBesideTheProgram()
    {
        MainWindowFixture f(Backend::Sqlite);
        UrlRecorder browser;
        // From here on, addresses of the file scheme go to the recorder and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        MdiMainMenu* main = f.showMainWindow();
        main->menuItem(QStringLiteral("mnuhlpsearch"))->trigger();
        // The recorder is a local object, so the handler must be taken away before the test ends.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(browser.opened, QList<QUrl>({QUrl::fromLocalFile(f.env.file("help/index.html"))}));
        // The address alone could point to nothing; the page itself has to be there too.
        QVERIFY(QFile::exists(f.env.file("help/index.html")));
    }

    void closingAsksFirst_data()
    {
        QTest::addColumn<bool>("viaExitItem");
        QTest::addColumn<QString>("question");
        // The two ways out ask with different capitals, "sure about" and "Sure About", so the text
        // also tells which way was taken.
        QTest::newRow("close box") << false << "Are You sure about Quiting ?";
        QTest::newRow("E&xit") << true << "Are You Sure About Quiting ?";
    }
    void closingAsksFirst()
    {
        QFETCH(bool, viaExitItem);
        QFETCH(QString, question);
        MainWindowFixture f(Backend::Sqlite);
        MdiMainMenu* main = f.showMainWindow();
        // Goes the way the row asks for. It is called twice, once answered No and once Yes.
        const auto request = [&] {
            if (viaExitItem)
                main->menuItem(QStringLiteral("MnuExit"))->trigger();
            else
                main->close();
        };
        // The answer has to be prepared before the request, because the question is asked and
        // answered within it.
        f.env.answer(Answer::No);
        request();
        QVERIFY(main->isVisible());
        QVERIFY(!f.env.programEnded());
        QCOMPARE(f.env.messages().size(), 1);
        // Read before the second request adds its own question to the list.
        const Messages::Message& asked = f.env.messages()[0];
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.caption, Messages::programTitle());
        QCOMPARE(asked.icon, Icon::Critical);
        QCOMPARE(asked.buttons, Messages::Buttons::YesNo);
        // With No as the default, a hasty Enter keeps the program open.
        QCOMPARE(asked.defaultButton, Answer::No);

        f.env.answer(Answer::Yes);
        request();
        // After Yes only the end of the program is looked at; the window is not touched again.
        QVERIFY(f.env.programEnded());
    }

    void statusPanelsFourAndFiveAnswerClicks()
    {
        MainWindowFixture f(Backend::Sqlite);
        MdiMainMenu* main = f.showMainWindow();
        // Clicks all six panels from left to right. Two messages in this order mean that only
        // panels 4 and 5 answer.
        for (int panel = 1; panel <= 6; ++panel)
            QTest::mouseClick(main->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel)), Qt::LeftButton);
        QCOMPARE(f.env.messageTexts(), QStringList({"option to change user", "About the application"}));
        QCOMPARE(f.env.messages()[0].caption, Messages::programTitle());
    }

    void loadFailures_data()
    {
        QTest::addColumn<long>("error");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("connectionDialogs");
        // An unreachable database leads to the request to change the connection and opens the
        // connection dialog once.
        QTest::newRow("database unreachable")
            << DbErrorNumber::GeneralFailure << QStringList({"Change the Connection String"}) << 1;
        // For another failure the message is the error number, two blanks and the error's text,
        // and the connection dialog stays away.
        QTest::newRow("other failure")
            << DbErrorNumber::StatementError
            << QStringList({QString::number(DbErrorNumber::StatementError) + "  no such table"}) << 0;
    }
    void loadFailures()
    {
        QFETCH(long, error);
        QFETCH(QStringList, messages);
        QFETCH(int, connectionDialogs);
        MainWindowFixture f(Backend::Sqlite);
        int dialogs = 0;
        // Takes the place of the real dialog and only counts, so that the test does not stop to
        // wait for input.
        StartupHooks::setConnectionDialog([&] { ++dialogs; });
        // Makes only statements naming CONTROL fail, in whatever capitals. For others it returns
        // nullopt and they run normally, so the load gets as far as the control table. The error
        // is captured by value, as the injector is called after this line.
        DbConnection->setFailureInjector([error](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QStringLiteral("CONTROL"), Qt::CaseInsensitive))
                return DbError(error, QStringLiteral("no such table"));
            return std::nullopt;
        });
        QVERIFY(!MdiMainMenu::load());
        // A failed load must not leave a half-made window behind for others to find through
        // instance().
        QVERIFY(!MdiMainMenu::instance());
        QCOMPARE(f.env.messageTexts(), messages);
        QCOMPARE(dialogs, connectionDialogs);
        // Expected in both rows: changing the connection does not let this run go on either.
        QVERIFY(f.env.programEnded());
    }
};

// The windows need a QApplication, which QTEST_MAIN makes. The moc file is included after the
// classes because they are defined in this source file and not in a header.
QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
