#pragma once

// Registers the windows of the returns subsystem: the return window under its main-window menu item, the
// single-item return window under its own name, "RETURNS" (no menu item opens it).
void registerReturnScreens();
