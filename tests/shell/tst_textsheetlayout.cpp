#include "printing/PrinterPaper.h"
#include "printing/TextSheetLayout.h"

#include <QPageSize>
#include <QTest>

#include <cmath>

using namespace TextSheetLayout;

namespace
{

const QSizeF A4(210 / 25.4 * 72, 297 / 25.4 * 72); // 595.28 x 841.89 points
const QSizeF Letter(612, 792);

// A report as the report writer ends its pages: `pages` pages of `lines` lines of `width` columns, a
// form feed at the end of each page's last line (the line's CR LF then begins the next page), a listing's
// last line ending in a form feed as well.
QByteArray report(int width, int pages, int lines, bool listing = false)
{
    QByteArray text;
    for (int page = 1; page <= pages; ++page) {
        for (int line = 1; line <= lines; ++line) {
            text += QByteArray(width - 1, 'x') + '|';
            if (line == lines && (page < pages || listing))
                text += '\f';
            text += "\r\n";
        }
    }
    return text;
}

// The grid the text filter makes of the options: characters on a line and lines on a sheet, computed as
// the filter computes them (single precision, cut to whole numbers) on paper of the given size.
int filterGrid(double paperPoints, double marginA, double marginB, const QString& perInch)
{
    const float room = float(paperPoints - marginB) - float(marginA);
    return int(room / 72.0 * double(perInch.toFloat()));
}

QString option(const QStringList& options, const QString& name)
{
    for (const QString& o : options) {
        if (o.startsWith(name + u'='))
            return o.mid(name.size() + 1);
    }
    return QString();
}

} // namespace

class tst_textsheetlayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void measuresAsTheFilterCounts_data();
    void measuresAsTheFilterCounts();
    void countsTheSheetsTheFilterWrites_data();
    void countsTheSheetsTheFilterWrites();
    void pitchForWidthsLengthsAndPapers_data();
    void pitchForWidthsLengthsAndPapers();
    void aReceiptKeepsTheDesignedPitch();
    void theEmptySheetAfterAListingIsLeftOut();
    void defaultPageSizeOfTheOptionListing_data();
    void defaultPageSizeOfTheOptionListing();
    void sizesOfPageSizeNames_data();
    void sizesOfPageSizeNames();
};

void tst_textsheetlayout::measuresAsTheFilterCounts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("lines");
    QTest::newRow("nothing") << QByteArray() << 0 << 0;
    QTest::newRow("one line without its end") << QByteArray("abc") << 3 << 1;
    QTest::newRow("trailing blanks take no room") << QByteArray("abc   \r\n") << 3 << 1;
    QTest::newRow("two lines") << QByteArray("ab\r\ncd\r\n") << 2 << 2;
    QTest::newRow("letters outside ASCII are one column each")
        << QByteArray("Zo\xc3\xab Caf\xc3\xa9\r\n") << 8 << 1;
    QTest::newRow("a tab goes to the next multiple of 8") << QByteArray("a\tb") << 9 << 1;
    QTest::newRow("a carriage return goes back to the start") << QByteArray("ab\rXYZ\r\n") << 3 << 1;
    // The line end after a form feed is the next page's first (empty) line.
    QTest::newRow("a page after a form feed") << QByteArray("x\f\r\ny\r\n") << 1 << 2;
    // An empty line before a form feed needs its room, or the sheet would end there and the form feed
    // give an empty sheet.
    QTest::newRow("an empty line before a form feed") << QByteArray("a\r\nb\r\n\f\r\n") << 1 << 3;
    QTest::newRow("the longest page counts") << QByteArray("a\r\nb\r\nc\f\r\nd\f\r\n") << 1 << 3;
    QTest::newRow("a report of 4 pages of 60 lines") << report(114, 4, 60) << 114 << 61;
}

void tst_textsheetlayout::measuresAsTheFilterCounts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, widest);
    QFETCH(int, lines);
    const TextExtent extent = measure(text);
    QCOMPARE(extent.widestLine, widest);
    QCOMPARE(extent.linesPerSheet, lines);
}

void tst_textsheetlayout::countsTheSheetsTheFilterWrites_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("linesPerSheet");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("lastPrinted");
    QTest::newRow("nothing") << QByteArray() << 60 << 0 << 0;
    QTest::newRow("a form feed alone") << QByteArray("\f") << 60 << 1 << 0;
    QTest::newRow("two pages") << QByteArray("a\fb\r\n") << 60 << 2 << 2;
    QTest::newRow("the line end after the last form feed") << QByteArray("a\fb\f\r\n") << 60 << 3 << 2;
    QTest::newRow("a full sheet starts the next") << QByteArray("l\r\nl\r\nl\r\nl\r\nl\r\n") << 2 << 3 << 3;
    QTest::newRow("the last line end may fill the sheet") << QByteArray("l\r\nl\r\n") << 2 << 1 << 1;
    QTest::newRow("4 pages of 60 lines on sheets of 61") << report(114, 4, 60, true) << 61 << 5 << 4;
    QTest::newRow("4 pages of 60 lines on sheets of 60") << report(114, 4, 60, true) << 60 << 8 << 7;
}

void tst_textsheetlayout::countsTheSheetsTheFilterWrites()
{
    QFETCH(QByteArray, text);
    QFETCH(int, linesPerSheet);
    QFETCH(int, sheets);
    QFETCH(int, lastPrinted);
    const SheetCount count = countSheets(text, linesPerSheet);
    QCOMPARE(count.sheets, sheets);
    QCOMPARE(count.lastPrinted, lastPrinted);
}

// A4 leaves 577 x 805 points between the margins (80 columns at 10 cpi, 67 lines at 6 lpi), letter 594 x
// 756 (82 columns, 63 lines). Beyond them the pitch gives the line or page half a character or line to
// spare; pages longer than 12 lines per inch allow (A4: 133 lines, letter: 125) go on over the next sheet.
void tst_textsheetlayout::pitchForWidthsLengthsAndPapers_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("cpi");
    QTest::addColumn<QString>("lpi");
    QTest::addColumn<int>("sheets");

    QTest::newRow("A4, 80 x 40, 1 page") << A4 << 80 << 1 << 40 << "10"
                                         << "6" << 1;
    QTest::newRow("A4, 81 x 40") << A4 << 81 << 1 << 40 << "10.17"
                                 << "6" << 1;
    QTest::newRow("A4, 97 x 55, 2 pages") << A4 << 97 << 2 << 55 << "12.166"
                                          << "6" << 2;
    QTest::newRow("A4, 114 x 60, 2 pages") << A4 << 114 << 2 << 60 << "14.288"
                                           << "6" << 2;
    QTest::newRow("A4, 122 x 61, 4 pages") << A4 << 122 << 4 << 61 << "15.286"
                                           << "6" << 4;
    QTest::newRow("A4, 135 x 66, 3 pages: 67 lines") << A4 << 135 << 3 << 66 << "16.908"
                                                     << "6" << 3;
    QTest::newRow("A4, 80 x 67, 3 pages: 68 lines") << A4 << 80 << 3 << 67 << "10"
                                                    << "6.127" << 3;
    QTest::newRow("A4, 114 x 94, 2 pages") << A4 << 114 << 2 << 94 << "14.288"
                                           << "8.542" << 2;
    QTest::newRow("A4, 80 x 132, 2 pages: 133 lines") << A4 << 80 << 2 << 132 << "10"
                                                      << "11.94" << 2;
    QTest::newRow("A4, 80 x 200, 1 page") << A4 << 80 << 1 << 200 << "10"
                                          << "11.94" << 2;
    QTest::newRow("A4, 80 x 200, 2 pages") << A4 << 80 << 2 << 200 << "10"
                                           << "11.94" << 4;
    QTest::newRow("letter, 80 x 40") << Letter << 80 << 1 << 40 << "10"
                                     << "6" << 1;
    QTest::newRow("letter, 82 x 63") << Letter << 82 << 1 << 63 << "10"
                                     << "6" << 1;
    QTest::newRow("letter, 83 x 63, 2 pages: 64 lines") << Letter << 83 << 2 << 63 << "10.121"
                                                        << "6.143" << 2;
    QTest::newRow("letter, 114 x 60, 2 pages") << Letter << 114 << 2 << 60 << "13.879"
                                               << "6" << 2;
    QTest::newRow("letter, 122 x 66, 4 pages") << Letter << 122 << 4 << 66 << "14.848"
                                               << "6.429" << 4;
    QTest::newRow("letter, 80 x 200, 1 page") << Letter << 80 << 1 << 200 << "10"
                                              << "11.952" << 2;
    QTest::newRow("legal, 122 x 94, 2 pages") << QSizeF(612, 1008) << 122 << 2 << 94 << "14.848"
                                              << "7.074" << 2;
}

void tst_textsheetlayout::pitchForWidthsLengthsAndPapers()
{
    QFETCH(QSizeF, paper);
    QFETCH(int, width);
    QFETCH(int, pages);
    QFETCH(int, lines);
    QFETCH(QString, cpi);
    QFETCH(QString, lpi);
    QFETCH(int, sheets);

    const QByteArray text = report(width, pages, lines);
    const Layout layout = layOut(text, paper);
    const QStringList options = layout.lpOptions();
    QCOMPARE(option(options, QStringLiteral("cpi")), cpi);
    QCOMPARE(option(options, QStringLiteral("lpi")), lpi);
    QCOMPARE(layout.sheets.sheets, sheets);

    // What the filter makes of the figures on the paper, whether its size is written in whole points or
    // not: every line whole, and where the pages fit, every page on one sheet.
    const QMarginsF m = layout.margins;
    for (const QSizeF& written : {QSizeF(std::floor(paper.width()), std::floor(paper.height())), paper}) {
        QVERIFY(filterGrid(written.width(), m.left(), m.right(), cpi) >= width);
        const int sheetLines = filterGrid(written.height(), m.bottom(), m.top(), lpi);
        QCOMPARE(countSheets(text, sheetLines).sheets, sheets);
    }
}

void tst_textsheetlayout::aReceiptKeepsTheDesignedPitch()
{
    const Layout layout = layOut(report(80, 1, 30), A4);
    QCOMPARE(layout.lpOptions(), (QStringList{"-o", "document-format=text/plain", "-o", "cpi=10", "-o",
                                              "lpi=6", "-o", "page-left=9", "-o", "page-right=9", "-o",
                                              "page-top=18", "-o", "page-bottom=18", "-o", "wrap=false"}));
}

// A listing ends in a form feed; the line end after it would give one more, empty sheet.
void tst_textsheetlayout::theEmptySheetAfterAListingIsLeftOut()
{
    const Layout layout = layOut(report(122, 4, 61, true), A4);
    QCOMPARE(layout.sheets.sheets, 5);
    QCOMPARE(layout.sheets.lastPrinted, 4);
    QCOMPARE(layout.lpOptions().mid(layout.lpOptions().size() - 2), (QStringList{"-o", "page-ranges=1-4"}));
}

void tst_textsheetlayout::defaultPageSizeOfTheOptionListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("name");
    QTest::newRow("cups-pdf") << QStringLiteral(
                                     "PageSize/Page Size: Custom.WIDTHxHEIGHT 11x14 A3 *A4 A5 Letter\n"
                                     "Resolution/Output Resolution: 150dpi *300dpi 600dpi\n")
                              << QStringLiteral("A4");
    QTest::newRow("another text, letter")
        << QStringLiteral("PageSize/Media Size: *Letter Legal A4\n") << QStringLiteral("Letter");
    QTest::newRow("a variant") << QStringLiteral("PageSize/Media Size: A4 *A4.Fullbleed\n")
                               << QStringLiteral("A4.Fullbleed");
    QTest::newRow("the page region is not the page size")
        << QStringLiteral("PageRegion/Page Region: *A5\nPageSize/Page Size: Letter *Legal\n")
        << QStringLiteral("Legal");
    QTest::newRow("no page size") << QStringLiteral("InputSlot/Media Source: *Auto Manual\n") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_textsheetlayout::defaultPageSizeOfTheOptionListing()
{
    QFETCH(QString, listing);
    QFETCH(QString, name);
    QCOMPARE(PrinterPaper::defaultPageSizeName(listing), name);
}

void tst_textsheetlayout::sizesOfPageSizeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("points"); // rounded
    QTest::newRow("A4") << QStringLiteral("A4") << QSize(595, 842);
    QTest::newRow("letter, any case") << QStringLiteral("letter") << QSize(612, 792);
    QTest::newRow("legal") << QStringLiteral("Legal") << QSize(612, 1008);
    QTest::newRow("A5") << QStringLiteral("A5") << QSize(420, 595);
    QTest::newRow("a variant of A4") << QStringLiteral("A4.Fullbleed") << QSize(595, 842);
    QTest::newRow("in points") << QStringLiteral("w288h432") << QSize(288, 432);
    QTest::newRow("custom") << QStringLiteral("Custom.WIDTHxHEIGHT") << QSize();
    QTest::newRow("unknown") << QStringLiteral("Napkin") << QSize();
    QTest::newRow("empty") << QString() << QSize();
}

void tst_textsheetlayout::sizesOfPageSizeNames()
{
    QFETCH(QString, name);
    QFETCH(QSize, points);
    const QSizeF size = PrinterPaper::sizeOfPageSizeName(name);
    QCOMPARE(size.isEmpty() ? QSize() : size.toSize(), points);
}

QTEST_GUILESS_MAIN(tst_textsheetlayout)
#include "tst_textsheetlayout.moc"
