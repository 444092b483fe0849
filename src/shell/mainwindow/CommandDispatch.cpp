/*
 * Carries a command word from the toolbar or the "Alternate Keys" menu to the screen held in
 * ActiveChild, and manages which of the fourteen commands can be chosen. DispatchCommand turns the
 * word into an index, lets run() make the call on the screen, and shows what is thrown on the way
 * as a message. The switching functions reach the buttons and items through
 * MdiMainMenu::instance(). NavRecordset is moved here before the screen displays its row, and
 * ToolbarStates is filtered, used and unfiltered within one call, so no filter is left for the
 * next user.
 */
#include "CommandDispatch.h"

#include "CommandTarget.h"
#include "CommandWords.h"
#include "MdiMainMenu.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ToolbarStates.h"

#include <QAction>
#include <QWidget>

#include <stdexcept>

namespace
{

using namespace CommandWords;

// The error of a command given while no screen takes commands.
class NoActiveScreen : public std::runtime_error
{
public:
    NoActiveScreen() : std::runtime_error("Object variable or With block variable not set") {}
};

CommandTarget& activeScreen()
{
    // Callers chain their operation on the returned reference, so the missing screen has to be an
    // exception; DispatchCommand shows it like any other error.
    if (!ActiveChild)
        throw NoActiveScreen();
    return *ActiveChild;
}

void switchCommands(MdiMainMenu& main, std::initializer_list<int> indexes, bool enabled)
{
    // Button and item are used without a null check here, so the indexes must lie in 1 to 14.
    for (int index : indexes) {
        main.toolbarButton(index)->setEnabled(enabled);
        main.alternateKey(index)->setEnabled(enabled);
    }
}

void showRecord(const QString& word)
{
    // display_record takes the word by non-const reference, so the screen works on a copy.
    QString tagname = word;
    activeScreen().display_record(NavRecordset, tagname);
}

// A cancel answered No gives the focus back to the control of the screen that had it.
void giveFocusBack(CommandTarget& screen)
{
    // focusWidget() of the form still names its last focused control after the question box took
    // the focus. A form without one ends in the same error as no screen at all.
    QWidget* control = screen.formWidget() ? screen.formWidget()->focusWidget() : nullptr;
    if (!control)
        throw NoActiveScreen();
    control->setFocus();
}

void exitScreen(MdiMainMenu& main)
{
    CommandTarget& screen = activeScreen();
    // A screen that refuses to close stays active, with its toolbar and panels untouched.
    if (!main.closeScreen(screen))
        return;
    // Cleared before SetToolbarMode, which asks ActiveChild for its mode word, and before
    // activateFrontWindow, which may set it to the next screen. When the closed window is
    // destroyed later, the handler from watchScreen finds a different value and changes nothing.
    ActiveChild = nullptr;
    // "D" is neither "N" nor "U", so all commands go off.
    SetToolbarMode(QStringLiteral("D"));
    main.setPanelText(2, QString());
    main.setPanelText(6, QString());
    main.activateFrontWindow();
}

void run(MdiMainMenu& main, int index, const QString& word)
{
    switch (index) {
    case Add:
    case Edit:
    case Delete:
        // Switched before the call, so a toolbar the screen sets in AEDproc has the last word.
        SetToolbarMode(QStringLiteral("U"));
        activeScreen().AEDproc(word);
        break;
    case Save:
        activeScreen().CmdSave_Click();
        break;
    case Cancel:
        if (Messages::ask(QStringLiteral("Confirm cancel"), QStringLiteral("Cancel")))
            activeScreen().cmdcancel_Click();
        else
            giveFocusBack(activeScreen());
        break;
    case Exit:
        exitScreen(main);
        break;
    case Search:
        activeScreen().cmdsearch_Click();
        break;
    case Preview:
    case Print:
    case Spool: {
        QString operation = word;
        activeScreen().VPSproc(operation);
        break;
    }
    case First:
        NavRecordset.moveFirst();
        showRecord(word);
        switchCommands(main, {First, Previous}, false);
        switchCommands(main, {Next, Last}, true);
        break;
    case Next:
        if (!NavRecordset.eof())
            NavRecordset.moveNext();
        switchCommands(main, {First, Previous}, true);
        // The end shows only after a step beyond the last row. With three rows, Next on row 2
        // shows row 3 and leaves Next enabled; another Next reaches eof, moveLast returns to row
        // 3, and Next and Last go off.
        if (NavRecordset.eof()) {
            NavRecordset.moveLast();
            switchCommands(main, {First, Previous}, true);
            switchCommands(main, {Next, Last}, false);
        }
        showRecord(word);
        break;
    case Previous:
        if (!NavRecordset.bof())
            NavRecordset.movePrevious();
        switchCommands(main, {Next, Last}, true);
        // Mirror of Next: stepping before the first row sets bof, moveFirst returns to it, and
        // First and Previous go off.
        if (NavRecordset.bof()) {
            NavRecordset.moveFirst();
            switchCommands(main, {First, Previous}, false);
            switchCommands(main, {Next, Last}, true);
        }
        showRecord(word);
        break;
    case Last:
        NavRecordset.moveLast();
        showRecord(word);
        switchCommands(main, {First, Previous}, true);
        switchCommands(main, {Next, Last}, false);
        break;
    default:
        break;
    }
}

} // namespace

void DispatchCommand(const QString& word)
{
    MdiMainMenu* main = MdiMainMenu::instance();
    const int index = CommandWords::indexOf(word);
    if (!main || index == 0)
        return;
    try {
        run(*main, index, word);
    } catch (const DbError& e) {
        // DbError has a handler of its own because its description comes from text(), not what().
        Messages::show(e.text(), QStringLiteral("Message"), Messages::Icon::Exclamation);
    } catch (const std::exception& e) {
        Messages::show(QString::fromUtf8(e.what()), QStringLiteral("Message"), Messages::Icon::Exclamation);
    }
    // Reached after a trapped error too, so the mode panel follows the screen's state either way.
    main->showScreenMode();
}

void SetToolbarMode(const QString& mode)
{
    MdiMainMenu* main = MdiMainMenu::instance();
    if (!main)
        return;
    for (int index = 1; index <= CommandWords::Count; ++index)
        switchCommands(*main, {index}, false);
    if (mode == QLatin1String("N")) {
        switchCommands(*main, {Add, Edit, Delete, Exit}, true);
        // Both ends at once mean an empty recordset, which leaves nothing to move through.
        if (!(NavRecordset.bof() && NavRecordset.eof()))
            switchCommands(*main, {First, Previous, Next, Last}, true);
    } else if (mode == QLatin1String("U")) {
        switchCommands(*main, {Save, Cancel}, true);
    }
    main->toolbarButton(Search)->setVisible(false);
    // A screen sets its toolbar as it goes back to rest, also where no command brought it there.
    main->showScreenMode();
}

void SaveToolbarState(const QString& formName)
{
    MdiMainMenu* main = MdiMainMenu::instance();
    if (!main)
        return;
    const QString name = formName.trimmed();
    try {
        ToolbarStates.setFilter(QStringLiteral("formname"), name);
        // A row is added only when the filter finds none, which keeps one row per form name.
        if (ToolbarStates.isEmpty())
            ToolbarStates.addNew();
        ToolbarStates.setValue(QStringLiteral("formname"), name);
        // The command words double as column names. Only the buttons are read; RestoreToolbarState
        // applies the same flags to the menu items.
        for (int index = 1; index <= CommandWords::Count; ++index)
            ToolbarStates.setValue(CommandWords::word(index), main->toolbarButton(index)->isEnabled());
        ToolbarStates.clearFilter();
    } catch (const DbError& e) {
        // The filter sits on a shared recordset, so the failing path has to lift it as well.
        ToolbarStates.clearFilter();
        Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(e.number()).arg(e.text()));
    }
}

void RestoreToolbarState(const QString& formName)
{
    MdiMainMenu* main = MdiMainMenu::instance();
    if (!main)
        return;
    ToolbarStates.setFilter(QStringLiteral("formname"), formName.trimmed());
    if (!ToolbarStates.isEmpty()) {
        for (int index = 1; index <= CommandWords::Count; ++index)
            switchCommands(*main, {index}, ToolbarStates.value(CommandWords::word(index)).toBool());
    }
    ToolbarStates.clearFilter();
}

void SetCommandEnabled(int index, bool enabled)
{
    SetToolbarButtonEnabled(index, enabled);
    SetAlternateKeyEnabled(index, enabled);
}

void SetToolbarButtonEnabled(int index, bool enabled)
{
    if (MdiMainMenu* main = MdiMainMenu::instance(); main && main->toolbarButton(index))
        main->toolbarButton(index)->setEnabled(enabled);
}

void SetAlternateKeyEnabled(int index, bool enabled)
{
    if (MdiMainMenu* main = MdiMainMenu::instance(); main && main->alternateKey(index))
        main->alternateKey(index)->setEnabled(enabled);
}

bool ToolbarButtonEnabled(int index)
{
    MdiMainMenu* main = MdiMainMenu::instance();
    return main && main->toolbarButton(index) && main->toolbarButton(index)->isEnabled();
}
