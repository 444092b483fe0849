/*
 * Ties each code-table window to its menu item, so that the main window can create it through the
 * registry.
 */
#include "MastersScreens.h"

#include "CodeTables.h"
#include "MASCAT.h"
#include "MASEMP.h"
#include "MASLANG.h"
#include "MASPROF.h"
#include "MOVIETYPE.h"
#include "mainwindow/ScreenRegistry.h"

namespace
{
// Only the menu item is read from the definition. The lambda captures nothing; the window builds
// its own definition when it is created.
template <typename Window> void registerWindow(const CodeTableDefinition& definition)
{
    ScreenRegistry::registerScreen(definition.menuItem, ScreenKind::Child,
                                   [](QWidget* parent) { return new Window(parent); });
}
} // namespace

void registerMastersScreens()
{
    registerWindow<MASCAT>(categoryTable());
    registerWindow<MOVIETYPE>(movieTypeTable());
    registerWindow<MASLANG>(languageTable());
    registerWindow<MASEMP>(employeeTable());
    registerWindow<MASPROF>(professionTable());
}
