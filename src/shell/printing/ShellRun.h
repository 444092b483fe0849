#pragma once

#include <QString>

// Result codes of ShellRun, as the classic shell gave them: above 32 when started.
inline constexpr int ShellRunStarted = 33;
inline constexpr int ShellRunFileNotFound = 2;

// Starts a program, or opens a document or web address with the desktop's program for it; never through a
// command interpreter. The command line is a program and its parameters: a program path holding blanks
// is written in double quotes. Without a working folder the program's own folder is used (the current
// folder when the program is named without one). The window style is accepted for the callers' sake; the
// desktop decides how a started program shows.
int ShellRun(const QString& commandLine, int windowStyle = 1, const QString& workingFolder = QString());

// The pieces ShellRun reads from a command line.
struct ShellCommand {
    QString program;
    QString parameters;
    QString folder;
};
ShellCommand parseShellCommand(const QString& commandLine, const QString& workingFolder = QString());
