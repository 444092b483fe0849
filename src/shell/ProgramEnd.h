#pragma once

#include <functional>

// "The program ends": one call that ends the program through the event loop. Callers return at once
// after it. Tests install an observer instead, so the test process keeps running.
namespace ProgramEnd {

void request(int exitCode = 0);
bool requested();
// Tests: the observer replaces the event-loop exit; reset() forgets an earlier request.
void setObserver(std::function<void(int)> observer);
void reset();

} // namespace ProgramEnd
