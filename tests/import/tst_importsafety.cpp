// Files the import's readers were not made for, each refused in words by a bound rather than after the
// harm (a zip bomb is refused without being unpacked, a sheet's absurd extent without being allocated),
// and the absurd but lawful files they read without holding more than the cells they give.
#include "ImportCells.h"
#include "ImportTable.h"
#include "TestArchives.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using ImportCells::Row;
using TestArchives::Part;

namespace
{

// KZ_TEST_DATA_DIR has to be a string literal given by the build, because the path is joined to it
// by the compiler, as neighbouring literals, before QStringLiteral sees it.
QString fixture(const char* name)
{
    return QStringLiteral(KZ_TEST_DATA_DIR "/fixtures/") + QLatin1String(name);
}

// A short write counts as a failure too. The throw is a std::runtime_error, so a file that could
// not be prepared stops the test and is not mistaken for the refusal the case waits for.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("write");
}

// The first half of a fixture, as a copy cut short leaves it.
void writeHalf(const QString& path, const char* fixtureName)
{
    // A zip archive keeps its index at the end, so the first half still begins as an archive does
    // but has lost the index. That is how a broken download looks, and the readers have to tell it
    // from a file that was no archive at all.
    QFile source(fixture(fixtureName));
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("read");
    writeFile(path, source.read(source.size() / 2));
}

// The checksum a zip entry carries, with zlib's starting value 0. The length is cast to uInt, so
// this is for small parts built in memory.
quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// The root element is left open on purpose: the bomb cases let their filler follow it, and the
// checksum case closes it with "</workbook>" to get a complete part.
const QByteArray WorkbookStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                                 "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// An inline string carries its text within the cell, so a sheet made of these needs no shared
// strings. The text goes in unescaped; a caller wanting "<" or "&" as characters has to escape
// them.
QByteArray inlineCell(const QByteArray& reference, const QByteArray& text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// With empty rows this is still a lawful sheet body, which the case of 100,000 entries uses so
// that nothing but the number of parts is out of the ordinary.
QByteArray sheetData(const QByteArray& rows)
{
    return "<sheetData>" + rows + "</sheetData>";
}

// An .ods cell has no reference of its own: its place follows from the cells and repeats before
// it. The attributes follow the value type directly, so they must begin with a blank. The text is
// put in as markup, which lets one case pass a <text:s> element as the cell's content.
QByteArray odsCell(const QByteArray& text, const QByteArray& attributes = {})
{
    return "<table:table-cell office:value-type=\"string\"" + attributes + "><text:p>" + text +
           "</text:p></table:table-cell>";
}

// Twelve headings over one row of values.
QByteArray odsHeadings()
{
    // Twelve columns make the size case work: 1,000,000 repeated rows of 12 values are 12,000,000
    // cells under headings, past the bound of 5,000,000. The headings also fill row 1, so
    // 1,048,575 blank rows after them end at row 1,048,576 and the next value falls on A1048577.
    QByteArray cells;
    for (int i = 0; i < 12; ++i)
        cells += odsCell("H" + QByteArray::number(i));
    return "<table:table-row>" + cells + "</table:table-row>";
}

// One case of refused(): how to make the file, how to read it and which words must come back. The
// sheet stands last with a default, so that a case may leave it out of its braces.
struct BadFile {
    const char* name;
    // Runs when the case runs, not when the list is built. It may write nothing, which is how the
    // cases of a missing file are made.
    std::function<void(const QString& path)> make;
    std::optional<ImportFormat> format; // none: the format formatOf() finds
    QString says;                       // the refusal, or the part of it that tells this case
    // Counted from 0, while the message counts from 1: the case with 2 here expects "The file has
    // no sheet 3."
    int sheet = 0;
};

// Called once to name the rows and again for each row that runs, so the order has to be the same
// on every call: a row knows its case by its index alone. Building the list writes no files; it
// holds closures, and the bombs are packed only when their own case calls make.
QList<BadFile> badFiles()
{
    // The format is named outright because the path ends in .xlsx, from which QImage could not
    // tell that a PNG is wanted.
    const auto picture = [](const QString& path) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
    };
    // The closure copies the byte arrays. It runs long after this call has returned, when the
    // temporaries passed in are gone, so capturing by reference would leave it reading freed
    // memory. The same holds for the two helpers below.
    const auto xlsx = [](const QByteArray& sheet, const QByteArray& shared = {},
                         const QByteArray& workbook = {}) {
        return [=](const QString& path) {
            TestArchives::writeZip(path, TestArchives::xlsx(sheet, shared, workbook));
        };
    };
    const auto ods = [](const QByteArray& tables) {
        return [=](const QString& path) { TestArchives::writeZip(path, TestArchives::ods(tables)); };
    };
    // The bytes are written as given, with no encoding step, so that a case can hold UTF-16 or the
    // signature of a binary format.
    const auto csv = [](const QByteArray& bytes) {
        return [=](const QString& path) { writeFile(path, bytes); };
    };
    // Small on purpose: c is ten times b, b ten times a, and a ten letters, so the text would grow
    // to 1,000 characters, well within a cell's 32,767. A bound on length would let it pass; the
    // refusal has to come from the declaration itself.
    const QByteArray dtd =
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&c;</t>"
        "</si></sst>";
    // A sound heading row, put before the faulty part in several cases so that the reader gets
    // past the headings and meets the fault the case is about.
    const QByteArray headingA1 = "<row r=\"1\">" + inlineCell("A1", "Code") + "</row>";
    const QByteArray ok = sheetData(headingA1);
    // Where the format is nullopt the file is read as what formatOf() makes of it; where one is
    // named, the reader is handed a file it may not expect and has to refuse in its own words. The
    // picture is therefore listed three times, with three messages.
    return {
        {"a renamed picture, as formatOf() finds it", picture, std::nullopt,
         "The file is neither a spreadsheet this program reads (.xlsx, .ods) nor a CSV text file."},
        {"a file that is not there", [](const QString&) {}, std::nullopt, "The file could not be opened: "},
        {"a file that is not there taken for .ods", [](const QString&) {}, ImportFormat::Ods,
         "The file could not be opened: "},
        {"a renamed picture taken for .xlsx", picture, ImportFormat::Xlsx,
         "The file is not an .xlsx workbook."},
        {"a renamed picture taken for .ods", picture, ImportFormat::Ods,
         "The file is not an .ods spreadsheet."},
        {"an .xlsx cut short, as formatOf() finds it",
         [](const QString& path) { writeHalf(path, "libreoffice.xlsx"); }, std::nullopt,
         "The file is damaged: it is cut short or its parts are not where its index says, so it cannot be "
         "read "
         "as a spreadsheet."},
        {"an archive of another kind (a text document)",
         [](const QString& path) {
             // A sound archive with its index in place, so the refusal cannot rest on damage: it
             // is the kind of document that does not fit.
             TestArchives::writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                           {"content.xml", "<office:document-content/>"}});
         },
         std::nullopt,
         "The file is a zip archive but no .xlsx or .ods spreadsheet this program can read, or it is cut "
         "short."},
        {"an .xlsx cut short", [](const QString& path) { writeHalf(path, "libreoffice.xlsx"); },
         ImportFormat::Xlsx,
         "The file is damaged: it is cut short or its parts are not where its index says, so it cannot be "
         "read "
         "as an .xlsx workbook."},
        {"an .ods cut short", [](const QString& path) { writeHalf(path, "libreoffice.ods"); },
         ImportFormat::Ods, "cannot be read as an .ods spreadsheet."},
        {"a workbook of 10 GB, as its header says",
         [](const QString& path) {
             // Here the header tells the truth. 10ULL << 30 is 10,737,418,240 bytes, and the
             // suffix is needed because the shift would overflow an int. The declared size alone
             // is past the bound of 1024 MB. The checksum may be 0, since the refusal names the
             // size and not a damaged part.
             const QByteArray bomb = TestArchives::deflatedBomb(WorkbookStart, 10 * 1024);
             TestArchives::writeOnePart(path, QStringLiteral("xl/workbook.xml"), bomb, 10ULL << 30, 0);
         },
         std::nullopt,
         "The file's part \"xl/workbook.xml\" unpacks to more than 1024 MB, far more than a spreadsheet's "
         "needs; "
         "the file is not read."},
        {"a workbook of 10 GB whose header says 1 KB",
         [](const QString& path) {
             // The same packed bytes, but the header admits to 1,024 bytes, so a bound on the
             // declared size finds nothing amiss. What gives the part away is the ratio: deflate
             // packs a long repetition far tighter than the 100 to 1 the reader accepts.
             const QByteArray bomb = TestArchives::deflatedBomb(WorkbookStart, 10 * 1024);
             TestArchives::writeOnePart(path, QStringLiteral("xl/workbook.xml"), bomb, 1024, 0);
         },
         std::nullopt,
         "The file's part \"xl/workbook.xml\" unpacks to more than 100 times its packed size, as no "
         "spreadsheet "
         "does; the file is not read."},
        {"an .ods content of 10 GB whose header says 1 KB",
         [](const QString& path) {
             // The false header again, on the part an .ods keeps its sheets in, so that the bound
             // on the ratio is shown to hold for both kinds of archive.
             const QByteArray bomb =
                 TestArchives::deflatedBomb("<?xml version=\"1.0\"?><office:document-content "
                                            "xmlns:office=\"urn:oasis:names:tc:opendocument:"
                                            "xmlns:office:1.0\">",
                                            10 * 1024);
             TestArchives::writeOnePart(path, QStringLiteral("content.xml"), bomb, 1024, 0);
         },
         std::nullopt, "The file's part \"content.xml\" unpacks to more than 100 times its packed size"},
        {"100,000 entries",
         [](const QString& path) {
             // The expected message counts 100005 parts: these 100,000 and the five that
             // TestArchives::xlsx() writes itself. If that helper comes to write more or fewer
             // parts, the number in the message has to change with it.
             QList<Part> parts = TestArchives::xlsx(sheetData({}));
             for (int i = 0; i < 100'000; ++i)
                 parts.append(Part{QStringLiteral("xl/media/p%1").arg(i), {}});
             TestArchives::writeZip(path, parts);
         },
         std::nullopt, "The file holds 100005 parts, far more than a spreadsheet has; it is not read."},
        {"a document type in the workbook",
         xlsx(ok, {},
              "<?xml version=\"1.0\"?><!DOCTYPE workbook SYSTEM \"http://example.org/w.dtd\"><workbook/>"),
         std::nullopt,
         "The file's part \"xl/workbook.xml\" declares a document type, which no spreadsheet does; the file "
         "is "
         "not read."},
        {"entities that multiply (a billion laughs)",
         xlsx(sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), dtd), std::nullopt,
         "The file's part \"xl/sharedStrings.xml\" declares a document type"},
        {"an external entity",
         xlsx(ok, {},
              "<?xml version=\"1.0\"?><!DOCTYPE workbook [<!ENTITY e SYSTEM "
              "\"file:///etc/passwd\">]><workbook>&e;"
              "</workbook>"),
         std::nullopt, "The file's part \"xl/workbook.xml\" declares a document type"},
        {"an entity never declared",
         xlsx(sheetData("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e;</t></is></c></row>")),
         std::nullopt, "The file is damaged: its part \"xl/worksheets/sheet1.xml\" is not well-formed XML"},
        {"elements nested 100,000 deep",
         xlsx(QByteArray("<x>").repeated(100'000) + QByteArray("</x>").repeated(100'000)), std::nullopt,
         "The file's part \"xl/worksheets/sheet1.xml\" nests its elements more than 256 deep, which no "
         "spreadsheet does; the file is not read."},
        {"no XML at all", xlsx(QByteArray(4096, '\x01')), std::nullopt, "is not well-formed XML"},
        {"a column past XFD", xlsx(sheetData("<row r=\"1\">" + inlineCell("XFE1", "x") + "</row>")),
         std::nullopt,
         "The file is damaged: its sheet places a cell at \"XFE1\", which is no cell of a sheet."},
        {"a row past 1,048,576",
         xlsx(sheetData(headingA1 + "<row r=\"1048577\">" + inlineCell("A1048577", "x") + "</row>")),
         std::nullopt, "its sheet places a cell at \"row 1048577\""},
        {"a cell reference that names no cell",
         xlsx(sheetData("<row r=\"1\">" + inlineCell("1A", "x") + "</row>")), std::nullopt,
         "its sheet places a cell at \"1A\""},
        {"a cell given twice",
         xlsx(sheetData("<row r=\"1\">" + inlineCell("B1", "x") + inlineCell("A1", "y") + "</row>")),
         std::nullopt, "The file is damaged: its cell A1 is given twice or out of its order."},
        {"a shared text the file does not hold",
         xlsx(sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>"),
              "<sst "
              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si></sst>"),
         std::nullopt, "The file is damaged: its cell A1 refers to a text the file does not hold."},
        {"a text longer than a cell holds",
         xlsx(sheetData(headingA1 + "<row r=\"2\">" + inlineCell("A2", QByteArray(40'000, 'x')) + "</row>")),
         std::nullopt,
         "Cell A2 holds more than 32767 characters, more than a spreadsheet cell holds; the file is not "
         "read."},
        {"a sheet the workbook does not have", xlsx(ok), std::nullopt, "The file has no sheet 3.", 2},
        {"an .xlsx without its workbook",
         [](const QString& path) {
             // A lawful archive with one part a workbook would have, but not the workbook. The
             // format is named so that the .xlsx reader itself has to report which part it misses.
             TestArchives::writeZip(path, {{"[Content_Types].xml", "<Types/>"}});
         },
         ImportFormat::Xlsx, "The file is not an .xlsx workbook: it holds no part \"xl/workbook.xml\"."},
        {"a part whose checksum is wrong",
         [](const QString& path) {
             // The part is well-formed and its size is right; flipping the lowest bit of the
             // checksum is the one fault, so the refusal can come from nothing else.
             const QByteArray workbook = WorkbookStart + "</workbook>";
             TestArchives::writeOnePart(path, QStringLiteral("xl/workbook.xml"),
                                        TestArchives::deflated(workbook), quint64(workbook.size()),
                                        crcOf(workbook) ^ 1);
         },
         std::nullopt, "The file is damaged: its part \"xl/workbook.xml\" cannot be unpacked."},
        {"an .ods row past 1,048,576",
         ods("<table:table table:name=\"S\">" + odsHeadings() +
             "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell/></table:table-row>"
             "<table:table-row>" +
             odsCell("x") + "</table:table-row></table:table>"),
         std::nullopt,
         "The file is damaged: its sheet places a cell at \"A1048577\", which is no cell of a sheet."},
        {"an .ods row of values repeated a million times",
         ods("<table:table table:name=\"S\">" + odsHeadings() +
             "<table:table-row table:number-rows-repeated=\"1000000\">" +
             odsCell("x", " table:number-columns-repeated=\"12\"") + "</table:table-row></table:table>"),
         std::nullopt,
         "The file is too large to import: its rows hold more than 5000000 cells under their headings."},
        {"an .ods blank repeated two billion times in a cell",
         ods("<table:table table:name=\"S\"><table:table-row>" + odsCell("<text:s text:c=\"2000000000\"/>") +
             "</table:table-row></table:table>"),
         std::nullopt, "Cell A1 holds more than 32767 characters"},
        {"an .ods protected by a password",
         [](const QString& path) {
             // Nothing is really encrypted here. The <manifest:encryption-data/> inside the
             // manifest's entry for content.xml is what marks the file as protected, and that mark
             // has to be enough for the refusal.
             QList<Part> parts = TestArchives::ods({});
             parts.append(Part{
                 "META-INF/manifest.xml",
                 "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                 "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
                 "</manifest:file-entry></manifest:manifest>"});
             TestArchives::writeZip(path, parts);
         },
         std::nullopt, "The file is protected by a password; save it without one and import that."},
        {"a CSV file in UTF-16", csv("\xFF\xFE" + QByteArray("C\0o\0d\0e\0", 8)), std::nullopt,
         "The file is written in UTF-16; save it as CSV in UTF-8 and import that."},
        {"an Excel 97-2003 workbook",
         csv(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(512, '\0')), std::nullopt,
         "The file is an Excel 97-2003 workbook (.xls) or a workbook protected by a password; save it as "
         ".xlsx, "
         ".ods or CSV and import that."},
        {"a CSV file cut short inside quotes", csv("Code,Title\nD1,\"never closed\nD2,x\n"), std::nullopt,
         "The file ends inside a quoted value that begins in row 2; it may be cut short."},
        {"a CSV value longer than a cell holds", csv("Code,Title\nD1," + QByteArray(40'000, 'x') + "\n"),
         std::nullopt, "Cell B2 holds more than 32767 characters"},
        {"a CSV file of 257 MB",
         [](const QString& path) {
             // One megabyte past the bound of 256. Resizing sets the length without the test
             // building or writing the bytes itself, and the size by itself has to bring the
             // refusal.
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly) || !file.resize(257LL * 1024 * 1024))
                 throw std::runtime_error("resize");
         },
         ImportFormat::Csv, "The file is larger than 256 MB, far larger than a shop's list; it is not read."},
    };
}

// The one way the tests here read a table. An empty progress function is passed on as it is, for
// the tests that do not follow the reading.
ImportTable read(const QString& path, ImportFormat format, int sheet = 0, const ImportProgress& progress = {})
{
    ImportReadOptions options;
    options.format = format;
    options.sheet = sheet;
    // For CSV the options are guessed from the file first. That step opens the file as well, so a
    // refusal may come from guessCsv() before the reading proper begins.
    if (format == ImportFormat::Csv)
        options.csv = ImportSource::guessCsv(path);
    return ImportSource::read(path, options, progress);
}

} // namespace

// The tests go through ImportSource as a whole, with real files on disk. What they write goes into
// a temporary directory that is removed when the test function returns.
class tst_importsafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each file refused with its reason in words, nothing read; the window shows the message as it stands.
    void refused_data()
    {
        // The row carries the index into badFiles() instead of the case itself, which holds a
        // std::function and would be no use as a column of test data.
        QTest::addColumn<int>("index");
        const QList<BadFile> files = badFiles();
        for (int i = 0; i < files.size(); ++i)
            QTest::newRow(files.at(i).name) << i;
    }
    void refused()
    {
        QFETCH(int, index);
        const BadFile file = badFiles().at(index);
        QTemporaryDir dir;
        // The name ends in .xlsx whatever the file holds, CSV and .ods included, so the cases
        // without a format pass only if formatOf() goes by the content.
        const QString path = dir.filePath(QStringLiteral("shop.xlsx"));
        file.make(path);
        // The argument of value_or() is evaluated even when the case names a format, and this
        // stands before the try block. So formatOf() has to return something for each of these
        // files, the missing one included; the refusal is expected from the calls below.
        const ImportFormat format = file.format.value_or(ImportSource::formatOf(path));
        try {
            // A CSV file has no sheets to list. For the others the names are asked for first, and
            // either call may be the one that refuses: a fault in the archive can show here, one
            // in a cell when the sheet is read.
            if (format != ImportFormat::Csv)
                ImportSource::sheetNames(path, format);
            read(path, format, file.sheet);
            QFAIL("the file was read");
        } catch (const ImportFileError& error) {
            // Matching a part is enough, because some messages end in words that differ from case
            // to case, such as what follows "The file could not be opened: ".
            const QString message = QString::fromUtf8(error.what());
            if (!message.contains(file.says))
                QFAIL(qPrintable(QStringLiteral("refused with \"%1\"").arg(message)));
        }
    }

    // A sheet whose headings reach column XFD and whose one value stands at XFD1048576, with nothing
    // between: one row of 16,384 cells, its number the last row's.
    void farthestCellRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.xlsx"));
        TestArchives::writeZip(
            path, TestArchives::xlsx(sheetData("<row r=\"1\">" + inlineCell("A1", "Code") +
                                               inlineCell("XFD1", "Far") + "</row><row r=\"1048576\">" +
                                               inlineCell("XFD1048576", "far") + "</row>")));
        const ImportTable table = read(path, ImportFormat::Xlsx);
        // The letters count in base 26: X is 24, F is 6 and D is 4, so XFD is 24 × 676 + 6 × 26 +
        // 4 = 16,384. The columns without a heading between A and XFD keep their places in the
        // list.
        QCOMPARE(table.headings.size(), 16'384);
        QCOMPARE(table.headings.last(), QStringLiteral("Far"));
        // The rows 2 to 1,048,575, which the file does not mention, must not appear as empty rows;
        // sourceRow is what still tells where the value stood.
        QCOMPARE(table.rows.size(), 1);
        QCOMPARE(table.rows.at(0).sourceRow, 1'048'576);
        QCOMPARE(table.rows.at(0).cells.size(), 16'384);
        QCOMPARE(table.rows.at(0).cells.last().text, QStringLiteral("far"));
    }

    // .ods rows and cells the file gives repeated: an empty row repeated to the sheet's end costs nothing;
    // a row of values repeated is that many rows; a value repeated past the last heading is passed over.
    void odsRepeats()
    {
        // The rows add up to a full sheet: 1 of headings, 3 of values and 1,048,572 blank ones are
        // 1,048,576, so the last repeat ends exactly on the last lawful row.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("repeats.ods"));
        TestArchives::writeZip(
            path, TestArchives::ods(
                      "<table:table table:name=\"S\"><table:table-row>" + odsCell("Code") + odsCell("Title") +
                      "</table:table-row><table:table-row table:number-rows-repeated=\"3\">" +
                      odsCell("x", " table:number-columns-repeated=\"16384\"") +
                      "</table:table-row><table:table-row table:number-rows-repeated=\"1048572\">"
                      "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
                      "</table:table>"));
        const ImportTable table = read(path, ImportFormat::Ods);
        QCOMPARE(table.headings, (QStringList{"Code", "Title"}));
        // The value is repeated over 16,384 columns, but two headings leave two cells a row. The
        // three repeats get the row numbers 2, 3 and 4, as if the file had written them out.
        const QList<Row> expected{{2, {"T:x", "T:x"}}, {3, {"T:x", "T:x"}}, {4, {"T:x", "T:x"}}};
        QCOMPARE(ImportCells::rows(table), expected);
    }

    // The progress is told the bytes read out of all, growing; "stop" ends the read of each kind of file.
    void progressAndCancel_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ImportFormat>("format");
        QTest::newRow("CSV") << fixture("libreoffice-utf8.csv") << ImportFormat::Csv;
        QTest::newRow("xlsx") << fixture("libreoffice.xlsx") << ImportFormat::Xlsx;
        QTest::newRow("ods") << fixture("libreoffice.ods") << ImportFormat::Ods;
    }
    void progressAndCancel()
    {
        QFETCH(QString, path);
        QFETCH(ImportFormat, format);
        // The pairs are collected during the read and checked afterwards, so that a failed check
        // returns from the test and not from the callback. Returning true tells the reader to go
        // on.
        QList<std::pair<qint64, qint64>> told;
        read(path, format, 0, [&](qint64 done, qint64 total) {
            told.append({done, total});
            return true;
        });
        QVERIFY(!told.isEmpty());
        // Equal steps are allowed, since a call may come without further bytes read. The test for
        // i == 0 comes first and keeps at(i - 1) from reaching before the list.
        for (qsizetype i = 0; i < told.size(); ++i) {
            QVERIFY(told.at(i).second > 0);
            QVERIFY(told.at(i).first <= told.at(i).second);
            QVERIFY(i == 0 || told.at(i).first >= told.at(i - 1).first);
        }
        // The last call must report the whole, or a progress bar would stop short of its end on a
        // file read to completion.
        QCOMPARE(told.last().first, told.last().second);

        // Refusing at the first call must end the read with ImportCancelled, a type apart from
        // ImportFileError, so a caller can tell a stop by the user from a bad file.
        QVERIFY_THROWS_EXCEPTION(ImportCancelled,
                                 read(path, format, 0, [](qint64, qint64) { return false; }));
    }
};

// No windows are needed: QImage fills and saves its picture without a GUI application. The moc
// file is included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(tst_importsafety)
#include "tst_importsafety.moc"
