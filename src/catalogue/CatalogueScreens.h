#pragma once

// Registers the windows of the media catalogue under their main-window menu items.
void registerCatalogueScreens();
