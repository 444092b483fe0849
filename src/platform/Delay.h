#pragma once

// Waits the given number of seconds while window events keep being processed. Tests shorten every wait
// to nothing with setEnabled(false).
namespace Delay
{

void wait(double seconds);
void setEnabled(bool enabled);

} // namespace Delay

// The designed one-second pause.
void DELAY();
