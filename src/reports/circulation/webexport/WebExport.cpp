#include "WebExport.h"

#include "Connection.h"
#include "printing/ReportError.h"
#include "printing/ReportFile.h"
#include "printing/ReportText.h"

#include <QFile>

namespace
{
enum Column { MediaCode, MediaName, LangDesc, Actors, TypeDesc, CatDesc, Taken, ColumnCount };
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

QString WebExport::flattened(const QString& value)
{
    QString flat = ReportText::oneLine(value);
    flat.replace(u',', u' ');
    return flat;
}

bool WebExport::write(const QString& path, const Progress& progress) const
{
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next()) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw ReportError::fileAccess();
        return false;
    }
    ReportFile file(path);
    qint64 line = 0;
    do {
        QStringList values;
        for (int column = MediaCode; column < ColumnCount; ++column) {
            const QString value = rows.text(column);
            values << (column == MediaCode || column == Taken ? value : flattened(value));
        }
        file.writeLine(values.join(u','));
        ++line;
        if (progress)
            progress(values.constFirst(), line);
    } while (rows.next());
    file.commit();
    return true;
}
