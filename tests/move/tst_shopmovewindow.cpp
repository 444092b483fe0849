// The moves of the whole shop from the program: Utilities' "Move the shop to a server . . ." and "Save the
// shop as an embedded database . . .", under the menu rights; the server asked for by keys as the first
// start asks for it, the move with its progress and Cancel, the program starting again on the server, a
// refusal told in words with the program going on where it was.

#include "MovedShop.h"
#include "ScreenFixture.h"

#include "MoveProgress.h"
#include "MoveShopDialog.h"
#include "ProfileFile.h"
#include "SaveShopAsFile.h"
#include "ShopMoveScreens.h"
#include "mainwindow/MenuPermissions.h"
#include "startup/StartupHooks.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

class tst_shopmovewindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // A shop on the embedded database with a member, the main window made; the server's database the move
    // goes to, a new one of the test server.
    ShopMove::Server start(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA RAO')"));
        registerShopMoveScreens();
        // The main window made, not shown: the dialogs alone take the keys.
        MdiMainMenu::load();
        if (backend == Backend::Postgres) {
            ServerName = MovedShop::serverOf(f->db().settings()).name;
            ServerPassword = f->db().settings().password;
            return MovedShop::serverOf(f->db().settings());
        }
        const ShopMove::Server server =
            MovedShop::serverOf(TestDatabase::freshSettings(Backend::Postgres, f->env.folder()));
        StartupHooks::setServerDatabaseName(server.databaseName);
        return server;
    }

    // The server and the password typed into the dialog's boxes, as the owner types them, then Enter on Ok.
    void typeServer(MoveShopDialog& dialog, const QString& name, const QString& password)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.txtSrvrname, name.toLower());
        QTest::keyClick(dialog.txtSrvrname, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.txtPassword);
        QTest::keyClicks(dialog.txtPassword, password);
        QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.CmdOk);
        QCOMPARE(dialog.txtSrvrname->text(), name.toUpper());
        QTest::keyClick(dialog.CmdOk, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        MoveProgress::setShowAfter(-1);
        if (!TestDatabase::postgresAvailable() && QByteArray(QTest::currentTestFunction()) != "menuRights")
            QSKIP("A move needs the test server (KZ4_TEST_PG_SERVER).");
    }
    void cleanup()
    {
        f.reset();
        StartupHooks::reset();
    }

    void menuRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("toServer");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("the administrator") << "ADMIN"
                                           << "" << true << true;
        QTest::newRow("every Utilities item before them")
            << "CLERK"
            << "N4*N41*N42*N44*N47*N46*N48*N49*N4A*" << false << false;
        QTest::newRow("given the move") << "CLERK"
                                        << "N4*N4C*" << true << false;
        QTest::newRow("given the saving") << "CLERK"
                                          << "N4*N4D*" << false << true;
    }
    void menuRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, permission);
        QFETCH(bool, toServer);
        QFETCH(bool, toFile);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        MenuPermissions::apply(main->menuItems(), user, permission);
        // The Utilities menu's last items (separators between them), the move before the saving.
        QList<QAction*> utilities = main->menuBar()->actions().at(3)->menu()->actions();
        utilities.removeIf([](const QAction* item) { return item->isSeparator(); });
        QAction* move = utilities.at(utilities.size() - 2);
        QAction* save = utilities.last();
        QCOMPARE(move->objectName(), QStringLiteral("N4C"));
        QCOMPARE(move->text(), QStringLiteral("Mo&ve the shop to a server . . ."));
        QCOMPARE(save->objectName(), QStringLiteral("N4D"));
        QCOMPARE(save->text(), QStringLiteral("Save the shop as an embedded &database . . ."));
        QCOMPARE(move->isEnabled(), toServer);
        QCOMPARE(save->isEnabled(), toFile);
    }

    // The server named by keys, the shop moved with its progress; the program says so and starts again,
    // its settings naming the server, where the member is.
    void movedAndStartedAgainOnTheServer()
    {
        const ShopMove::Server server = start();
        const QString file = f->db().settings().sqliteFile;
        MoveProgress::setShowAfter(0);
        bool progressShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                progressShown = progressShown || dialog->windowTitle() == MoveShopDialog::Caption;
        });
        watch.start(0);
        MoveShopDialog dialog(MdiMainMenu::instance());
        typeServer(dialog, server.name, server.password);

        QVERIFY(progressShown);
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{QStringLiteral("The shop is on the server %1 now; its embedded database is kept as "
                                       "%2. The program starts again, on the server.")
                            .arg(server.name.toUpper(), f->env.file("KZ4-moved-15032024.db"))});
        QVERIFY(f->env.programRestarts());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(file));
        const ProfileFile settings(f->env.file("Quellbar.INI"));
        QCOMPARE(settings.read("APATH", "DBASEPATH"), QStringLiteral("SQLSRVR"));
        QCOMPARE(settings.read("APATH", "SERVERNAME"), server.name.toUpper());
        const std::unique_ptr<Connection> onServer = Connection::open(server.settings());
        QCOMPARE(onServer->scalar("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = '0001'").toString(),
                 QStringLiteral("ASHA RAO"));
    }

    // Refused (a wrong password) or cancelled at its progress: told in words, the dialog stays open, the
    // program goes on with its embedded database as it was and does not start again.
    void refusedOrCancelledGoesOnWithTheFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("a wrong password")
            << "password"
            << "The server %1 refused the login \"SA\" with the password given. "
               "Nothing was moved.";
        QTest::newRow("cancelled") << "cancel"
                                   << "The move was cancelled. Nothing was moved.";
    }
    void refusedOrCancelledGoesOnWithTheFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        const ShopMove::Server server = start();
        const QString file = f->db().settings().sqliteFile;
        QTimer poll;
        if (how == QLatin1String("cancel")) {
            MoveProgress::setShowAfter(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
            poll.start(0);
        }
        MoveShopDialog dialog(MdiMainMenu::instance());
        typeServer(dialog, server.name,
                   how == QLatin1String("password") ? server.password + QStringLiteral("x")
                                                    : server.password);
        poll.stop();

        QCOMPARE(f->env.messageTexts(), QStringList{message.arg(server.name.toUpper())});
        QVERIFY(!f->env.programRestarts());
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), dialog.txtSrvrname); // once the progress has closed
        QCOMPARE(f->db().backend(), Backend::Sqlite);
        QCOMPARE(f->db().settings().sqliteFile, file);
        QCOMPARE(f->scalar("SELECT FCUSTNAME FROM MASCUST").toString(), QStringLiteral("ASHA RAO"));
        QVERIFY(!QFileInfo::exists(f->env.file("Quellbar.INI")) ||
                ProfileFile(f->env.file("Quellbar.INI")).read("APATH", "DBASEPATH") != "SQLSRVR");
        dialog.reject();
    }

    // Each item on the database it is not for says why in words, and opens nothing.
    void eachItemOnTheOtherDatabase_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("the move, on the server") << Backend::Postgres << "N4C"
                                                 << "The shop is on the server %1 already.";
        QTest::newRow("the saving, on the embedded database")
            << Backend::Sqlite << "N4D"
            << "The shop is in the embedded database %1 already: Backup Database copies it.";
    }
    void eachItemOnTheOtherDatabase()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, item);
        QFETCH(QString, message);
        const ShopMove::Server server = start(backend);
        MdiMainMenu::instance()->openScreen(item);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{message.arg(backend == Backend::Postgres ? server.name
                                                                      : f->db().settings().sqliteFile)});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // On the server: the new file named in the program's file dialog, the shop saved into it with a
    // progress; the program goes on on the server.
    void savedAsANewFile()
    {
        const ShopMove::Server server = start(Backend::Postgres);
        const QString file = f->env.file(QStringLiteral("stick.db"));
        QString proposed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        });
        MdiMainMenu::instance()->openScreen(QStringLiteral("N4D"));
        QCOMPARE(proposed, f->env.file(QStringLiteral("KZ4-15032024.db")));
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{QStringLiteral("The shop on the server %1 is saved as %2.").arg(server.name, file)});
        QCOMPARE(f->db().backend(), Backend::Postgres);
        const std::unique_ptr<Connection> saved = Connection::open(ConnectionSettings::embedded(file));
        QCOMPARE(saved->scalar("SELECT FCUSTNAME FROM MASCUST").toString(), QStringLiteral("ASHA RAO"));
    }
};

QTEST_MAIN(tst_shopmovewindow)
#include "tst_shopmovewindow.moc"
