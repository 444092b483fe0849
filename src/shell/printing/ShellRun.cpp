/*
 * Splits a command line into program, parameters and folder, then tries the ways of starting it in
 * a fixed order: web address, executable file, program found by name, and last a document for the
 * desktop to open. Each way ends in one of the two result codes.
 */
#include "ShellRun.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

ShellCommand parseShellCommand(const QString& commandLine, const QString& workingFolder)
{
    ShellCommand command;
    if (commandLine.startsWith(u'"')) {
        const qsizetype closing = commandLine.indexOf(u'"', 1);
        // `"/opt/my app/run" -x` gives the program /opt/my app/run and the parameters -x. Without
        // a closing quote everything after the opening one is the program.
        command.program = closing < 0 ? commandLine.mid(1) : commandLine.mid(1, closing - 1);
        command.parameters = closing < 0 ? QString() : commandLine.mid(closing + 1);
    } else {
        const qsizetype blank = commandLine.indexOf(u' ');
        command.program = blank < 0 ? commandLine : commandLine.left(blank);
        command.parameters = blank < 0 ? QString() : commandLine.mid(blank + 1);
    }
    while (command.parameters.startsWith(u' '))
        command.parameters.remove(0, 1);

    command.folder = workingFolder;
    if (command.folder.isEmpty()) {
        const qsizetype slash = command.program.lastIndexOf(u'/');
        // For a program directly under the root, such as /run, the slash itself is kept; otherwise
        // the folder would come out empty.
        command.folder = slash < 0 ? QDir::currentPath() : command.program.left(slash == 0 ? 1 : slash);
    }
    return command;
}

int ShellRun(const QString& commandLine, int windowStyle, const QString& workingFolder)
{
    Q_UNUSED(windowStyle)
    const ShellCommand command = parseShellCommand(commandLine, workingFolder);
    if (command.program.isEmpty())
        return ShellRunFileNotFound;

    const QUrl asUrl(command.program);
    // A scheme of one letter is taken for a drive letter, as in C:, and falls through to the file
    // checks.
    if (!asUrl.scheme().isEmpty() && asUrl.scheme().size() > 1) // a web address, not a path
        return QDesktopServices::openUrl(asUrl) ? ShellRunStarted : ShellRunFileNotFound;

    const QFileInfo file(command.program);
    QString executable;
    if (file.isFile() && file.isExecutable())
        executable = file.absoluteFilePath();
    else if (!command.program.contains(u'/'))
        executable = QStandardPaths::findExecutable(command.program);

    // An executable file is run rather than opened as a document, so this must come before the
    // isFile() case below.
    if (!executable.isEmpty()) {
        return QProcess::startDetached(executable, QProcess::splitCommand(command.parameters), command.folder)
                   ? ShellRunStarted
                   : ShellRunFileNotFound;
    }
    if (file.isFile())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? ShellRunStarted
                                                                                       : ShellRunFileNotFound;
    return ShellRunFileNotFound;
}
