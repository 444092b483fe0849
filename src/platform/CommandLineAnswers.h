#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The answers each program of the package gives its command line before it does anything else: a wrong
// line (an unknown option, an option without its value, an argument where none is taken) told on the error
// output with the way to the help, ending with 2; the help and the version printed, ending with 0.
namespace CommandLineAnswers
{

// Parses the arguments with the parser, which holds the program's own options and the help and version
// options given. The exit code where the program is to end at once; nothing where it goes on.
std::optional<int> parse(QCommandLineParser& parser, const QStringList& arguments,
                         const QCommandLineOption& help, const QCommandLineOption& version,
                         const QString& program);
// A wrong command line told as parse() tells one; returns its exit code, 2.
int wrong(const QString& error, const QString& program);

} // namespace CommandLineAnswers
