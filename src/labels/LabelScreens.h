#pragma once

// Registers the window "Barcode Labels . . ." under the Masters menu's last item, N1C.
void registerLabelScreens();
