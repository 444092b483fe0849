#pragma once

#include <QString>

#include <functional>

// Words the program tells when a thing the clerk set going has finished while the clerk went on (a receipt
// the printer did not print, a message the SMS gateway did not take). A notice never takes the keyboard:
// it stands at the foot of the main window, above its status bar, until it is clicked or a later notice
// joins it, so the keys the clerk types meanwhile go on to the windows they were meant for. A message box
// there would catch a key typed at the moment it opened. Tests install a handler that records each notice.
namespace Notices
{

using Handler = std::function<void(const QString& text)>;

void tell(const QString& text);

// Replaces the notice on the main window (tests); an empty handler restores it.
void setHandler(Handler handler);

} // namespace Notices
