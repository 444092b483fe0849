#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Every window inside the work area the window manager gives: the screen less its panels
// (QScreen::availableGeometry, _NET_WORKAREA on X11), frame and title bar included.
//
// From keepWindowsInside() on, each window the program shows (a dialog, a message box, the preview, the
// main window) is placed once its size is final and before the window manager maps it: a window larger
// than the work area is made as large as it, where it can be resized; one that reaches out of it is moved
// in; one that stands in front of the splash (and does not place itself) is centred in it, as every
// start-up box is, the splash too. The window
// manager's frame is not known before it maps a window: it is taken from the windows it framed before, and
// once the window is on the screen with its own frame it is placed once more where that differs.
namespace WorkArea
{

void keepWindowsInside();

// The window (a top-level one) takes the whole work area when shown: its frame's top-left corner at the
// work area's, its frame as large as the work area.
void fill(QWidget* window);

// ---- the rule, without windows
// Where a window's frame goes in the area: as large as the area at most (no smaller than its smallest
// frame), moved inside it, or centred in it.
enum class Placement { Inside, Centred, Filling };
QRect placedFrame(const QRect& frame, const QSize& smallestFrame, const QRect& area, Placement placement);

} // namespace WorkArea
