#pragma once

// The desktop's session bus, where one runs, serves the program's windows (the desktop's accessibility and
// menus). Where none runs, Qt's D-Bus library would start one at the first window (dbus-launch --autolaunch,
// where dbus-x11 is installed): a bus and its daemon for the display that outlive the program and write
// into the home folder (~/.dbus). The program starts none of its own.
namespace SessionBus
{

// Before the windows' library starts: where no bus is named (DBUS_SESSION_BUS_ADDRESS), names the one at
// the desktop's usual place ($XDG_RUNTIME_DIR/bus, where a desktop's bus is found without a name). A bus
// there serves as before; where none is there, a connection fails at once and none is started. The
// programs the program starts inherit the name.
void startNone();

} // namespace SessionBus
