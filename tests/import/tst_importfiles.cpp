// The import's readers on files written by programs of others (tests/import/fixtures, made by
// make-fixtures.py with LibreOffice Calc and openpyxl): each cell as the file holds it. Then the rules of
// each format on small files made here, where a case needs what those programs do not write.
#include "ImportCells.h"
#include "ImportTable.h"
#include "SpreadsheetText.h"
#include "TestArchives.h"
#include "XlsxStyles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ImportCells::Row;

namespace
{

QString fixture(const char* name)
{
    return QStringLiteral(KZ_TEST_DATA_DIR "/fixtures/") + QLatin1String(name);
}

const QString Rlm = QStringLiteral("\u200F");

const QStringList DiscHeadings{"Code",  "Title",         "Language", "Price",
                               "Added", "Added as text", "Notes",    "Check"};

// The discs of the spreadsheet LibreOffice wrote, as .xlsx and .ods store them.
QList<Row> spreadsheetDiscs()
{
    return {
        {2,
         {"T:D0001", "T:He said \"hi\"", "T:HINDI", "N:25.5", "D:2024-03-05", "T:05/03/2024",
          "T:Line one\nLine two", "N:51"}},
        {3,
         {"T:D0002", "T:Semi;colon, comma", "T:ENGLISH", "N:12", "D:1999-12-31", "T:31/12/1999", "T:=1+2",
          "T:#DIV/0!"}},
        {5,
         {"T:0012", "T:'Apostrophe", "T:TAMIL", "N:0.1", "D:2000-02-29", "T:29/02/2000",
          "T:Café Crème résumé", ""}},
        {6,
         {"T:D0006", "T:" + Rlm + "RTL title", "T:HINDI", "N:199.99", "", "", "T:  padded  ",
          "T:Tom & Jerry <3"}},
        {7, {"T:D0007", "T:Twin", "T:Twin", "N:1.5", "N:5", "", "T:Bold part here", "T:last"}},
    };
}

// The same discs as LibreOffice exports them to CSV: every value as shown, as text.
QList<Row> csvDiscs(const QString& rtlTitle)
{
    return {
        {2,
         {"T:D0001", "T:He said \"hi\"", "T:HINDI", "T:25.50", "T:05/03/2024", "T:05/03/2024",
          "T:Line one\nLine two", "T:51"}},
        {3,
         {"T:D0002", "T:Semi;colon, comma", "T:ENGLISH", "T:12.00", "T:31/12/1999", "T:31/12/1999", "T:=1+2",
          "T:#DIV/0!"}},
        {5,
         {"T:0012", "T:'Apostrophe", "T:TAMIL", "T:0.10", "T:29/02/2000", "T:29/02/2000",
          "T:Café Crème résumé", ""}},
        {6, {"T:D0006", "T:" + rtlTitle, "T:HINDI", "T:199.99", "", "", "T:  padded  ", "T:Tom & Jerry <3"}},
        {7, {"T:D0007", "T:Twin", "T:Twin", "T:1.50", "T:5", "", "T:Bold part here", "T:last"}},
    };
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

ImportTable readSheet(const QString& path, ImportFormat format, int sheet)
{
    ImportReadOptions options;
    options.format = format;
    options.sheet = sheet;
    return ImportSource::read(path, options);
}

} // namespace

class tst_importfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The spreadsheets LibreOffice wrote, both sheets, cell by cell: texts kept literally (quotes, a
    // semicolon, "=" and an apostrophe at the start, accents, a right-to-left mark, blanks, paragraphs as
    // lines, rich text joined), numbers as stored (money, a formula's value), dates stored as dates and as
    // text, an error's text, a merged cell's value in its first cell, the empty row left out.
    void libreOfficeSpreadsheets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ImportFormat>("format");
        QTest::newRow("xlsx") << fixture("libreoffice.xlsx") << ImportFormat::Xlsx;
        QTest::newRow("ods") << fixture("libreoffice.ods") << ImportFormat::Ods;
    }
    void libreOfficeSpreadsheets()
    {
        QFETCH(QString, path);
        QFETCH(ImportFormat, format);
        QCOMPARE(ImportSource::formatOf(path), format);
        QCOMPARE(ImportSource::sheetNames(path, format), (QStringList{"Discs", "Members"}));

        const ImportTable discs = readSheet(path, format, 0);
        QCOMPARE(discs.headings, DiscHeadings);
        QCOMPARE(ImportCells::rows(discs), spreadsheetDiscs());

        const ImportTable members = readSheet(path, format, 1);
        QCOMPARE(members.headings, (QStringList{"Code", "Name", "Deposit", "Joined", "Active", "Rate"}));
        const QList<Row> expected{
            {2, {"T:M001", "T:Ana María", "N:500", "D:2023-01-15", "B:TRUE", "N:0.15"}},
            {3, {"T:M002", "T:O'Brien", "N:0", "D:2022-12-31", "B:FALSE", ""}},
        };
        QCOMPARE(ImportCells::rows(members), expected);
    }

    // The CSV files LibreOffice wrote: UTF-8 with commas, Windows-1252 with semicolons (where the
    // right-to-left mark has no place and LibreOffice wrote "?"), and the UTF-8 file behind a byte order
    // mark. The separator and the encoding are guessed from the bytes; a quoted field keeps its line
    // break and the record keeps its one number.
    void libreOfficeCsv_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withBom");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<CsvEncoding>("encoding");
        QTest::addColumn<QString>("rtlTitle");
        QTest::newRow("UTF-8, commas") << fixture("libreoffice-utf8.csv") << false << QChar(',')
                                       << CsvEncoding::Utf8 << Rlm + "RTL title";
        QTest::newRow("UTF-8 with BOM") << fixture("libreoffice-utf8.csv") << true << QChar(',')
                                        << CsvEncoding::Utf8 << Rlm + "RTL title";
        QTest::newRow("Windows-1252, semicolons") << fixture("libreoffice-1252.csv") << false << QChar(';')
                                                  << CsvEncoding::Windows1252 << QStringLiteral("?RTL title");
    }
    void libreOfficeCsv()
    {
        QFETCH(QString, path);
        QFETCH(bool, withBom);
        QFETCH(QChar, separator);
        QFETCH(CsvEncoding, encoding);
        QFETCH(QString, rtlTitle);
        QTemporaryDir dir;
        if (withBom) {
            QFile source(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            path = dir.filePath(QStringLiteral("bom.csv"));
            QFile copy(path);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write("\xEF\xBB\xBF" + source.readAll());
        }
        QCOMPARE(ImportSource::formatOf(path), ImportFormat::Csv);
        const CsvOptions guessed = ImportSource::guessCsv(path);
        QCOMPARE(guessed.separator, separator);
        QCOMPARE(guessed.encoding, encoding);

        ImportReadOptions options;
        options.csv = guessed;
        const ImportTable table = ImportSource::read(path, options);
        QCOMPARE(table.headings, DiscHeadings);
        QCOMPARE(ImportCells::rows(table), csvDiscs(rtlTitle));
    }

    // The workbook openpyxl wrote: cells placed sparsely (rows 3 and 4 and column H never written; the
    // heading H1 empty), a date of its own format and of the built-in format 14 (its time left out), a
    // time and an elapsed time that stay numbers, booleans, an error value as its text, a number as
    // Python writes it, texts inline (openpyxl writes no shared texts), a text beginning with "=", and a
    // second sheet's name.
    void openpyxlWorkbook()
    {
        const QString path = fixture("openpyxl.xlsx");
        QCOMPARE(ImportSource::formatOf(path), ImportFormat::Xlsx);
        QCOMPARE(ImportSource::sheetNames(path, ImportFormat::Xlsx), (QStringList{"Discs", "Membres é"}));
        const ImportTable table = readSheet(path, ImportFormat::Xlsx, 0);
        QCOMPARE(table.headings,
                 (QStringList{"Code", "Title", "Price", "Added", "Flag", "Check", "Small", "", "Far"}));
        const QList<Row> expected{
            {2,
             {"T:D0101", "T:Plain \"quoted\" title", "N:9.99", "D:2024-02-29", "B:TRUE", "T:#N/A",
              "N:9.999999999999999e-21", "", "T:far value"}},
            {5, {"T:D0105", "T:=not a formula", "", "D:2024-03-05", "B:FALSE", "", "", "", ""}},
            {6, {"T:D0106", "", "N:0.5208333333333334", "", "", "", "N:1.5", "", ""}},
        };
        QCOMPARE(ImportCells::rows(table), expected);

        const ImportTable members = readSheet(path, ImportFormat::Xlsx, 1);
        QCOMPARE(members.headings, QStringList{"Code"});
        QCOMPARE(ImportCells::rows(members), (QList<Row>{{2, {"T:M101"}}}));
    }

    // A workbook of the 1904 date system gives the same day as one of the 1900 system.
    void openpyxl1904Dates()
    {
        const ImportTable table = readSheet(fixture("openpyxl-1904.xlsx"), ImportFormat::Xlsx, 0);
        QCOMPARE(ImportCells::rows(table), (QList<Row>{{2, {"D:2024-03-05"}}}));
    }

    // openpyxl stores a formula without its value: nothing to import, and the clerk is told what to do.
    void formulaWithoutValueRefused()
    {
        try {
            readSheet(fixture("openpyxl-formula.xlsx"), ImportFormat::Xlsx, 0);
            QFAIL("read");
        } catch (const ImportFileError& error) {
            QCOMPARE(
                QString::fromUtf8(error.what()),
                QStringLiteral("The file's cell B2 holds a formula whose value the file does not store; open "
                               "the file in a spreadsheet program, save it and import it again."));
        }
    }

    // CSV as files of every kind write it: each row's cells, row numbers counted in records (a quoted
    // line break stays in its field), blank records left out, values to the right of the last heading
    // passed over, short records filled with empty cells, everything else kept as it stands.
    void csvRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<CsvEncoding>("encoding");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<Row>>("rows");
        const QStringList codeTitle{"Code", "Title"};
        QTest::newRow("RFC 4180: CR LF, doubled quotes, a separator and a line break in quotes")
            << QByteArray("Code,Title\r\nD1,\"a \"\"b\"\", c\"\r\nD2,\"line1\r\nline2\"\r\nD3,x\r\n")
            << QChar(',') << CsvEncoding::Utf8 << codeTitle
            << QList<Row>{
                   {2, {"T:D1", "T:a \"b\", c"}}, {3, {"T:D2", "T:line1\nline2"}}, {4, {"T:D3", "T:x"}}};
        QTest::newRow("semicolons, LF")
            << QByteArray("Code;Title\nD1;x,y\n") << QChar(';') << CsvEncoding::Utf8 << codeTitle
            << QList<Row>{{2, {"T:D1", "T:x,y"}}};
        QTest::newRow("tabs") << QByteArray("Code\tTitle\nD1\tx;y\n") << QChar('\t') << CsvEncoding::Utf8
                              << codeTitle << QList<Row>{{2, {"T:D1", "T:x;y"}}};
        QTest::newRow("CR alone") << QByteArray("Code,Title\rD1,x\rD2,y") << QChar(',') << CsvEncoding::Utf8
                                  << codeTitle << QList<Row>{{2, {"T:D1", "T:x"}}, {3, {"T:D2", "T:y"}}};
        QTest::newRow("blank records counted and left out, no last line break")
            << QByteArray("\n\nCode,Title\n\nD1,x\n,\nD2,y") << QChar(',') << CsvEncoding::Utf8 << codeTitle
            << QList<Row>{{5, {"T:D1", "T:x"}}, {7, {"T:D2", "T:y"}}};
        QTest::newRow("short and long records, an empty heading")
            << QByteArray("Code,,Price\nD1\nD2,x,1,extra,\"more\"\n,,,only past the headings\n") << QChar(',')
            << CsvEncoding::Utf8 << QStringList{"Code", "", "Price"}
            << QList<Row>{{2, {"T:D1", "", ""}}, {3, {"T:D2", "T:x", "T:1"}}};
        QTest::newRow("texts kept literally")
            << QByteArray("Code,Title\n=SUM(A1),  spaced  \n'quote,a\"b\n\"x\"y,z\n\"\",\"\"\"\"\n")
            << QChar(',') << CsvEncoding::Utf8 << codeTitle
            << QList<Row>{{2, {"T:=SUM(A1)", "T:  spaced  "}},
                          {3, {"T:'quote", "T:a\"b"}},
                          {4, {"T:xy", "T:z"}},
                          {5, {"", "T:\""}}};
        QTest::newRow("control characters passed on, a lone CR in quotes kept")
            << QByteArray("Code,Title\nD1,a\x01"
                          "b\x1b"
                          "c\x7f\td\nD2,\"e\rf\"\n")
            << QChar(',') << CsvEncoding::Utf8 << codeTitle
            << QList<Row>{{2,
                           {"T:D1", QStringLiteral("T:a\x01"
                                                   "b\x1b"
                                                   "c\x7f\td")}},
                          {3, {"T:D2", "T:e\rf"}}};
        QTest::newRow("Windows-1252") << QByteArray("Code;Title\nD1;\x80 \x93q\x94 caf\xe9 \x81\n")
                                      << QChar(';') << CsvEncoding::Windows1252 << codeTitle
                                      << QList<Row>{{2, {"T:D1", QStringLiteral("T:€ “q” café \u0081")}}};
        QTest::newRow("UTF-8 read as chosen, a byte order mark passed over")
            << QByteArray("\xEF\xBB\xBF"
                          "Code,Title\nD1,caf\xC3\xA9\n")
            << QChar(',') << CsvEncoding::Utf8 << codeTitle << QList<Row>{{2, {"T:D1", "T:café"}}};
        QTest::newRow("a byte order mark passed over in Windows-1252 too")
            << QByteArray("\xEF\xBB\xBF"
                          "Code,Title\nD1,x\n")
            << QChar(',') << CsvEncoding::Windows1252 << codeTitle << QList<Row>{{2, {"T:D1", "T:x"}}};
    }
    void csvRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QChar, separator);
        QFETCH(CsvEncoding, encoding);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rules.csv"));
        writeFile(path, bytes);
        ImportReadOptions options;
        options.csv = {separator, encoding};
        const ImportTable table = ImportSource::read(path, options);
        QTEST(table.headings, "headings");
        QTEST(ImportCells::rows(table), "rows");
    }

    // The separator most steady over the first records outside quotes, and the encoding the whole file's
    // bytes allow.
    void csvGuess_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<CsvEncoding>("encoding");
        QTest::newRow("semicolons, amounts with commas")
            << QByteArray("Code;Title;Price\nD1;\"a, b\";12,50\nD2;c;1,5\n") << QChar(';')
            << CsvEncoding::Utf8;
        QTest::newRow("tabs") << QByteArray("Code\tTitle\nD1\tx, y\n") << QChar('\t') << CsvEncoding::Utf8;
        QTest::newRow("commas, semicolons only in quotes")
            << QByteArray("\"a;b\",c\n\"d;e\",f\n") << QChar(',') << CsvEncoding::Utf8;
        QTest::newRow("one column") << QByteArray("Code\nD1\n") << QChar(',') << CsvEncoding::Utf8;
        QTest::newRow("UTF-8") << QByteArray("Code,Title\nD1,caf\xC3\xA9\n") << QChar(',')
                               << CsvEncoding::Utf8;
        QTest::newRow("Windows-1252")
            << QByteArray("Code,Title\nD1,caf\xE9\n") << QChar(',') << CsvEncoding::Windows1252;
        QTest::newRow("Windows-1252 after 200 KB of ASCII")
            << QByteArray("Code,Title\n") + QByteArray("D1,x\n").repeated(40'000) + "D2,caf\xE9\n"
            << QChar(',') << CsvEncoding::Windows1252;
        QTest::newRow("UTF-8 with a character across 1 MB")
            << QByteArray("Code,Title\nD1,") + QByteArray(1024 * 1024 - 15, 'x') + "\xC3\xA9\n"
            << QChar(',') << CsvEncoding::Utf8;
        QTest::newRow("UTF-8 cut inside its last character")
            << QByteArray("Code,Title\nD1,caf\xC3") << QChar(',') << CsvEncoding::Windows1252;
    }
    void csvGuess()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guess.csv"));
        writeFile(path, bytes);
        const CsvOptions options = ImportSource::guessCsv(path);
        QTEST(options.separator, "separator");
        QTEST(options.encoding, "encoding");
    }

    // What the programs of the fixtures do not write in .xlsx: rich inline text with a phonetic guide left
    // out, a formula's text result, an ISO date cell, the escapes of characters XML cannot hold, cells and
    // rows without references (each after the one before), a workbook found through its relationships
    // under another name.
    void xlsxDetails()
    {
        const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        QList<TestArchives::Part> parts = TestArchives::xlsx(
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Code</t></is></c><c r=\"B1\" "
            "t=\"inlineStr\"><is><t>Note</t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>Ri</t></r><r><t xml:space=\"preserve\">ch "
            "</t></r>"
            "<rPh sb=\"0\" eb=\"1\"><t>guide</t></rPh></is></c><c r=\"B2\" "
            "t=\"str\"><f>A2</f><v>Rich</v></c></row>"
            "<row r=\"3\"><c r=\"A3\" t=\"d\"><v>2024-03-05T10:30:00</v></c><c r=\"B3\" "
            "t=\"s\"><v>0</v></c></row>"
            "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>2</v></c></row>"
            "<row r=\"6\"><c r=\"B6\" t=\"b\"><v>0</v></c></row></sheetData>",
            "<sst xmlns=\"" + main + "\"><si><t>a_x000D__x000A_b_x005F_x0041_ _x0001_</t></si></sst>");
        for (TestArchives::Part& part : parts) {
            if (part.name == "_rels/.rels")
                part.bytes.replace("xl/workbook.xml", "xl/book.xml");
            if (part.name == "xl/workbook.xml")
                part.name = "xl/book.xml";
            if (part.name == "xl/_rels/workbook.xml.rels")
                part.name = "xl/_rels/book.xml.rels";
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.xlsx"));
        TestArchives::writeZip(path, parts);
        QCOMPARE(ImportSource::sheetNames(path, ImportFormat::Xlsx), QStringList{"Sheet1"});
        const ImportTable table = readSheet(path, ImportFormat::Xlsx, 0);
        QCOMPARE(table.headings, (QStringList{"Code", "Note"}));
        const QList<Row> expected{
            {2, {"T:Rich ", "T:Rich"}},
            {3, {"D:2024-03-05", QStringLiteral("T:a\nb_x0041_ \x01")}},
            {4, {"T:x", "N:2"}},
            {6, {"", "B:FALSE"}},
        };
        QCOMPARE(ImportCells::rows(table), expected);
    }

    // What LibreOffice does not write in .ods: rows in groups and header rows, a comment in a cell left out,
    // a text value given as an attribute, a time as the text shown, blanks, tabs and line breaks written as
    // elements, an empty sheet before the one read.
    void odsDetails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.ods"));
        TestArchives::writeZip(
            path,
            TestArchives::ods(
                "<table:table table:name=\"Empty\"/><table:table "
                "table:name=\"Discs\"><table:table-header-rows>"
                "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Code</text:p>"
                "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Note</text:p>"
                "</table:table-cell></table:table-row></table:table-header-rows><table:table-row-group>"
                "<table:table-row><table:table-cell office:value-type=\"string\" office:string-value=\"D1\">"
                "<office:annotation><text:p>a comment</text:p></office:annotation><text:p>shown</text:p>"
                "</table:table-cell><table:table-cell office:value-type=\"time\" "
                "office:time-value=\"PT10H30M00S\">"
                "<text:p>10:30</text:p></table:table-cell></"
                "table:table-row><table:table-row><table:table-cell>"
                "<text:p>D2</text:p></table:table-cell><table:table-cell "
                "office:value-type=\"string\"><text:p>a<text:s/>"
                "<text:s text:c=\"2\"/>b<text:tab/>c<text:line-break/>d</text:p><text:p/><text:p>e</text:p>"
                "</table:table-cell></table:table-row></table:table-row-group></table:table>"));
        QCOMPARE(ImportSource::sheetNames(path, ImportFormat::Ods), (QStringList{"Empty", "Discs"}));
        QCOMPARE(readSheet(path, ImportFormat::Ods, 0).headings, QStringList{});
        const ImportTable table = readSheet(path, ImportFormat::Ods, 1);
        QCOMPARE(table.headings, (QStringList{"Code", "Note"}));
        const QList<Row> expected{{2, {"T:D1", "T:10:30"}}, {3, {"T:D2", "T:a   b\tc\nd\n\ne"}}};
        QCOMPARE(ImportCells::rows(table), expected);
    }

    // The number formats that show a date: the built-in ones of a date, custom ones with a day, month or
    // year; not those of a time alone, nor letters in quotes, escapes, colours or locales.
    void xlsxDateFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("14, m/d/yyyy") << 14 << QString() << true;
        QTest::newRow("22, m/d/yy h:mm") << 22 << QString() << true;
        QTest::newRow("20, h:mm") << 20 << QString() << false;
        QTest::newRow("46, [h]:mm:ss") << 46 << QString() << false;
        QTest::newRow("2, 0.00") << 2 << QString() << false;
        QTest::newRow("dd/mm/yyyy") << 164 << "dd/mm/yyyy" << true;
        QTest::newRow("DD/MM/YYYY") << 164 << "DD/MM/YYYY" << true;
        QTest::newRow("mmm-yy") << 164 << "mmm-yy" << true;
        QTest::newRow("mmmm alone") << 164 << "mmmm" << true;
        QTest::newRow("locale and text section") << 164 << "[$-409]d-mmm-yy;@" << true;
        QTest::newRow("yyyy-mm-dd hh:mm") << 164 << "yyyy-mm-dd hh:mm" << true;
        QTest::newRow("mm:ss") << 164 << "mm:ss" << false;
        QTest::newRow("[mm]:ss elapsed") << 164 << "[mm]:ss" << false;
        QTest::newRow("h:mm AM/PM") << 164 << "h:mm AM/PM" << false;
        QTest::newRow("General") << 164 << "General" << false;
        QTest::newRow("money with a locale") << 164 << "[$₹-4009]#,##0.00" << false;
        QTest::newRow("colour") << 164 << "[Red]0.00" << false;
        QTest::newRow("quoted letters") << 164 << "0.00\" days\"" << false;
        QTest::newRow("escaped letters") << 164 << "0\\d" << false;
        QTest::newRow("custom code overrides the built-in id") << 14 << "0.00" << false;
    }
    void xlsxDateFormats()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QTEST(XlsxStyles::isDateFormat(id, code), "date");
    }
};

QTEST_GUILESS_MAIN(tst_importfiles)
#include "tst_importfiles.moc"
