#pragma once

// Registers the moves of the whole shop under the Utilities menu's last items: "Move the shop to a server
// . . ." (N4C) and "Save the shop as an embedded database . . ." (N4D).
void registerShopMoveScreens();
