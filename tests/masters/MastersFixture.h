#pragma once

// A code-table test's world: a temporary program folder, a fresh database with the program's tables and a
// control row, the code-table windows registered and the main window shown and active.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "GridMasterForm.h"
#include "MastersScreens.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

class MastersFixture
{
public:
    explicit MastersFixture(Backend backend) { prepare(TestDatabase::fresh(backend, env.folder())); }
    // On an empty database of the test's own choosing (a server far away).
    explicit MastersFixture(const ConnectionSettings& database) { prepare(Connection::open(database)); }
    void prepare(std::unique_ptr<Connection> connection)
    {
        ownDbConnection(std::move(connection));
        buildSchema(*DbConnection);
        DbConnection->execute(
            QStringLiteral(
                "INSERT INTO CONTROL (FUNIVNAME, FUNIVADD1, FUNIVADD2, FVERSION) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("Zenthrope Video Library"), QStringLiteral("12 Market Road"),
             QStringLiteral("Kochi"), programVersionText()});
        registerMastersScreens();
    }
    ~MastersFixture()
    {
        MdiMainMenu::unload();
        ScreenRegistry::clear();
    }
    MastersFixture(const MastersFixture&) = delete;
    MastersFixture& operator=(const MastersFixture&) = delete;

    MdiMainMenu* showMainWindow()
    {
        main = MdiMainMenu::load();
        if (main) {
            main->show();
            main->activateWindow();
            if (!QTest::qWaitForWindowActive(main))
                main = nullptr;
        }
        return main;
    }

    // Opens (or brings to the front) the window of a menu item.
    GridMasterForm* open(const QString& menuItem)
    {
        main->openScreen(menuItem);
        return dynamic_cast<GridMasterForm*>(ActiveChild);
    }

    // Keys as the operator types them, to the control that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    static void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(focus(), c.toLatin1());
    }
    static QWidget* focus()
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget : MdiMainMenu::instance();
    }

    void execute(const QString& sql, const QVariantList& values = {}) { DbConnection->execute(sql, values); }
    // Rows of a query as "value|value|...", in the query's order.
    QStringList rows(const QString& sql) const
    {
        QStringList result;
        Recordset rs = DbConnection->query(sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.fieldCount(); ++i)
                values << rs.value(i).toString();
            result << values.join(u'|');
        }
        return result;
    }

    TestEnv env;
    MdiMainMenu* main = nullptr;
};
