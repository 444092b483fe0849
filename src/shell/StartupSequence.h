#pragma once

// Runs the program: the splash window and the start-up, then the event loop. Returns the exit code.
int runProgram();
