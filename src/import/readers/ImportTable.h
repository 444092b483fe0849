#pragma once

#include "SpreadsheetDate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A table brought by a shop that moves in: the headings of its first row and the rows under them, each
// cell as the file holds it. The readers (CSV, .xlsx, .ods) give it; the import's checks read it.
struct ImportCell {
    enum class Kind { Empty, Text, Number, Date, Boolean };
    Kind kind = Kind::Empty;
    // Text: the characters as stored. Number: the value as the file writes it ("12.5", "1E-3"), never
    // formatted for display. Date: the date in ISO form. Boolean: "TRUE" or "FALSE".
    QString text;
    // Date: the date. Number: the day the number counts in the file's date system, where it counts one (a
    // date column's number whose date format the file lost).
    QDate date;

    static ImportCell number(const QString& value, bool date1904 = false)
    {
        return {Kind::Number, value, SpreadsheetDate::fromSerial(value.toDouble(), date1904)};
    }
};

struct ImportRow {
    int sourceRow = 0; // the row's number as the clerk sees it in the file (spreadsheet row, CSV record + 1)
    QList<ImportCell> cells;
};

struct ImportTable {
    QStringList headings;
    QList<ImportRow> rows; // without the heading row; blank rows are left out
};

// A file the readers refuse: the message says why, in words the clerk can act on.
class ImportFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The clerk's Cancel while a file is read.
class ImportCancelled : public std::runtime_error
{
public:
    ImportCancelled() : std::runtime_error("cancelled") {}
};

enum class ImportFormat { Csv, Xlsx, Ods };
enum class CsvEncoding { Utf8, Windows1252 };

struct CsvOptions {
    QChar separator = QLatin1Char(',');
    CsvEncoding encoding = CsvEncoding::Utf8;
};

struct ImportReadOptions {
    ImportFormat format = ImportFormat::Csv;
    CsvOptions csv; // CSV only
    int sheet = 0;  // .xlsx and .ods: the index into sheetNames()
};

// Told the bytes read so far and the file's size; false asks the reader to stop (ImportCancelled).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

namespace ImportSource
{
// The format by the file's bytes (a zip holding an .xlsx or .ods part list), else CSV.
ImportFormat formatOf(const QString& path);
// The separator and encoding a CSV file's first bytes suggest.
CsvOptions guessCsv(const QString& path);
// The sheets of an .xlsx or .ods file, in the file's order.
QStringList sheetNames(const QString& path, ImportFormat format);
// The whole table; throws ImportFileError or ImportCancelled.
ImportTable read(const QString& path, const ImportReadOptions& options, const ImportProgress& progress = {});
} // namespace ImportSource
