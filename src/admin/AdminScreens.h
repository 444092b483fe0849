#pragma once

// Registers the administration windows under their main-window menu items.
void registerAdminScreens();
