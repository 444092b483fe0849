#pragma once

// A program as the sign-in leaves it, for any window: a temporary program folder, a fresh
// database with the program's tables and control row, the main window shown and active, and helpers to
// open a window through a menu item and to drive it from the keyboard.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "DesignedFonts.h"
#include "OneLineBoxes.h"
#include "ProgramState.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <functional>

class ScreenFixture
{
public:
    explicit ScreenFixture(Backend backend) : m_backend(backend)
    {
        prepare(TestDatabase::freshSettings(backend, env.folder()));
    }
    // On a database of the test's own choosing (a server the test restarts, a file it makes read-only).
    explicit ScreenFixture(const ConnectionSettings& database) : m_backend(database.backend)
    {
        prepare(database);
    }
    ~ScreenFixture()
    {
        MdiMainMenu::unload();
        ScreenRegistry::clear();
    }
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    Backend backend() const { return m_backend; }
    Connection& db() const { return *DbConnection; }

    void exec(const QString& sql, const QVariantList& params = {}) { DbConnection->execute(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        return DbConnection->scalar(sql, params);
    }

    MdiMainMenu* showMainWindow()
    {
        MdiMainMenu* main = MdiMainMenu::load();
        if (!main)
            return nullptr;
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            return nullptr;
        return main;
    }

    // Opens the window registered under the menu item (registering it first when a factory is given).
    template <class Screen> Screen* open(const QString& item, std::function<QWidget*(QWidget*)> factory = {})
    {
        if (factory)
            ScreenRegistry::registerScreen(item, ScreenKind::Child, factory);
        MdiMainMenu* main = MdiMainMenu::instance();
        main->openScreen(item);
        QMdiSubWindow* window = main->mdiArea()->activeSubWindow();
        return window ? dynamic_cast<Screen*>(window->widget()) : nullptr;
    }

    // Keys go where the operator's keyboard sends them: the focused widget, else the main window.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : MdiMainMenu::instance();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Types the text, pressing each key named in braces on the way: "25{Right}5", "{F2}5".
    void keys(const QString& script)
    {
        for (qsizetype at = 0; at < script.size();) {
            const qsizetype open = script.indexOf(u'{', at);
            type(script.mid(at, open < 0 ? -1 : open - at));
            if (open < 0)
                return;
            const qsizetype close = script.indexOf(u'}', open);
            press(QKeySequence::fromString(script.mid(open + 1, close - open - 1))[0].key());
            at = close + 1;
        }
    }
    // A command, then a code typed into the header's first box and Enter, as the operator opens a document.
    void openWith(int command, const QString& code)
    {
        press(command);
        type(code);
        press(Qt::Key_Return);
    }

    TestEnv env;

private:
    void prepare(const ConnectionSettings& database)
    {
        DesignedFonts::substitute(); // the fonts the program maps at start-up
        OneLineBoxes::install();     // and its one-line text boxes
        ownDbConnection(Connection::open(database));
        buildSchema(*DbConnection);
        insertDefaultControlRow(*DbConnection);
        CurrentUser = QStringLiteral("ADMIN");
    }

    Backend m_backend;
};
