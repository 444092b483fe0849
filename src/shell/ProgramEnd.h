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

// How the program ends: 0 as designed (the operator's own choice included), 1 after a message that tells
// of a failure (the manual page's EXIT STATUS).
constexpr int Ended = 0;
constexpr int Failed = 1;

void request(int exitCode = Ended);
// Ends the program as request() does, and then starts it again: a new process of the same executable
// with the same arguments (where a message has told the operator that the program restarts).
void requestRestart();
bool requested();
bool restartRequested();
// Tests: the observer replaces the event-loop exit; reset() forgets an earlier request (and restart).
void setObserver(std::function<void(int)> observer);
void reset();

} // namespace ProgramEnd
