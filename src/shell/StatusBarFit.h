#pragma once

#include <QStringList>

class QStatusBar;

// Makes a status bar wide enough to show each of the texts whole in its present font (screen texts are
// never cut), and widens the widgets that hold it, up to its window, to the width their layouts then need.
// A window's own layout keeps the window at least that wide.
void fitStatusBarTo(QStatusBar& status, const QStringList& texts);
