#pragma once

// Registers the windows of the returns subsystem. The single-item return window is registered under its
// own name, "RETURNS": no menu item opens it.
void registerReturnScreens();
