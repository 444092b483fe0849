/*
 * Describes the main menu as a tree of MenuEntry values, without creating any widget.
 * buildLayout() puts the tree together from the helpers item() and submenu(), and mainMenuLayout()
 * keeps the one copy that MdiMainMenu walks to create its menus and actions. The entry's name ties
 * the two sides together: it becomes the action's object name, and for a screen entry it is the
 * key looked up in ScreenRegistry.
 */
#include "MainMenuLayout.h"

namespace
{

// Makes an entry without children. An empty shortcut text yields an empty QKeySequence, which
// means no shortcut. The ampersand in a caption marks the access key. An entry with
// MenuCommand::None is still shown, but connectItem() gives it no handler.
MenuEntry item(const char* name, const char* caption, const char* shortcut, MenuCommand command)
{
    return {QString::fromLatin1(name),
            QString::fromLatin1(caption),
            QKeySequence(QString::fromLatin1(shortcut)),
            command,
            {},
            false};
}

// The calls below all leave separated at its default, so the menus have a line between
// neighbouring items: the five entries of "N16" get four separators.
MenuEntry submenu(const char* name, const char* caption, QList<MenuEntry> items, bool separated = true)
{
    // The list arrives by value and is moved on, which spares a second copy of a whole branch.
    return {QString::fromLatin1(name),
            QString::fromLatin1(caption),
            QKeySequence(),
            MenuCommand::Submenu,
            std::move(items),
            separated};
}

QList<MenuEntry> buildLayout()
{
    // Rows appear in the order written here, and the names need not follow that order: "N19" comes
    // before "N11". Moving a row changes only its place, whereas renaming it changes what it
    // opens. Names must differ by more than letter case, because menuItem() compares without case
    // and openScreen() uses the upper-case name as its key, so "n27" and "N27" would be the same.
    // WindowList is handled only on the menu bar and AlternateKeys only inside a submenu; put
    // elsewhere, either would become a plain action that does nothing. Shortcuts are likewise
    // applied only to items inside a menu.
    return {submenu("N1", "&Masters",
                    {item("N19", "&Media Category", "", MenuCommand::Screen),
                     item("N11", "&Movie Type", "", MenuCommand::Screen),
                     item("N12", "&Language", "", MenuCommand::Screen),
                     item("N1A", "&Rental Details", "", MenuCommand::Screen),
                     item("N17", "&Prefix", "", MenuCommand::Screen),
                     item("N13", "&Holiday", "", MenuCommand::None),
                     item("N14", "&Media", "Ctrl+M", MenuCommand::Screen),
                     item("N15", "&Customer", "Ctrl+U", MenuCommand::Screen),
                     item("N18", "&Employees", "", MenuCommand::Screen),
                     item("N1B", "&Profession", "", MenuCommand::Screen),
                     submenu("N16", "&Master Listing",
                             {item("N161", "&Category", "", MenuCommand::None),
                              item("N162", "&Language", "", MenuCommand::None),
                              item("N163", "&Holiday", "", MenuCommand::None),
                              item("N164", "&Media", "", MenuCommand::Screen),
                              item("N165", "&Customer", "", MenuCommand::Screen)}),
                     item("N1C", "Barcode &Labels", "", MenuCommand::Screen)}),
            submenu("N2", "&Transactions",
                    {item("N21", "Issue", "Ctrl+I", MenuCommand::Screen),
                     item("N22", "&Return", "Ctrl+R", MenuCommand::Screen),
                     item("N2A", "Collect &Advance", "Ctrl+D", MenuCommand::Screen),
                     item("N25", "&Collect Balance", "Ctrl+B", MenuCommand::Screen),
                     item("N26", "Search &Pending CDs", "Ctrl+F6", MenuCommand::Screen),
                     item("N23", "&Search Media", "Ctrl+F", MenuCommand::Screen),
                     item("N24", "Search &Customer", "Ctrl+F1", MenuCommand::Screen),
                     item("n27", "&Membership Cancellation", "", MenuCommand::Screen),
                     item("N29", "&Export to Web", "", MenuCommand::Screen),
                     submenu("N28", "&SMS",
                             {item("N281", "&Update Mobile No.s", "", MenuCommand::Screen),
                              item("N282", "&SMS General", "", MenuCommand::Screen),
                              item("N283", "&SMS Selected Customers", "", MenuCommand::None),
                              item("N284", "&SMS CD Pending Customers", "", MenuCommand::None),
                              item("N285", "&SMS Amount Pending Customers", "", MenuCommand::None)}),
                     item("N2B", "Rese&rvations", "", MenuCommand::Screen)}),
            submenu("N3", "&Reports",
                    {item("N31", "&Datewise Issued List", "", MenuCommand::Screen),
                     item("N32", "&Datewise Received List", "", MenuCommand::Screen),
                     item("N33", "&Customerwise List", "", MenuCommand::Screen),
                     item("N38", "&Mediawise List", "", MenuCommand::Screen),
                     item("N34", "&Mediawise History", "", MenuCommand::Screen),
                     item("N35", "&Daily Collection", "", MenuCommand::Screen),
                     item("N3C", "&Home Delivery Customers List", "", MenuCommand::Screen),
                     item("N37", "&Home Delivery Issued List", "", MenuCommand::Screen),
                     item("N36", "&Home Delivery List (Recieved)", "", MenuCommand::Screen),
                     item("N39", "&Mediawise Profit", "", MenuCommand::Screen),
                     item("N3B", "&Balance List", "", MenuCommand::Screen),
                     item("N3A", "&Membership Cancelled List", "", MenuCommand::Screen),
                     item("N3D", "&Customerwise Walk In History", "", MenuCommand::Screen),
                     item("N3F", "&Advance received list", "", MenuCommand::Screen),
                     item("N3E", "&Ledger", "", MenuCommand::Screen),
                     item("N3G", "Shop at a &Glance", "", MenuCommand::Screen),
                     item("N3H", "&Reservations", "", MenuCommand::Screen)}),
            submenu("N4", "&Utilities",
                    {item("N41", "&Control", "", MenuCommand::Screen),
                     item("N42", "&Password", "", MenuCommand::Screen),
                     item("N43", "&Security", "", MenuCommand::Screen),
                     item("N44", "&Auto Correct", "Ctrl+F3", MenuCommand::None),
                     item("N47", "&Backup Database", "", MenuCommand::Backup),
                     item("N46", "&Restore Database", "", MenuCommand::Screen),
                     item("N48", "&Index Tables", "", MenuCommand::Screen),
                     item("N49", "&Project Settings", "", MenuCommand::Screen),
                     item("N45", "&Utility", "", MenuCommand::None),
                     item("N4A", "I&mport . . .", "", MenuCommand::Screen),
                     item("N4B", "R&eceipt Printer . . .", "", MenuCommand::Screen),
                     item("N4C", "Mo&ve the shop to a server . . .", "", MenuCommand::Screen),
                     item("N4D", "Save the shop as an embedded &database . . .", "", MenuCommand::Screen)}),
            item("NWindow", "&Window", "", MenuCommand::WindowList),
            submenu("mnuFilemain", "&Help",
                    {item("mnuAlt", "Alternate Keys", "", MenuCommand::AlternateKeys),
                     item("mnuhlpsearch", "Help Search", "", MenuCommand::HelpSearch)}),
            item("MnuExit", "E&xit", "", MenuCommand::Exit)};
}

} // namespace

const QList<MenuEntry>& mainMenuLayout()
{
    // Built at the first call and kept until the program ends, so references to its entries stay
    // valid while the menus are being built.
    static const QList<MenuEntry> layout = buildLayout();
    return layout;
}
