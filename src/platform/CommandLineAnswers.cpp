/*
 * Settles a command line in a fixed order: parse errors, then stray arguments, then the help, then
 * the version. Each of these ends in an exit code for the caller; only a line with none of them
 * gives nullopt.
 */
#include "CommandLineAnswers.h"

#include <QCoreApplication>

#include <cstdio>

namespace CommandLineAnswers
{

std::optional<int> parse(QCommandLineParser& parser, const QStringList& arguments,
                         const QCommandLineOption& help, const QCommandLineOption& version,
                         const QString& program)
{
    if (!parser.parse(arguments))
        return wrong(parser.errorText(), program);
    if (!parser.positionalArguments().isEmpty())
        return wrong(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()),
            program);
    // Reached only with a well-formed line, so "--help extra" is told as wrong; with both options
    // set the help wins.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

int wrong(const QString& error, const QString& program)
{
    std::fprintf(stderr, "%s\nTry '%s --help'.\n", qPrintable(error), qPrintable(program));
    return 2;
}

} // namespace CommandLineAnswers
