// discovane-move-shop: a shop moved whole from its embedded database to the shop's server, or saved from the
// server into a new embedded database file, from the command line (discovane-shop-server --from-file and
// --to-file run it). The password of the login "SA" comes on the standard input, never on the command line.
#include "CommandLineAnswers.h"
#include "ProgramState.h"
#include "ShopMove.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{

const QString Program = QStringLiteral("discovane-move-shop");

// With exitCode empty, one of toServer and toFile is filled, not both, and server is not blank;
// readCommandLine refuses the rest, so main can choose the direction by testing toServer alone.
struct CommandLine {
    QString toServer; // the embedded database to move to the server
    QString toFile;   // the new file to save the server's shop in
    QString server;
    QString authority; // the shop's certificate authority file the server is verified with
    QString database;
    std::optional<int> exitCode;
};

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Moves a shop whole from its embedded database to the shop's server (--to-server), or saves the "
        "server's shop into a new embedded database file (--to-file): every table, row and value, in one "
        "transaction, checked table by table. The password of the login \"SA\" is read from the first line "
        "of the standard input. Ctrl+C stops the move, and nothing of it is written."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption toServer(
        QStringLiteral("to-server"),
        QStringLiteral(
            "Move the shop of the embedded database FILE (a counter's KZ4.db) into the server's empty "
            "shop database; then point the settings file beside it (Quellbar.INI) at the server and "
            "keep FILE beside it as it was, renamed NAME-moved-DDMMYYYY.db."),
        QStringLiteral("FILE"));
    const QCommandLineOption toFile(
        QStringLiteral("to-file"),
        QStringLiteral("Save the server's shop into the new embedded database FILE, "
                       "readable by its owner only."),
        QStringLiteral("FILE"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("The server as the counters reach it: \"host\" or "
                                                   "\"host:port\" (the settings file's SERVERNAME)."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption authority(
        QStringLiteral("authority"),
        QStringLiteral("The shop's certificate authority file (PEM): the server is reached over TLS verified "
                       "with it, and a counter's settings moved to the server name a copy of it beside "
                       "them (ServerCA.pem) where they name none."),
        QStringLiteral("FILE"));
    parser.addOption(toServer);
    parser.addOption(toFile);
    parser.addOption(server);
    parser.addOption(authority);

    CommandLine line;
    // The parser's own outcome (help, version or a wrong option) goes out before the values are
    // looked at, so that "--help" alone is not answered with a complaint about a missing
    // direction.
    line.exitCode = CommandLineAnswers::parse(parser, arguments, help, version, Program);
    if (line.exitCode)
        return line;
    line.toServer = parser.value(toServer);
    line.toFile = parser.value(toFile);
    // Trimmed first, so that a server name of blanks counts as not given in the check below.
    line.server = parser.value(server).trimmed();
    // Made absolute against the current folder; it stays empty where the option is not given.
    if (parser.isSet(authority))
        line.authority = QFileInfo(parser.value(authority)).absoluteFilePath();
    // The two are equally empty both when neither option is given and when both are, so this one
    // comparison refuses either case.
    if (line.toServer.isEmpty() == line.toFile.isEmpty())
        line.exitCode =
            CommandLineAnswers::wrong(QStringLiteral("Give either --to-server or --to-file."), Program);
    else if (line.server.isEmpty())
        line.exitCode = CommandLineAnswers::wrong(QStringLiteral("Give the server with --server."), Program);
    return line;
}

// Written by the signal handler and read by Telling at each progress call. It is atomic because a
// handler interrupts the program at an arbitrary point and may do little more than such a store.
std::atomic<bool> stopAsked = false;

// Only notes the wish. The move goes on until its next progress call, where Telling returns false.
void askStop(int)
{
    stopAsked = true;
}

// The progress on the error output, a line a second at most (on a terminal, one line written over).
class Telling
{
public:
    // Called back by the move as it advances; false asks it to stop, true lets it go on whether or
    // not a line was printed.
    bool operator()(const QString& step, qint64 done, qint64 total)
    {
        // Looked at before the one-second limit below, so that a stop is not held back by calls
        // that print nothing.
        if (stopAsked)
            return false;
        // The clock is not valid until the first report starts it, so the first call prints at
        // once and later ones wait out the second.
        if (m_clock.isValid() && m_clock.elapsed() < 1000)
            return true;
        m_step = step;
        m_clock.start();
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 50 of
        // 200 gives 5000 / 200 = 25. A total of 0 shows 0% instead of dividing by it.
        const int percent = total > 0 ? int(done * 100 / total) : 0;
        // On a terminal the carriage return and the erase sequence replace the previous text, and
        // no line end is written; elsewhere, as in a log, each report is a line of its own.
        std::fprintf(stderr, m_terminal ? "\r\033[K%3d%% %s" : "%3d%% %s\n", percent, qPrintable(step));
        std::fflush(stderr);
        return true;
    }
    // Ends the line that was being written over, so that the next output starts on a fresh one. It
    // runs when an exception leaves the scope too, before main prints the refusal.
    ~Telling()
    {
        if (m_terminal && !m_step.isEmpty())
            std::fputc('\n', stderr);
    }

private:
    // The last step printed; while it is empty there is no open line for the destructor to end.
    QString m_step;
    QElapsedTimer m_clock;
    const bool m_terminal = ::isatty(STDERR_FILENO) != 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(Program);
    QCoreApplication::setApplicationVersion(programVersionText());
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    if (line.exitCode)
        return *line.exitCode;
    std::string password;
    // Fails only when the input ends before a character is read. An empty first line passes as an
    // empty password, and a last line without a line end is still taken.
    if (!std::getline(std::cin, password) && password.empty()) {
        std::fprintf(stderr, "%s: no password on the standard input\n", qPrintable(Program));
        return 1;
    }
    // Installed after the password is read, so that Ctrl+C at that point still ends the program in
    // the usual way; from here on it only asks the move to stop.
    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
    const ShopMove::Server server{line.server, QString::fromStdString(password), QStringLiteral("KZ4"),
                                  line.authority, ServerNaming::commandLine()};
    try {
        if (!line.toServer.isEmpty()) {
            const QString file = QFileInfo(line.toServer).absoluteFilePath();
            ShopMove::Moved moved;
            {
                // The inner scope destroys Telling, and so ends its progress line, before the
                // result is printed. std::ref keeps the calls on this one object, where a copy
                // would have a clock of its own and would end the line a second time.
                Telling telling;
                moved = ShopMove::toServer(file, server, std::ref(telling));
            }
            std::printf("The shop of %s is on the server %s now. The settings file %s names the server; the "
                        "file is kept as %s.\n",
                        qPrintable(file), qPrintable(server.name), qPrintable(moved.settingsFile),
                        qPrintable(moved.keptFile));
        } else {
            const QString file = QFileInfo(line.toFile).absoluteFilePath();
            {
                Telling telling;
                ShopMove::toFile(server, file, std::ref(telling));
            }
            std::printf("The shop on the server %s is saved as %s.\n", qPrintable(server.name),
                        qPrintable(file));
        }
    } catch (const ShopMove::Refusal& refusal) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(Program), qPrintable(refusal.text()));
        return 1;
    }
    return 0;
}
