#pragma once

// Registers the window "Shop at a Glance . . ." under the Reports menu's last item, N3G.
void registerGlanceScreens();
