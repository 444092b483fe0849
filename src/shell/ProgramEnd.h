#pragma once

#include <functional>

// "The program ends": one call that ends the program through the event loop. Callers return at once
// after it. Tests install an observer instead, so the test process keeps running.
namespace ProgramEnd
{

// From the start of the program on, closing its last window does not end it: only request() does (the
// main window's close questions, the designed errors). Without this, a dialog closing while no other
// window counts as open would make Qt close the main window, which asks its quit question unprompted.
void takeOverQuitting();

void request(int exitCode = 0);
bool requested();
// Tests: the observer replaces the event-loop exit; reset() forgets an earlier request.
void setObserver(std::function<void(int)> observer);
void reset();

} // namespace ProgramEnd
