#pragma once

// The database and program state the sign-in and main-window tests start from: a temporary program folder,
// a fresh database with the program's tables, users and the control row as each test needs them.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "Passwords.h"
#include "ProgramState.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupHooks.h"

#include <QVariant>

class MainWindowFixture
{
public:
    explicit MainWindowFixture(Backend backend) : m_backend(backend)
    {
        ownDbConnection(TestDatabase::fresh(backend, env.folder()));
        buildSchema(*DbConnection);
    }
    // On a database of the test's own choosing (a server reached through a relay).
    explicit MainWindowFixture(const ConnectionSettings& database) : m_backend(database.backend)
    {
        ownDbConnection(Connection::open(database));
        buildSchema(*DbConnection);
    }
    ~MainWindowFixture()
    {
        MdiMainMenu::unload();
        ScreenRegistry::clear();
        StartupHooks::reset();
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    Backend backend() const { return m_backend; }

    // A user whose password is stored the way the program stores it; a null permission is a null column.
    void addUser(const QString& name, const QString& password, const QVariant& permission = QVariant())
    {
        DbConnection->execute(
            QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD, FPERMISSION) VALUES (?, ?, ?)"),
            {name, PasswordHash::hashEncoded(EncodePassword(password)),
             permission.isNull() ? QVariant(QMetaType(QMetaType::QString)) : permission});
    }

    void addControlRow(const QString& shopName)
    {
        DbConnection->execute(
            QStringLiteral(
                "INSERT INTO CONTROL (FUNIVNAME, FUNIVADD1, FUNIVADD2, FVERSION) VALUES (?, ?, ?, ?)"),
            {shopName, QStringLiteral("12 Market Road"), QStringLiteral("Kochi"), programVersionText()});
    }

    // The main window as the sign-in leaves it: loaded, shown and active.
    MdiMainMenu* showMainWindow()
    {
        MdiMainMenu* main = MdiMainMenu::load();
        if (main) {
            main->show();
            main->activateWindow();
        }
        return main;
    }

    TestEnv env;

private:
    Backend m_backend;
};
