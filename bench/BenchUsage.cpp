/*
 * Prints a benchmark's help and ends the process when the arguments ask for it, and otherwise
 * returns without printing.
 */
#include "BenchUsage.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace
{

// An option and what it does, in two columns.
void printOptions(const QStringList& lines)
{
    for (const QString& text : lines) {
        // The first double space parts the name from its description, so a name may hold single
        // spaces, as in --runs N. Without one, gap is -1: left then returns the whole text and the
        // description stays empty.
        const qsizetype gap = text.indexOf(QLatin1String("  "));
        std::printf("  %-22s %s\n", qPrintable(text.left(gap)),
                    qPrintable(gap < 0 ? QString() : text.mid(gap).trimmed()));
    }
}

} // namespace

void BenchUsage::answerHelp(const QStringList& arguments, const QList<Section>& sections) const
{
    if (!arguments.contains(QLatin1String("--help")) && !arguments.contains(QLatin1String("-h")))
        return;
    std::printf("Usage: %s %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(synopsis));
    if (!options.isEmpty()) {
        std::printf("\nOptions:\n");
        printOptions(options);
    }
    if (!note.isEmpty())
        std::printf("\n%s\n", qPrintable(note));
    for (const Section& section : sections) {
        std::printf("\n%s:\n", qPrintable(section.heading));
        printOptions(section.options);
    }
    std::fflush(stdout);
    std::exit(0);
}
