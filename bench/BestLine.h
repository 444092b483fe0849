#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// A report timed against the best statement written for its rows: the program writing its file, the
// program's own statements read bare, and the best statements read bare, timed in turns, each the median
// of `runs`; the three results (the program's statements, the reference statements and the best ones)
// checksummed whole.
// The reference is the statement the report ran before it was rewritten, kept here to show that the
// rewrite yields the same rows in the same order; a report that kept its statement names its own.
// A text report also reads the shop's name and address for its page header, once: that statement is
// one of the report's own and one that any statement written for the same report needs, so it is read
// with the program's, the reference and the best statements alike.
namespace BestLine
{

struct Statement {
    QString sql;
    QVariantList values;
    // The memory the report reads the statement with; the best statements for its rows get the same.
    Connection::StreamMemory memory = Connection::StreamMemory::Session;
};

struct Report {
    QString name;
    int runs = 3;
    QList<Statement> program;   // what the report runs, in its order
    QList<Statement> reference; // empty: the same as the program's
    QList<Statement> best;
    std::function<void()> write; // writes the report's file (and removes it, as the preview does)
    bool pageHeader = true;      // a text report, with a page header
    double allowedRatio = 1.5;   // to the best statements
    // Set for a heavy report when the benchmark runs with --growth (see ReportBenchShop.h): the same report
    // written on the shop half the size, timed in the same turns for the report's growth line.
    std::function<void()> writeOnBase = nullptr;
    // With writeOnBase, the best statements for the shop half the size, read on it (`base`) in the same
    // turns for a growth line of their own: how much of the report's growth is the work's.
    Connection* base = nullptr;
    QList<Statement> bestOnBase = {};
};

// Prints the plans of the program's and the best statements.
void printPlans(Connection& connection, const Report& report);
// Times the report and prints its line (BenchTiming::printBestLine) with the number of rows read; a report
// of a million rows and more gets a second line holding it to 1.15x its own statements read bare
// (BenchTiming::printLine).
// With `writeOnBase`, a growth line follows (BenchTiming::printGrowthLine): the report's file written on
// both shops in the same rounds, the one half the size right after the other, and before the bare reads;
// with `bestOnBase` too, one for the best statements, read on the shop half the size after it.
void time(Connection& connection, const Report& report);
// A growth line for work timed on its own: the work on the double shop and on the shop half its size, in
// turns, `rounds` rounds.
void timeGrowth(const QString& name, const std::function<void()>& onDouble,
                const std::function<void()>& onBase, int rounds);

} // namespace BestLine
