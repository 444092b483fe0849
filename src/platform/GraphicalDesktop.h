#pragma once

#include <QString>
#include <QStringList>

// The program's windows need a graphical desktop to open on. Without one, Qt would end the program with
// an abort and words about reinstalling it; the program says instead what it needs and ends with 1,
// before it has made anything.
namespace GraphicalDesktop
{

// Why no window can open, judged before the windows' library starts: neither DISPLAY nor WAYLAND_DISPLAY
// is set and no platform is named (QT_QPA_PLATFORM, "-platform"). Empty when a display may be there.
QString missing(const QStringList& arguments);

// While it lives, a display that cannot be opened all the same (DISPLAY names no running server) ends the
// program with 1 and words of the same kind, not with an abort.
class OpeningGuard
{
public:
    OpeningGuard();
    ~OpeningGuard();
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;
};

} // namespace GraphicalDesktop
