#pragma once

#include <QString>

// The shop's help page: "help/index.html" beside the executable. When the folder holds none, the page
// built into the program is written there first, so a shop may replace it with its own.
QString helpPagePath();

// Opens the help page in the desktop's web browser.
void openHelpPage();
