#pragma once

#include "ReportDates.h"
#include "ShopGenerator.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class Connection;
class ResidentFile;

// What every report benchmark opens with: the shop its arguments name (see ShopGenerator.h) as the
// program's connection, and a program folder of its own for the report files. An embedded shop's file is
// held in memory while the benchmark runs (ResidentFile), so every line reads it from the same cache.
//
// With --growth among the arguments the benchmark runs on the shop twice the size of the one they name
// (members, discs, loans and ledger rows doubled; the other options kept, the embedded one's file named by
// its sizes), and opens the one they name too (`base()`): a heavy report is then timed on both in turns,
// for its growth line (BestLine::Report::writeOnBase), so that a slower minute of the machine falls on
// both figures of the growth alike.
class ReportBenchShop
{
public:
    // Whether the embedded shop's file is held in memory: not where the benchmark measures the memory
    // the program takes, which the held file would be counted in.
    enum class Residence { Held, NotHeld };

    // The arguments the shop generator does not know are left in `rest`; --help prints the benchmark's
    // usage, --growth among its options, and ends the program (ShopGenerator::parseArguments). Throws
    // DbError.
    ReportBenchShop(const QStringList& arguments, const ShopGenerator::Usage& usage,
                    QStringList* rest = nullptr, Residence residence = Residence::Held);
    ~ReportBenchShop();

    Connection& db() const;
    // The shop half the size of db()'s, with --growth; null otherwise.
    Connection* base() const { return m_base.get(); }
    // With --growth, a function that calls `write` with the report `make` builds on the shop half the size
    // (built once, and kept by the function): a heavy report's BestLine::Report::writeOnBase. Without it,
    // an empty function.
    template <class Make, class Write> std::function<void()> onBase(const Make& make, Write write) const
    {
        if (!m_base)
            return {};
        auto report = std::make_shared<const decltype(make(*m_base))>(make(*m_base));
        return [report, write] { write(*report); };
    }
    // A file of that name in the program folder.
    QString file(const QString& name) const { return m_folder.filePath(name); }

private:
    void holdInMemory(const Connection& shop, Residence residence);

    // Read first, before anything is made.
    QStringList m_rest;
    const ShopGenerator::Options m_options;
    QTemporaryDir m_folder;
    std::unique_ptr<Connection> m_base;
    std::vector<std::unique_ptr<ResidentFile>> m_residentShops;
};

// The two dates of a report window's range boxes, as a clerk types them.
ReportDates reportDates(const QDate& from, const QDate& to);
