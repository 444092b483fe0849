#pragma once

// Registers the window "Import . . ." under the Utilities menu's last item, N4A.
void registerImportScreens();
