#pragma once

#include "CommandActions.h"
#include "Recordset.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class CommandTarget;
class MainStatusBar;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
struct MenuEntry;

// The program's one main window: the child windows of the working screens, the menu, the fourteen-button
// toolbar and the six-panel status bar. It opens the screens from its menu (ScreenRegistry), turns the
// toolbar and the "Alternate Keys" items into command words for the dispatcher, backs the database up and
// asks before the program closes.
class MdiMainMenu : public QMainWindow
{
    Q_OBJECT
public:
    explicit MdiMainMenu(QWidget* parent = nullptr);
    ~MdiMainMenu() override;

    // The main window while it exists, otherwise null.
    static MdiMainMenu* instance();
    // The main window, created and loaded at its first use. Null when the load failed: the program is
    // then ending.
    static MdiMainMenu* load();
    // Destroys the main window made by load() (the end of the program; tests).
    static void unload();

    // The load: size and place, status-bar panels 4 and 5, the clean-up of old printouts, the control
    // row's display settings. False when it failed (the program then ends, through the connection dialog
    // when the database cannot be reached).
    bool Form_Load();

    // ---- its parts
    // Toolbar button i and "Alternate Keys" item i (1 to 14).
    QAction* toolbarButton(int index) const { return m_commands.button(index); }
    QAction* alternateKey(int index) const { return m_commands.item(index); }
    // A menu item (a menu's own item included) by its name, without regard to case; null when unknown.
    QAction* menuItem(const QString& name) const;
    // Every item of the menu, menus included, in menu order.
    const QList<QAction*>& menuItems() const { return m_menuItems; }
    QMdiArea* mdiArea() const { return m_mdiArea; }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The caption names the shop: "Discovane, " and ShopName (at the first activation, and again when the
    // control record's save changes the name).
    void showShopName();
    // Status-bar panel 6 shows the mode the active screen is in ("edit Mode"), and nothing while it is
    // idle: after every command and at every activation of a screen.
    void showScreenMode();

    // ---- commands of the menu
    // Shows the registered screen of a menu item as a child window (brought to the front when it is open
    // already) or as a modal dialog. An item without a registered screen does nothing.
    void openScreen(const QString& itemName);
    void backupDatabase();
    void helpSearch();
    void exitProgram();

    // ---- the exit command
    // Closes the window of a screen; false when the screen refused. The child window that comes to the
    // front meanwhile is not activated as a screen until activateFrontWindow().
    bool closeScreen(CommandTarget& target);
    // True while closeScreen is closing a screen's window: a screen accepts being closed only then (or
    // when it closes itself), so its close box does nothing.
    bool isClosingScreen() const { return m_holdActivation; }
    // True while closeScreen() closes a screen: a screen's close handler tells the exit command from its
    // close box by it.
    bool closingByCommand() const { return m_holdActivation; }
    // Brings the child window used last to the front, the focus into it, and activates its screen.
    void activateFrontWindow();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void fillMenu(QMenu* menu, const MenuEntry& entry);
    void addMenuItem(QAction* action, const QString& name);
    void connectItem(QAction* action, const MenuEntry& entry);
    void runMenuCommand(QAction* action, const MenuEntry& entry);
    void fillWindowMenu(QMenu* menu);
    void buildToolbar();
    void commandChosen(const QString& word);
    void Form_FirstActivate();
    void subWindowActivated(QMdiSubWindow* window);
    void watchScreen(QMdiSubWindow* window, CommandTarget* target);
    // The open child window used last (activated most recently); null when none is open.
    QMdiSubWindow* lastUsedWindow() const;

    CommandActions m_commands;
    QList<QAction*> m_menuItems;
    QMdiArea* m_mdiArea = nullptr;
    MainStatusBar* m_statusBar = nullptr;
    QHash<QString, QPointer<QMdiSubWindow>> m_openScreens; // by menu item name in capitals
    QPointer<QMdiSubWindow> m_activeWindow;                // the child window activated last
    bool m_firstActivation = true;
    // The control row as Form_Load read it, for the shop's name at the first activation.
    std::optional<Recordset> m_controlAtLoad;
    bool m_holdActivation = false;
};
