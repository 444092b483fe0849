#pragma once

#include <QStringList>

// Runs the program: the splash window and the start-up, then the event loop. Returns the exit code. Where
// the program was asked to start again (ProgramEnd::requestRestart), it then starts a new process of its
// executable with the command line's arguments (the command line as given, its first item the program).
int runProgram(const QStringList& commandLine);

// The start-up, as the splash window runs it once shown: reads the settings file, opens DbConnection,
// makes sure the control row exists and knows the program's version, runs the schema builder for an older
// database, refuses a newer one, reads ControlRecordset with the server's date, refuses a workstation whose
// date differs, and shows the sign-in. Every other way out ends the program (ProgramEnd) and returns.
void runStartupSequence();
