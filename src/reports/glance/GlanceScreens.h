#pragma once

// Registers the window "Shop at a Glance . . ." under the Reports menu's last item, N3G, and the warming up
// of its connections once a user who may open it has signed in.
void registerGlanceScreens();
