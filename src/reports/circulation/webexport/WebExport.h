#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

#include <functional>

class Connection;

// The web export WEBEXPORT.csv: one line per disc bought in the date range and not suspended ("T"), whose
// language, movie type and category exist, in category, language, movie type and code order. Each line is
// seven values joined by "," without quotes: code, title, language, actors, movie type, category and the
// member holding the disc (empty while in the shop); a null is empty; in positions 2 to 6 every comma
// becomes one blank. A disc stays one line: a stored CR LF, CR, LF or TAB is one blank in every position
// (as in every report file). CR LF ends every line.
class WebExport
{
public:
    static inline const QString FileName = QStringLiteral("WEBEXPORT.csv");

    // Told of every line as it is written: the disc's code and the line's number from 1.
    using Progress = std::function<void(const QString& mediaCode, qint64 line)>;

    WebExport(Connection& connection, ReportDates dates);

    QString statement() const;
    QVariantList params() const;
    // Replaces the file with a complete new one (the earlier file stays as it was on any failure). No disc:
    // false, and the earlier file is removed.
    bool write(const QString& path, const Progress& progress = {}) const;

private:
    Connection& m_connection;
    ReportDates m_dates;
};
