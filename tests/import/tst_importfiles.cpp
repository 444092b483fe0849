// The import's readers on files written by programs of others (tests/import/fixtures, made by
// make-fixtures.py with LibreOffice Calc and openpyxl): each cell as the file holds it.
#include "ImportCells.h"
#include "ImportTable.h"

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
};

QTEST_GUILESS_MAIN(tst_importfiles)
#include "tst_importfiles.moc"
