#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a benchmark says of itself for --help (or -h): what follows its name, its own options, one line
// each ("--plans  the plans of ..."), and a note that may follow them.
struct BenchUsage {
    BenchUsage(QString synopsis = {}, QStringList options = {}, QString note = {})
        : synopsis(std::move(synopsis)), options(std::move(options)), note(std::move(note))
    {
    }

    // Options the benchmark shares with others, under a heading of their own.
    struct Section {
        QString heading;
        QStringList options;
    };

    // With --help or -h among the arguments: prints "Usage: <program> <synopsis>", the options, the note
    // and the sections, and ends the program with status 0, before it has made anything.
    void answerHelp(const QStringList& arguments, const QList<Section>& sections = {}) const;

    QString synopsis;
    QStringList options;
    QString note;
};
