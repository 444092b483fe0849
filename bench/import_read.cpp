// Times the import's readers on the list of a large shop: 100,000 discs of 12 columns as .xlsx (written
// by libxlsxwriter, texts shared as spreadsheets write them), .ods and CSV. Each file is read in a process
// of its own, which reports the rows, the time of the read and its peak memory. The time is set beside
// the least any reader does with the same file (its parts unpacked and split into XML tokens, or the CSV
// text decoded and split, the texts kept), held to twice that; the memory to what the whole import of the
// discs may take.
// Run by hand: bench_import_read [--rows N] [--folder DIR (writes the files there and keeps them)]
//                                [--file PATH (reads that file alone and says what it gave)]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "BenchUsage.h"
#include "FreedMemory.h"
#include "ImportTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>

namespace
{

constexpr double MemoryLimitMb = 300;

const QStringList Languages{"HINDI", "ENGLISH", "TAMIL", "TELUGU", "MALAYALAM"};
const QStringList Categories{"ACTION",   "DRAMA",  "COMEDY", "ROMANCE",
                             "THRILLER", "HORROR", "KIDS",   "DEVOTIONAL"};
const QStringList Headings{"Code",     "Title", "Type",  "Language", "Category", "Actors",
                           "Location", "Price", "Added", "Copies",   "Rating",   "Notes"};

// One disc's values; the numbers and the date apart so each file can store them as its kind.
struct Disc {
    QStringList texts; // Code .. Location
    double price;
    QDate added;
    int copies;
    double rating;
    QString notes;
};

Disc disc(int i)
{
    return {{QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Title of disc %1").arg(i),
             i % 3 ? QStringLiteral("DVD") : QStringLiteral("VCD"), Languages.at(i % Languages.size()),
             Categories.at(i % Categories.size()),
             QStringLiteral("Actor %1, Actress %2").arg(i % 700).arg(i % 900),
             QStringLiteral("R%1-S%2").arg(i % 40).arg(i % 12)},
            20 + (i % 400) * 0.25,
            QDate(2010, 1, 1).addDays(i % 5000),
            1 + i % 3,
            (i % 50) / 10.0,
            i % 4 ? QString() : QStringLiteral("Box \"%1\"; shelf %2").arg(i % 13).arg(i % 7)};
}

void writeXlsx(const QString& path, int rows)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Discs");
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "0.00");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    for (int c = 0; c < Headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), Headings.at(c).toUtf8().constData(), nullptr);
    for (int i = 1; i <= rows; ++i) {
        const Disc d = disc(i);
        for (int c = 0; c < d.texts.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(i), lxw_col_t(c), d.texts.at(c).toUtf8().constData(),
                                   nullptr);
        worksheet_write_number(sheet, lxw_row_t(i), 7, d.price, money);
        lxw_datetime added{d.added.year(), d.added.month(), d.added.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, lxw_row_t(i), 8, &added, date);
        worksheet_write_number(sheet, lxw_row_t(i), 9, d.copies, nullptr);
        worksheet_write_number(sheet, lxw_row_t(i), 10, d.rating, nullptr);
        if (!d.notes.isEmpty())
            worksheet_write_string(sheet, lxw_row_t(i), 11, d.notes.toUtf8().constData(), nullptr);
    }
    workbook_close(workbook);
}

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

void writeOds(const QString& path, int rows)
{
    const auto string = [](const QString& text) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + escaped(text) +
               "</text:p></table:table-cell>";
    };
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                         "<office:spreadsheet><table:table table:name=\"Discs\"><table:table-row>";
    for (const QString& heading : Headings)
        content += string(heading);
    content += "</table:table-row>";
    for (int i = 1; i <= rows; ++i) {
        const Disc d = disc(i);
        content += "<table:table-row>";
        for (const QString& text : d.texts)
            content += string(text);
        content += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                   QByteArray::number(d.price) + "\"><text:p>" + QByteArray::number(d.price, 'f', 2) +
                   "</text:p></table:table-cell>";
        content += "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
                   d.added.toString(Qt::ISODate).toLatin1() + "\"><text:p>" +
                   d.added.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "</text:p></table:table-cell>";
        for (const double n : {double(d.copies), d.rating})
            content += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                       QByteArray::number(n) + "\"><text:p>" + QByteArray::number(n) +
                       "</text:p></table:table-cell>";
        content += d.notes.isEmpty() ? QByteArray("<table:table-cell/>") : string(d.notes);
        content += "</table:table-row>";
    }
    content += "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(1'048'575 - rows) +
               "\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
               "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_file_add(archive, "mimetype",
                 zip_source_buffer(archive, mimetype.constData(), zip_uint64_t(mimetype.size()), 0), 0);
    zip_file_add(archive, "content.xml",
                 zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0), 0);
    zip_close(archive);
}

void writeCsv(const QString& path, int rows)
{
    const auto field = [](const QString& text) {
        return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                   ? QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                         QLatin1Char('"')
                   : text;
    };
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Headings.join(QLatin1Char(',')).toUtf8() + "\r\n");
    for (int i = 1; i <= rows; ++i) {
        const Disc d = disc(i);
        QStringList fields;
        for (const QString& text : d.texts)
            fields << field(text);
        fields << QString::number(d.price, 'f', 2) << d.added.toString(QStringLiteral("dd/MM/yyyy"))
               << QString::number(d.copies) << QString::number(d.rating) << field(d.notes);
        file.write(fields.join(QLatin1Char(',')).toUtf8() + "\r\n");
    }
}

// The child's work: the file read; prints "rows milliseconds peak-kB" or the refusal.
int measure(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    ImportReadOptions options;
    options.format = ImportSource::formatOf(path);
    try {
        if (options.format == ImportFormat::Csv)
            options.csv = ImportSource::guessCsv(path);
        const ImportTable table = ImportSource::read(path, options);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%lld %.1f %lld\n", qint64(table.rows.size()), ms, BenchProbe::peakMemoryKb());
    } catch (const ImportFileError& error) {
        std::printf("refused after %.1f ms: %s\n", double(timer.nsecsElapsed()) / 1e6, error.what());
        std::printf("-1 %.1f %lld\n", double(timer.nsecsElapsed()) / 1e6, BenchProbe::peakMemoryKb());
    }
    return 0;
}

// The least any reader does with the file, timed for comparison: the parts a reader needs unpacked by
// libzip and split into XML tokens by QXmlStreamReader, or the CSV file decoded and split into texts at
// every line break and comma; the texts kept, as a table keeps them. Prints the milliseconds.
int bare(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    qint64 tokens = 0;
    QList<QStringList> texts;
    if (ImportSource::formatOf(path) == ImportFormat::Csv) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString rest;
        while (!file.atEnd()) { // split into lines and fields where a comma stands, quotes or not
            const QString text = rest + utf8.decode(file.read(1024 * 1024));
            const qsizetype lastLine = text.lastIndexOf(QLatin1Char('\n'));
            for (const QStringView line : QStringView(text).left(lastLine + 1).split(u'\n'))
                texts.append(line.toString().split(QLatin1Char(',')));
            rest = text.mid(lastLine + 1);
        }
    } else {
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        for (const char* name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "content.xml"}) {
            zip_file_t* part = zip_fopen(archive, name, 0);
            if (!part)
                continue;
            QXmlStreamReader xml;
            QByteArray chunk(256 * 1024, Qt::Uninitialized);
            for (;;) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::Invalid &&
                    xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    const zip_int64_t read = zip_fread(part, chunk.data(), zip_uint64_t(chunk.size()));
                    if (read <= 0)
                        break;
                    xml.addData(chunk.left(read));
                    continue;
                }
                if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                    break;
                ++tokens;
                if (token == QXmlStreamReader::Characters) {
                    if (texts.isEmpty() || texts.last().size() == 1000)
                        texts.append(QStringList());
                    texts.last().append(xml.text().toString());
                }
            }
            zip_fclose(part);
        }
        zip_discard(archive);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%lld %.1f\n", tokens + texts.size(), ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::keepForReuse(); // as the program does
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // --measure FILE and --bare FILE: the process of one read, started by the benchmark itself.
    BenchUsage(QStringLiteral("[--rows N] [--folder DIR] [--file PATH]"),
               {QStringLiteral("--rows N  discs in each file written (100000)"),
                QStringLiteral("--folder DIR  the files written there and kept"),
                QStringLiteral("--file PATH  that file read alone, and what it gave told"),
                QStringLiteral("--help, -h  this text")})
        .answerHelp(arguments);
    const auto option = [&](const char* name) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    if (!option("--measure").isEmpty())
        return measure(option("--measure"));
    if (!option("--bare").isEmpty())
        return bare(option("--bare"));

    QStringList files;
    QTemporaryDir temporary;
    const QDir dir(option("--folder").isEmpty() ? temporary.path() : option("--folder"));
    if (!option("--file").isEmpty()) {
        files << option("--file");
    } else {
        const int rows = option("--rows").isEmpty() ? 100'000 : option("--rows").toInt();
        std::printf("writing %d discs of %lld columns as .xlsx, .ods and CSV\n", rows,
                    qint64(Headings.size()));
        files << dir.filePath(QStringLiteral("discs.xlsx")) << dir.filePath(QStringLiteral("discs.ods"))
              << dir.filePath(QStringLiteral("discs.csv"));
        writeXlsx(files.at(0), rows);
        writeOds(files.at(1), rows);
        writeCsv(files.at(2), rows);
    }
    BenchTiming::printHeader();
    // The figures the last line of a child's output gives, of the fastest of three runs (the one least
    // slowed by other work on the machine).
    const auto child = [](const char* mode, const QString& file) {
        QList<QByteArray> fastest;
        for (int run = 0; run < 3; ++run) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode), file});
            process.waitForFinished(-1);
            const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
            if (lines.size() > 1 && run == 0)
                std::printf("%s\n", lines.first().constData());
            const QList<QByteArray> figures = lines.last().split(' ');
            if (fastest.isEmpty() || figures.value(1).toDouble() < fastest.value(1).toDouble())
                fastest = figures;
        }
        return fastest;
    };
    for (const QString& file : files) {
        const QList<QByteArray> bareFigures = child("--bare", file);
        const QList<QByteArray> figures = child("--measure", file);
        const QString name = QStringLiteral("%1 (%2 KB): %3 rows")
                                 .arg(QFileInfo(file).fileName())
                                 .arg(QFileInfo(file).size() / 1024)
                                 .arg(figures.value(0).toLongLong());
        BenchTiming::printLine(QStringLiteral("read ") + name, figures.value(1).toDouble(),
                               bareFigures.value(1).toDouble());
        BenchTiming::printLimitLine(QStringLiteral("peak memory, ") + name,
                                    figures.value(2).toDouble() / 1024, MemoryLimitMb, "MB");
    }
    return 0;
}
