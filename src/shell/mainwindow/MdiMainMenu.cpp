/*
 * Runs the main window: it builds the menus and toolbar, opens screens as child windows or
 * dialogs, and keeps ActiveChild in step with the window in front. load() creates the window and
 * calls Form_Load, which reads the control row; the first show then completes the set-up in
 * Form_FirstActivate using that row. Menu choices pass through runMenuCommand, command words
 * through commandChosen to DispatchCommand. Activation changes meet in subWindowActivated, which
 * saves the toolbar of the screen left and prepares that of the screen entered, with
 * m_activeWindow remembering which one was last handled.
 */
#include "MdiMainMenu.h"

#include "BackupFile.h"
#include "ChildAccessKeys.h"
#include "ChildWindowFocus.h"
#include "CommandDispatch.h"
#include "CommandTarget.h"
#include "CommandWords.h"
#include "ControlSettings.h"
#include "Exchange.h"
#include "HelpPage.h"
#include "MainMenuLayout.h"
#include "MainStatusBar.h"
#include "MenuShortcutPriority.h"
#include "Messages.h"
#include "Printouts.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "Reachability.h"
#include "ScreenRegistry.h"
#include "SmsQueue.h"
#include "ToolbarStates.h"
#include "WorkArea.h"
#include "WorkAreaScrolling.h"
#include "fields/DisplaySettings.h"
#include "printing/ReportFileName.h"
#include "startup/StartupHooks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

namespace
{

// Points to the window without owning it. The constructor sets it, so instance() also finds a
// window that was not created through load().
MdiMainMenu*& currentWindow()
{
    static MdiMainMenu* window = nullptr;
    return window;
}

// Owns the window made by load(), until unload() resets it.
std::unique_ptr<MdiMainMenu>& loadedWindow()
{
    static std::unique_ptr<MdiMainMenu> window;
    return window;
}

// Name of a property set on the child window itself, so the mark disappears with the window and a
// screen opened again gets its first activation anew.
const char* const ActivatedOnce = "kzActivatedOnce";

// The hourglass for the lifetime of the object.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore()
    {
        // Override cursors are stacked, so each set needs exactly one restore. The flag lets
        // restore() be called early, before a message box, and again by the destructor.
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

void showCommandError(const QString& text)
{
    Messages::show(text, QStringLiteral("Message"), Messages::Icon::Exclamation);
}

// Errors without a number of their own are passed with 0.
void showActivationError(long number, const QString& text)
{
    Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(number).arg(text));
}

CommandTarget* targetOf(QMdiSubWindow* window)
{
    // A cast across to the second base class of the screen; it gives null for a window whose
    // widget does not take commands.
    return window ? dynamic_cast<CommandTarget*>(window->widget()) : nullptr;
}

// An item is reachable while every menu above it is enabled.
bool reachable(const QAction* action)
{
    // Climbs from menu to menu and stops at the first owner that is no menu. For "N164" that
    // checks "N16" and then "N1"; an action directly on the menu bar passes at once.
    for (QObject* owner = action->parent(); owner; owner = owner->parent()) {
        const auto* menu = qobject_cast<const QMenu*>(owner);
        if (!menu)
            break;
        if (!menu->menuAction()->isEnabled())
            return false;
    }
    return true;
}

} // namespace

MdiMainMenu::MdiMainMenu(QWidget* parent) : QMainWindow(parent)
{
    // Set first, so instance() already answers while the rest of the window is being built.
    currentWindow() = this;
    setObjectName(QStringLiteral("MdiMainMenu"));
    setWindowTitle(Messages::programTitle());
    // Ending the program is the main window's own decision (closeEvent, "E&xit").
    setAttribute(Qt::WA_QuitOnClose, false);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    const QString background = ProgramFolder::file(QStringLiteral("backpic.jpg"));
    if (QFileInfo::exists(background))
        m_mdiArea->setBackground(QBrush(QPixmap(background)));
    setCentralWidget(m_mdiArea);
    // Closing the active child window brings back the one used last, as in every multiple-document
    // program, not the oldest one.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MdiMainMenu::subWindowActivated);
    new WorkAreaScrolling(m_mdiArea);

    // Has to precede the menus and the toolbar, which both take their actions from here.
    m_commands = CommandActions::create(this);
    buildMenus();
    buildToolbar();
    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);

    // The fourteen command items are added separately because fillMenu does not enter them in
    // m_menuItems.
    QList<QAction*> shortcutItems = m_menuItems;
    for (int index = 1; index <= CommandWords::Count; ++index)
        shortcutItems << m_commands.item(index);
    new MenuShortcutPriority(this, shortcutItems);
    new ChildAccessKeys(this, m_mdiArea);
}

MdiMainMenu::~MdiMainMenu()
{
    // The screens go with the window; nothing may react to their end any more.
    for (QMdiSubWindow* window : findChildren<QMdiSubWindow*>())
        window->disconnect(this);
    // The area could still report activations while its windows are being destroyed.
    m_mdiArea->disconnect(this);
    // The screens are deleted with this window, so the pointer must not outlast them.
    ActiveChild = nullptr;
    // A window created later may have taken the place already, and its entry must stay.
    if (currentWindow() == this)
        currentWindow() = nullptr;
}

MdiMainMenu* MdiMainMenu::instance()
{
    return currentWindow();
}

MdiMainMenu* MdiMainMenu::load()
{
    if (loadedWindow())
        return loadedWindow().get();
    loadedWindow() = std::make_unique<MdiMainMenu>();
    // The static makes the connection once, however often the window is loaded again. Unloading at
    // aboutToQuit destroys the window while the application object still exists.
    static const bool unloadAtQuit =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { MdiMainMenu::unload(); });
    Q_UNUSED(unloadAtQuit);
    // A failed load leaves no window behind; the caller sees nullptr.
    if (!loadedWindow()->Form_Load()) {
        unload();
        return nullptr;
    }
    return loadedWindow().get();
}

void MdiMainMenu::unload()
{
    loadedWindow().reset();
}

QAction* MdiMainMenu::menuItem(const QString& name) const
{
    for (QAction* item : m_menuItems) {
        // Ignores case, so "N27" finds the item named "n27".
        if (item->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

QString MdiMainMenu::panelText(int panel) const
{
    return m_statusBar->panelText(panel);
}

void MdiMainMenu::setPanelText(int panel, const QString& text)
{
    m_statusBar->setPanelText(panel, text);
}

// ---- building

void MdiMainMenu::buildMenus()
{
    for (const MenuEntry& entry : mainMenuLayout()) {
        switch (entry.command) {
        case MenuCommand::Submenu: {
            QMenu* menu = menuBar()->addMenu(entry.caption);
            menu->setObjectName(entry.name);
            // The menu's own action stands for it in m_menuItems, so a whole menu can be found by
            // name like a single item.
            addMenuItem(menu->menuAction(), entry.name);
            fillMenu(menu, entry);
            break;
        }
        case MenuCommand::WindowList: {
            QMenu* menu = menuBar()->addMenu(entry.caption);
            menu->setObjectName(entry.name);
            addMenuItem(menu->menuAction(), entry.name);
            // Filled anew at each opening, because windows come and go in between.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowMenu(menu); });
            break;
        }
        default: {
            QAction* action = menuBar()->addAction(entry.caption);
            addMenuItem(action, entry.name);
            connectItem(action, entry);
            break;
        }
        }
    }
}

void MdiMainMenu::fillMenu(QMenu* menu, const MenuEntry& entry)
{
    for (int i = 0; i < entry.items.size(); ++i) {
        // A separator goes before each entry but the first, so none stands at either end.
        if (i > 0 && entry.separated)
            menu->addSeparator();
        const MenuEntry& child = entry.items[i];
        if (child.command == MenuCommand::Submenu) {
            QMenu* submenu = menu->addMenu(child.caption);
            submenu->setObjectName(child.name);
            addMenuItem(submenu->menuAction(), child.name);
            fillMenu(submenu, child);
        } else if (child.command == MenuCommand::AlternateKeys) {
            QMenu* submenu = menu->addMenu(child.caption);
            submenu->setObjectName(child.name);
            addMenuItem(submenu->menuAction(), child.name);
            for (int index = 1; index <= CommandWords::Count; ++index) {
                QAction* item = m_commands.item(index);
                submenu->addAction(item);
                // The word is read when the item is chosen, not now: Form_FirstActivate sets the
                // items' data after the menus are built.
                connect(item, &QAction::triggered, this,
                        [this, item] { commandChosen(item->data().toString()); });
            }
        } else {
            QAction* action = menu->addAction(child.caption);
            action->setShortcut(child.shortcut);
            addMenuItem(action, child.name);
            connectItem(action, child);
        }
    }
}

void MdiMainMenu::addMenuItem(QAction* action, const QString& name)
{
    action->setObjectName(name);
    m_menuItems << action;
}

void MdiMainMenu::connectItem(QAction* action, const MenuEntry& entry)
{
    if (entry.command == MenuCommand::None)
        return;
    // The entry is captured by value, so the handler does not depend on the loop variable it came
    // from.
    connect(action, &QAction::triggered, this, [this, action, entry] { runMenuCommand(action, entry); });
}

void MdiMainMenu::runMenuCommand(QAction* action, const MenuEntry& entry)
{
    if (!reachable(action))
        return;
    // Exceptions must not travel through Qt's signal delivery, so they end here as messages.
    try {
        switch (entry.command) {
        case MenuCommand::Screen:
            openScreen(entry.name);
            break;
        case MenuCommand::Backup:
            backupDatabase();
            break;
        case MenuCommand::HelpSearch:
            helpSearch();
            break;
        case MenuCommand::Exit:
            exitProgram();
            break;
        default:
            break;
        }
    } catch (const DbError& e) {
        showCommandError(e.text());
    } catch (const std::exception& e) {
        showCommandError(QString::fromUtf8(e.what()));
    }
}

void MdiMainMenu::fillWindowMenu(QMenu* menu)
{
    menu->clear();
    // Creation order keeps a window's number from changing with each activation. The first window
    // is shown as "&1" and its title, which makes 1 its access key.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == m_mdiArea->activeSubWindow());
        // The window may be gone by the time its entry is chosen; QPointer then reads as null.
        connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (window)
                m_mdiArea->setActiveSubWindow(window);
        });
    }
}

void MdiMainMenu::buildToolbar()
{
    QToolBar* toolbar = addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // Keeps the main window's pop-up menu, which can hide toolbars, from appearing here.
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(24, 24));
    for (int index = 1; index <= CommandWords::Count; ++index) {
        QAction* button = m_commands.button(index);
        toolbar->addAction(button);
        connect(button, &QAction::triggered, this,
                [this, button] { commandChosen(button->data().toString()); });
    }
}

// ---- the toolbar and "Alternate Keys"

void MdiMainMenu::commandChosen(const QString& word)
{
    try {
        // DispatchCommand traps the errors of the command itself; this handler takes what is
        // thrown outside its try block, such as by the mode display at its end.
        DispatchCommand(word);
    } catch (const std::exception& e) {
        showCommandError(QString::fromUtf8(e.what()));
    }
}

// ---- load and activation

namespace
{

// Housekeeping of the shared queue: a failure leaves the rows for the next start and never holds up the
// counter.
void clearEndedSmsQueues(Connection& connection)
{
    try {
        SmsQueue::clearEndedRuns(connection);
    } catch (const DbError&) {
    }
}

// The control row, read with the look at the SMS queue in one exchange; the queue is cleared only when the
// look finds runs of this workstation that ended with messages queued. Should that exchange fail, each read
// goes on its own, as the load's errors are told.
Recordset readAtLoad(Connection& connection)
{
    try {
        Exchange exchange(connection);
        const Exchange::Rows control = exchange.query(QLatin1String(ControlSettings::ControlQuery));
        const SmsQueue::EndedRunsLook ended = SmsQueue::queueEndedRunsLook(exchange);
        // Both results are used only after this call, which carries out the reads prepared above.
        exchange.send();
        if (ended.any())
            clearEndedSmsQueues(connection);
        return *control;
    } catch (const DbError&) {
    }
    // Outside the try block on purpose of the error path: a DbError here reaches Form_Load, which
    // decides what to tell the operator.
    const Recordset control = connection.query(QLatin1String(ControlSettings::ControlQuery));
    clearEndedSmsQueues(connection);
    return control;
}

} // namespace

bool MdiMainMenu::Form_Load()
{
    WaitCursor hourglass;
    WorkArea::fill(this);
    // Makes the next show event run Form_FirstActivate.
    m_firstActivation = true;
    setPanelText(5, QStringLiteral("Version:") + programVersionText());
    setPanelText(4, CurrentUser);
    deleteLeftPrintouts(ProgramFolder::path());
    ReportFileName::removeLocksOfEndedRuns(ProgramFolder::path());
    try {
        // Raised as a general failure so that a missing connection takes the same branch below as
        // one that fails: a message, then the connection dialog.
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The connection is not open."));
        // Kept until the first activation, which takes the shop's name and address from it without
        // another query.
        m_controlAtLoad = readAtLoad(*DbConnection);
        ControlSettings::applyDisplaySettings(*m_controlAtLoad);
        DisplaySettings::keep(*DbConnection, *m_controlAtLoad);
    } catch (const DbError& e) {
        // Restored before the message, so the operator does not answer it under an hourglass.
        hourglass.restore();
        if (e.number() == DbErrorNumber::GeneralFailure) {
            Messages::show(QStringLiteral("Change the Connection String"), QString(),
                           Messages::Icon::Information);
            StartupHooks::openConnectionDialog();
        } else {
            Messages::show(e.numberAndText());
        }
        ProgramEnd::request(ProgramEnd::Failed);
        return false;
    }
    return true;
}

// Back from a dialog, the focus goes to the child window in front. A control of that window disabled
// meanwhile (a reset) has given the focus up, and the main window would hand it to its first control,
// which may belong to another child window and bring that one to the front.
void MdiMainMenu::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // The window last handled by subWindowActivated comes first; the area's own idea of the active
    // one is only the fallback.
    QMdiSubWindow* front = m_activeWindow ? m_activeWindow.data() : m_mdiArea->activeSubWindow();
    const QWidget* held = focusWidget();
    // Focus held outside the work area, for instance in the toolbar, is left where it is.
    if (front && !front->isHidden() && (!held || m_mdiArea->isAncestorOf(held)))
        ChildWindowFocus::focusInto(front);
}

void MdiMainMenu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_firstActivation)
        Form_FirstActivate();
}

void MdiMainMenu::Form_FirstActivate()
{
    // Cleared before the work starts, so another show event cannot run this a second time.
    m_firstActivation = false;
    SetToolbarMode(QStringLiteral("D"));
    try {
        // Uses the row Form_Load kept; without one it queries, provided a connection exists.
        const bool shop = m_controlAtLoad ? ControlSettings::applyShopDetails(*m_controlAtLoad)
                                          : DbConnection && ControlSettings::readShopDetails(*DbConnection);
        m_controlAtLoad.reset();
        if (shop)
            showShopName();
    } catch (const DbError& e) {
        showCommandError(e.text());
    }
    // Starts with a new set of states, so the first activation of a screen finds nothing kept from
    // before.
    ToolbarStates = newToolbarStates();
    for (int index = 1; index <= CommandWords::Count; ++index)
        m_commands.item(index)->setData(CommandWords::word(index));
}

void MdiMainMenu::showShopName()
{
    setWindowTitle(QStringLiteral("Discovane, ") + ShopName);
}

void MdiMainMenu::showScreenMode()
{
    // A screen in mode "edit" gives "edit Mode"; no screen or an idle one clears the panel.
    const QString word = ActiveChild ? ActiveChild->modeWord() : QString();
    setPanelText(6, word.isEmpty() ? QString() : word + QStringLiteral(" Mode"));
}

// The shared part of every command screen's activation and deactivation (see CommandTarget).
void MdiMainMenu::subWindowActivated(QMdiSubWindow* window)
{
    // Skips activations during closeScreen, reports of no active window, hidden windows, and the
    // window already handled. A null report leaves m_activeWindow alone, so coming back to the
    // same window neither saves nor restores its toolbar.
    if (m_holdActivation || !window || window->isHidden() || window == m_activeWindow)
        return;
    // Saved before anything below touches the toolbar, while the buttons still show the previous
    // screen's state.
    if (CommandTarget* previous = targetOf(m_activeWindow))
        SaveToolbarState(previous->formName());
    m_activeWindow = window;
    CommandTarget* target = targetOf(window);
    // A window that takes no commands is remembered as active, but ActiveChild, panels and toolbar
    // stay as they are.
    if (!target)
        return;
    ActiveChild = target;
    setPanelText(2, target->formWidget()->windowTitle());
    showScreenMode();
    try {
        if (!window->property(ActivatedOnce).toBool()) {
            // Marked before the call, so a firstActivation that throws is not repeated; later
            // activations go through RestoreToolbarState.
            window->setProperty(ActivatedOnce, true);
            watchScreen(window, target);
            target->firstActivation();
        } else {
            RestoreToolbarState(target->formName());
        }
        target->activated();
    } catch (const DbError& e) {
        showActivationError(e.number(), e.text());
    } catch (const std::exception& e) {
        showActivationError(0, QString::fromUtf8(e.what()));
    }
}

// A screen closed other than by the exit command leaves no active screen behind.
void MdiMainMenu::watchScreen(QMdiSubWindow* window, CommandTarget* target)
{
    // The screen may be partly destroyed by now, so target serves only for comparison and is not
    // dereferenced. If another screen has become active, its toolbar stays untouched.
    connect(window, &QObject::destroyed, this, [this, target] {
        if (ActiveChild != target)
            return;
        // Cleared first, because SetToolbarMode asks ActiveChild for its mode word.
        ActiveChild = nullptr;
        SetToolbarMode(QStringLiteral("D"));
        setPanelText(2, QString());
        setPanelText(6, QString());
    });
}

// ---- screens

void MdiMainMenu::openScreen(const QString& itemName)
{
    const std::optional<ScreenRegistry::Entry> entry = ScreenRegistry::find(itemName);
    if (!entry || !entry->factory)
        return;
    // One key per menu item regardless of case, so choosing an item twice finds the window already
    // open.
    const QString key = itemName.toUpper();
    const QPointer<QMdiSubWindow> open = m_openScreens.value(key);
    // A screen reads what it shows as it opens. Where the database does not answer, that is told once
    // and the screen is not made, rather than left standing half loaded.
    if (DbConnection && (entry->kind == ScreenKind::Modal || !open || open->isHidden())) {
        try {
            verifyReachable(*DbConnection);
        } catch (const DbError& e) {
            showCommandError(e.text());
            return;
        }
    }
    if (entry->kind == ScreenKind::Modal) {
        // QPointer notices if the dialog is destroyed while it runs; the delete below then acts on
        // null, which has no effect.
        QPointer<QWidget> screen = entry->factory(this);
        if (!screen)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(screen.data()))
            dialog->exec();
        else
            qWarning("The modal screen of %s is not a dialog.", qPrintable(itemName));
        delete screen.data();
        return;
    }
    // A window still open is brought to the front instead of making a second one.
    if (open && !open->isHidden()) {
        if (open->isMinimized())
            open->showNormal();
        m_mdiArea->setActiveSubWindow(open);
        ChildWindowFocus::focusInto(open);
        return;
    }
    QWidget* screen = entry->factory(this);
    if (!screen)
        return;
    QMdiSubWindow* window = m_mdiArea->addSubWindow(screen);
    // Closing deletes the window, which fires the handler set by watchScreen and turns the pointer
    // in m_openScreens to null, so the next choice builds the screen afresh.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The system menu's close shortcut would take Ctrl+W from the Preview command.
    for (QAction* action : window->systemMenu()->actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Close))
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
    }
    m_openScreens.insert(key, window);
    window->show();
    m_mdiArea->setActiveSubWindow(window);
    ChildWindowFocus::focusInto(window);
}

bool MdiMainMenu::closeScreen(CommandTarget& target)
{
    QWidget* form = target.formWidget();
    QWidget* window = form;
    // Climbs from the form to the child window around it; a form outside the work area is closed
    // itself.
    for (QWidget* w = form; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            window = sub;
            break;
        }
    }
    // While the window closes, the area may activate another one. Handling that now would change
    // ActiveChild and the toolbar in the middle of exitScreen, which calls activateFrontWindow
    // itself once it has cleaned up.
    m_holdActivation = true;
    const bool closed = window->close();
    m_holdActivation = false;
    // Forgotten here, so the next activation does not save a toolbar state for the closed screen.
    if (closed && window == m_activeWindow)
        m_activeWindow = nullptr;
    return closed;
}

QMdiSubWindow* MdiMainMenu::lastUsedWindow() const
{
    const QList<QMdiSubWindow*> used = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The most recently used window is last in this list, hence the walk from the end. A window
    // closed but not yet deleted is still listed and is passed over as hidden.
    for (auto window = used.crbegin(); window != used.crend(); ++window) {
        if (!(*window)->isHidden())
            return *window;
    }
    return nullptr;
}

void MdiMainMenu::activateFrontWindow()
{
    QMdiSubWindow* window = lastUsedWindow();
    if (!window)
        return;
    m_mdiArea->setActiveSubWindow(window);
    ChildWindowFocus::focusInto(window);
    // Called directly because the area sends no signal when the window is already its active one,
    // as after an activation ignored during closeScreen. If the signal did arrive, the check
    // against m_activeWindow makes this call do nothing.
    subWindowActivated(window);
}

// ---- backup, help, closing

void MdiMainMenu::backupDatabase()
{
    WaitCursor hourglass;
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The connection is not open."));
        TakeBackup(*DbConnection);
    } catch (const DbError& e) {
        // Ends the hourglass before the error box opens; the destructor's later call then does
        // nothing.
        hourglass.restore();
        showCommandError(e.text());
        return;
    }
    hourglass.restore();
    Messages::show(QStringLiteral("Backup Taken Successfully"), QString(), Messages::Icon::Information);
}

void MdiMainMenu::helpSearch()
{
    openHelpPage();
}

void MdiMainMenu::exitProgram()
{
    // No is the preset answer, so only a deliberate Yes ends the program.
    if (Messages::show(QStringLiteral("Are You Sure About Quiting ?"), QString(), Messages::Icon::Critical,
                       Messages::Buttons::YesNo, Messages::Answer::No) == Messages::Answer::Yes)
        ProgramEnd::request();
}

void MdiMainMenu::closeEvent(QCloseEvent* event)
{
    if (Messages::show(QStringLiteral("Are You sure about Quiting ?"), QString(), Messages::Icon::Critical,
                       Messages::Buttons::YesNo, Messages::Answer::No) != Messages::Answer::Yes) {
        // An ignored close event keeps the window open.
        event->ignore();
        return;
    }
    event->accept();
    // Closing the window does not end the program by itself, since WA_QuitOnClose is off, so the
    // end is requested here.
    ProgramEnd::request();
}
