#pragma once

// Registers the windows of the payments subsystem under their main-window menu items.
void registerPaymentScreens();
