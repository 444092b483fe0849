/*
 * Writes the discs bought in a date range to a comma-separated file, one disc a line. write
 * streams the rows of statement bound with params, builds each line in one reused LineBuilder,
 * tells the optional callback after each line and commits the file after the last row.
 */
#include "WebExport.h"

#include "Connection.h"
#include "printing/LineBuilder.h"
#include "printing/ReportError.h"
#include "printing/ReportFile.h"

#include <QFile>

namespace
{
// Follows the SELECT list. The loop in write runs from MediaName up to, but not including, Taken,
// so a column placed between them is exported with its commas blanked.
enum Column { MediaCode, MediaName, LangDesc, Actors, TypeDesc, CatDesc, Taken };
}

WebExport::WebExport(Connection& connection, ReportDates dates)
    : m_connection(connection), m_dates(std::move(dates))
{
}

QString WebExport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QStringList keys;
    for (const char* column : {"D.FCATDESC", "B.FLANGDESC", "C.FTYPEDESC", "A.FMEDIACODE"})
        keys << d.textKeyNullsFirst(QLatin1String(column));
    return QStringLiteral(
               "SELECT A.FMEDIACODE, A.FMEDIANAME, B.FLANGDESC, A.FACTOR, C.FTYPEDESC, D.FCATDESC, "
               "A.FTAKEN FROM MASMEDIA A JOIN MASLANG B ON B.FLANGCODE = A.FLANGCODE "
               "JOIN MOVIETYPE C ON C.FMOVIETYPE = A.FMOVIETYPE "
               "JOIN MASCAT D ON D.FCATCODE = A.FMEDIATYPE "
               "WHERE A.FDOP >= ? AND A.FDOP < ? AND (A.FSUSPEND IS NULL OR A.FSUSPEND <> 'T') "
               "ORDER BY ") +
           keys.join(QStringLiteral(", "));
}

QVariantList WebExport::params() const
{
    return m_dates.bounds();
}

bool WebExport::write(const QString& path, const Progress& progress) const
{
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next()) {
        // An earlier file left behind would pass for the result of this range, so failing to
        // remove it is raised as an error instead of returning false.
        if (QFile::exists(path) && !QFile::remove(path))
            throw ReportError::fileAccess();
        return false;
    }
    ReportFile file(path);
    LineBuilder line;
    qint64 lines = 0;
    do {
        // A comma is one byte in UTF-8 and never a part of another character's bytes.
        line.clear().append(rows.utf8(MediaCode));
        for (int column = MediaName; column < Taken; ++column)
            line.append(',').appendBlanking(rows.utf8(column), ',');
        line.append(',').append(rows.utf8(Taken));
        file.writeLine(line.utf8());
        ++lines;
        if (progress)
            progress(rows.text(MediaCode), lines);
    } while (rows.next());
    file.commit();
    return true;
}
