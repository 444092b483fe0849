#pragma once

// Registers the windows of the members subsystem under their main-window menu items.
void registerMemberScreens();
