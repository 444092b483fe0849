#pragma once

#include "ReportDates.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class Connection;
class ResidentFile;

// What every report benchmark opens with: the shop its arguments name (see ShopGenerator.h) as the
// program's connection, and a program folder of its own for the report files. An embedded shop's file is
// held in memory while the benchmark runs (ResidentFile), so every line reads it from the same cache.
class ReportBenchShop
{
public:
    // The arguments the shop generator does not know are left in `rest`. Throws DbError.
    explicit ReportBenchShop(const QStringList& arguments, QStringList* rest = nullptr);
    ~ReportBenchShop();

    Connection& db() const;
    // A file of that name in the program folder.
    QString file(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ResidentFile> m_residentShop;
};

// The two dates of a report window's range boxes, as a clerk types them.
ReportDates reportDates(const QDate& from, const QDate& to);
