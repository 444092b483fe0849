/*
 * Checks printed reports from the text helpers (centring, fitting a value to its column) up to
 * whole files with page headers, page breaks and trailers. Tests whose page header needs the shop
 * first make a database the program-wide connection, because the header reads name and address
 * from there. Rows then go through a TextReport, or lines through a ReportFile, and the file is
 * read back once finish or commit has put it under its path. finish also writes the closing lines
 * and the trailer; commit adds neither.
 */
#include "Messages.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "printing/PrintReportHeader.h"
#include "printing/ReportError.h"
#include "printing/ReportFile.h"
#include "printing/TextReport.h"
#include "startup/SchemaBuilder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using ReportText::Align;
using ReportText::Column;

// Lets Align be a column type of the test data tables. The macro has to stand outside every
// namespace, so it cannot move into the one below.
Q_DECLARE_METATYPE(ReportText::Align)

namespace
{

// The fields are QVariants so that a test can store a null as well as an empty text; the header
// tests need both.
struct Shop {
    QVariant name;
    QVariant address1;
    QVariant address2;
};

// A database built by the schema builder whose control table holds the given shop (or no row), as the
// program-wide connection.
void openShopDatabase(Backend backend, const TestEnv& env, const std::optional<Shop>& shop)
{
    auto connection = TestDatabase::fresh(backend, env.folder());
    createControlTableIfMissing(*connection);
    buildSchema(*connection);
    if (shop)
        connection->execute(
            QStringLiteral("INSERT INTO CONTROL (FUNIVNAME, FUNIVADD1, FUNIVADD2) VALUES (?, ?, ?)"),
            {shop->name, shop->address1, shop->address2});
    // Has to come last: the move leaves the local pointer empty, and from here on the page header
    // finds the shop through the program-wide connection.
    ownDbConnection(std::move(connection));
}

const Shop GalaxyShop{QStringLiteral("Galaxy Video Library"), QStringLiteral("12 Park Street"),
                      QStringLiteral("Kolkata")};

// A file that cannot be opened reads as empty, so a caller to whom the difference matters has to
// check for it, as noDetailGivesEmptyFile does with QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CR LF that ends the last line would give one more, empty entry, which is dropped. Just one
// goes: "a", CR LF, CR LF gives "a" and "", so an empty line written at the end still counts. A
// form feed stays part of its line.
QStringList linesOf(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The employee list the goldens hold: code, name and designation in 4, 35 and 7 characters.
ReportLayout employeeLayout(ReportLayout layout)
{
    // The layout comes in by value and just its titles, headings and columns are replaced, so a
    // caller's width or lines per page stay in force.
    layout.titles = {QStringLiteral("EMPLOYEE LIST")};
    layout.headings = {QStringLiteral("Emp.  Employee                             Desig."),
                       QStringLiteral("Code  Name")};
    layout.columns = {Column{4, Align::Left}, Column{35, Align::Left}, Column{7, Align::Right}};
    return layout;
}

// The numbering starts at E001 with each call, so two calls on one report repeat the codes.
void writeEmployees(TextReport& report, int count)
{
    for (int i = 1; i <= count; ++i)
        report.addRow({QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')),
                       QStringLiteral("Employee number %1").arg(i), QString::number(i * 10)});
}

// A failed check returns from this helper alone; the calling test is marked as failed but runs on
// with its next statement.
void compareWithGolden(const QString& produced, const QString& goldenName)
{
    const QString golden = QStringLiteral(KZ_TEST_DATA_DIR "/golden/") + goldenName;
    const QByteArray expected = readAll(golden);
    QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + golden));
    const QByteArray actual = readAll(produced);
    if (actual != expected) {
        const QStringList a = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
        const QStringList e = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            QCOMPARE(a.value(i), e.value(i)); // names the first line that differs
        // Reached when the lines agree but the bytes do not. Past the end of the shorter list
        // value(i) is an empty string, so one extra CR LF at the end of a file passes the loop and
        // is caught here.
        QCOMPARE(actual, expected);
    }
}

} // namespace

class tst_reportwriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void golden_data();
    void golden();
    void headerLines_data();
    void headerLines();
    void pageNumbersAfterOneBlank();
    void pageNumberBeyond16Bits();
    void shopReadOncePerReport();
    void centring_data();
    void centring();
    void lengthsAreMeasuredAsPrinted_data();
    void lengthsAreMeasuredAsPrinted();
    void fitting_data();
    void fitting();
    void rowsOfFittedValues_data();
    void rowsOfFittedValues();
    void writtenLinesNeverBreak();
    void headerFailureLetsTheReportGoOn();
    void noDetailGivesEmptyFile();
    void failedReportKeepsTheEarlierFile();
    void groupBreaksAndDoubleSpacedRows();
    void customPageTop();
    void linesAfterTheTitles();
    void restartedPages();
    void sectionsAndPageBreakDue();
    void longReportHasNoLineLimit();
};

// The golden name does not depend on the backend: each database has to produce the very same
// bytes.
void tst_reportwriter::golden_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("goldenName");
    for (Backend backend : TestDatabase::availableBackends()) {
        for (const char* name : {"rows50", "rows51", "listing46", "wide_totals"})
            QTest::addRow("%s/%s", TestDatabase::backendName(backend), name)
                << backend << QString::fromLatin1(name);
    }
}

// Whole files byte for byte: page header, titles, headings, fitted columns, page breaks and trailers.
void tst_reportwriter::golden()
{
    QFETCH(Backend, backend);
    QFETCH(QString, goldenName);
    TestEnv env;
    const QString path = env.file(QStringLiteral("REP001.Prn"));

    if (goldenName == QLatin1String("rows50") || goldenName == QLatin1String("rows51")) {
        // 50 detail lines fill one page without a page-break line; the 51st opens page 2.
        openShopDatabase(backend, env, GalaxyShop);
        TextReport report(path, employeeLayout(ReportLayout{}));
        writeEmployees(report, goldenName == QLatin1String("rows50") ? 50 : 51);
        report.finish();
    } else if (goldenName == QLatin1String("listing46")) {
        // A listing: 45 lines a page, trailer ending in a form feed; a blank second address line.
        openShopDatabase(backend, env,
                         Shop{QStringLiteral("Galaxy Video Library"), QStringLiteral("12 Park Street"),
                              QStringLiteral("   ")});
        ReportLayout layout = ReportLayout::listing(80);
        layout.titles = {QStringLiteral("TAX DETAILS LIST")};
        layout.headings = {QStringLiteral("Tax   Tax                                     Percentage"),
                           QStringLiteral("Code  Desc.                                   ")};
        layout.columns = {Column{4, Align::Left}, Column{35, Align::Left}, Column{7, Align::Right}};
        TextReport report(path, layout);
        // One row more than the 45 a page takes, so the file holds a page break as well as the
        // closing trailer.
        writeEmployees(report, 46);
        report.finish();
    } else {
        // Width 135, "-" under the headings, totals, values cut and padded by characters, an empty control
        // table.
        openShopDatabase(backend, env, std::nullopt);
        ReportLayout layout;
        layout.width = 135;
        layout.titles = {QStringLiteral("AMOUNTS PER MEDIA"),
                         QStringLiteral("FROM 01/03/2024 TO 15/03/2024")};
        layout.headings = {QStringLiteral("Media       Name                          Amount")};
        layout.headingRule = u'-';
        layout.columns = {Column{10, Align::Left}, Column{28, Align::Left}, Column{8, Align::Right}};
        TextReport report(path, layout);
        report.addRow({QStringLiteral("DVD0000001"), QStringLiteral("Zoë and the Café Ñandú"),
                       QStringLiteral("125.50")});
        // Each value is too long for its column. Left columns keep the first characters
        // (VCD0000002, and 28 of the title), the right one keeps the last 8, 56789.00.
        report.addRow({QStringLiteral("VCD00000022"),
                       QStringLiteral("A title far too long to stand in its column"),
                       QStringLiteral("123456789.00")});
        report.addRow({QStringLiteral("DVD3"), QString(), QString()});
        report.finish({QStringLiteral("Total") + QString(41, u' ') + QStringLiteral("123456915.50")});
    }
    compareWithGolden(path, goldenName + QStringLiteral(".golden"));
    // A page header that fails shows a message and lets the report go on, so an empty message list
    // is the sign that the shop was read.
    QVERIFY(env.messages().isEmpty());
}

void tst_reportwriter::headerLines_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("address1");
    QTest::addColumn<QVariant>("address2");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("nameLine");
    QTest::addColumn<QString>("addressLine");

    // A null of type text, as opposed to the empty text in the row "empty second line"; both have
    // to leave out the comma and the second address.
    const QVariant null(QMetaType::fromType<QString>());
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s/empty table", n) << b << false << null << null << null << 80
                                           << QString(36, u' ') + "Zenthrope" << QString(37, u' ') + "Mumbai";
        QTest::addRow("%s/both lines", n)
            << b << true << QVariant("Galaxy Video") << QVariant("12 Park Street") << QVariant("Kolkata")
            << 80 << QString(34, u' ') + "Galaxy Video" << QString(29, u' ') + "12 Park Street, Kolkata";
        QTest::addRow("%s/empty second line", n)
            << b << true << QVariant("Galaxy Video") << QVariant("12 Park Street") << QVariant("") << 80
            << QString(34, u' ') + "Galaxy Video" << QString(33, u' ') + "12 Park Street";
        QTest::addRow("%s/null second line", n)
            << b << true << QVariant("Galaxy Video") << QVariant("12 Park Street") << null << 80
            << QString(34, u' ') + "Galaxy Video" << QString(33, u' ') + "12 Park Street";
        // The fallback name is for a table without a row. Here the row exists with a null name, so
        // the name line is just the 45 blanks that centre an empty text in 90.
        QTest::addRow("%s/null name", n) << b << true << null << QVariant("Park Street") << null << 90
                                         << QString(45, u' ') << QString(40, u' ') + "Park Street";
        // A name longer than the width stands at the left edge instead of failing the header.
        QTest::addRow("%s/name wider than the page", n)
            << b << true << QVariant(QString(90, u'N')) << QVariant("Street") << null << 80
            << QString(90, u'N') << QString(37, u' ') + "Street";
    }
}

void tst_reportwriter::headerLines()
{
    QFETCH(Backend, backend);
    QFETCH(bool, hasRow);
    QFETCH(QVariant, name);
    QFETCH(QVariant, address1);
    QFETCH(QVariant, address2);
    QFETCH(int, width);
    QFETCH(QString, nameLine);
    QFETCH(QString, addressLine);

    TestEnv env;
    openShopDatabase(backend, env,
                     hasRow ? std::optional<Shop>(Shop{name, address1, address2}) : std::nullopt);
    const QString path = env.file(QStringLiteral("header.prn"));
    // The header raises the number before it prints it, so a report starts with 0 and its first
    // page reads 1.
    int page = 0;
    {
        ReportFile file(path);
        PrintReportHeader(width, file, page);
        file.commit();
    }
    const QStringList lines = linesOf(path);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QString());
    QCOMPARE(lines.at(1), nameLine);
    QCOMPARE(lines.at(2), addressLine);
    // 16 characters of date and 10 of page number stand in the line, which with width - 30 blanks
    // between them ends 4 short of the width: 16 + 50 + 10 = 76 for 80.
    QCOMPARE(lines.at(3),
             QStringLiteral("Date :15/03/2024") + QString(width - 30, u' ') + QStringLiteral("Page No: 1"));
    QCOMPARE(page, 1);
    // The header also leaves the name it read in the global ShopName; a null name gives an empty
    // text there.
    QCOMPARE(ShopName, hasRow ? name.toString() : QStringLiteral("Zenthrope"));
    QVERIFY(env.messages().isEmpty());
}

void tst_reportwriter::pageNumbersAfterOneBlank()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout = employeeLayout(ReportLayout{});
    // One row fills a page, so ten rows give ten headers and the number reaches two digits.
    layout.detailLinesPerPage = 1;
    TextReport report(path, layout);
    writeEmployees(report, 10);
    report.finish();
    QCOMPARE(report.pageNumber(), 10);

    QStringList dateLines;
    for (const QString& line : linesOf(path)) {
        if (line.startsWith(QLatin1String("Date :")))
            dateLines << line;
    }
    QCOMPARE(dateLines.size(), 10);
    // The gap before "Page No:" is the same for 1 and 10. A longer number makes the line longer
    // instead of moving the label to the left.
    const QString start = QStringLiteral("Date :15/03/2024") + QString(50, u' ') + QStringLiteral("Page No:");
    QCOMPARE(dateLines.first(), start + QStringLiteral(" 1"));
    QCOMPARE(dateLines.last(), start + QStringLiteral(" 10"));
}

// The first page header reads the control row; the later pages of the report keep what it read, and the
// next report reads it again.
void tst_reportwriter::shopReadOncePerReport()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout = employeeLayout(ReportLayout{});
    layout.detailLinesPerPage = 1;
    // Looks for both names, so a header that read the changed row would show up in the list
    // instead of merely being missing from it.
    const auto shopLines = [&path] {
        QStringList lines;
        for (const QString& line : linesOf(path))
            if (line.trimmed().startsWith(QLatin1String("Galaxy")) ||
                line.trimmed().startsWith(QLatin1String("Star")))
                lines << line.trimmed();
        return lines;
    };
    {
        TextReport report(path, layout);
        writeEmployees(report, 1);
        // Page 1 has been written with the old name by now. The two rows that follow open pages 2
        // and 3, which must still carry it, hence three equal lines below.
        DbConnection->execute(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = 'Star Video'"));
        writeEmployees(report, 2);
        report.finish();
    }
    QCOMPARE(shopLines(), QStringList(3, QStringLiteral("Galaxy Video Library")));
    {
        TextReport report(path, layout);
        writeEmployees(report, 1);
        report.finish();
    }
    QCOMPARE(shopLines(), QStringList{QStringLiteral("Star Video")});
}

void tst_reportwriter::pageNumberBeyond16Bits()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("header.prn"));
    // The largest signed 16-bit number: the next page must be 32768 and not wrap round to a
    // negative one.
    int page = 32767;
    {
        ReportFile file(path);
        PrintReportHeader(80, file, page);
        file.commit();
    }
    QCOMPARE(page, 32768);
    QVERIFY(linesOf(path).value(3).endsWith(QLatin1String("Page No: 32768")));
    QVERIFY(env.messages().isEmpty());
}

// The two pads round differently. A title takes half of the free room, a half going to the even
// number: 80 - 15 = 65, 32.5, so 32. The header takes half the width less half the length, both
// without their fraction: 40 - 7 = 33. Whoever merges the two moves either the titles or the shop
// lines by one blank for some lengths.
void tst_reportwriter::centring_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("titlePad");
    QTest::addColumn<int>("headerPad");
    QTest::newRow("even room") << 80 << QString(16, u'T') << 32 << 32;
    QTest::newRow("half to even, up") << 80 << QString(33, u'T') << 24 << 24;    // 23.5 -> 24
    QTest::newRow("half to even, down") << 80 << QString(15, u'T') << 32 << 33;  // 32.5 -> 32; 40 - 7
    QTest::newRow("Zenthrope") << 80 << QStringLiteral("Zenthrope") << 36 << 36; // 35.5 -> 36; 40 - 4
    QTest::newRow("odd width") << 135 << QStringLiteral("Zenthrope") << 63 << 63;
    // 16 characters in 32 bytes: a pad taken from the bytes would be 24.
    QTest::newRow("characters, not bytes") << 80 << QStringLiteral("ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ") << 32 << 32;
    QTest::newRow("as wide as the page") << 80 << QString(80, u'T') << 0 << 0;
    // The free room is negative here, and the pad stops at 0 so that the text starts at the left
    // edge.
    QTest::newRow("wider than the page") << 80 << QString(83, u'T') << 0 << 0;
}

void tst_reportwriter::centring()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(int, titlePad);
    QFETCH(int, headerPad);
    QCOMPARE(ReportText::titlePad(width, text), titlePad);
    QCOMPARE(ReportText::headerPad(width, text), headerPad);
    // Blanks are put in front only; the line is not filled up to the width behind the text.
    QCOMPARE(ReportText::centredTitle(width, text), QString(titlePad, u' ') + text);
}

// A stored line break or TAB prints as one blank (a CR LF pair too), so every length, cut and centring a
// report takes of a stored text is that of the text as printed.
void tst_reportwriter::lengthsAreMeasuredAsPrinted_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("CR LF and TAB") << "RAVI\r\nKUMAR\tX"
                                   << "RAVI KUMAR X";
    QTest::newRow("two CR LF pairs") << "A\r\n\r\nB"
                                     << "A  B";
    QTest::newRow("CR LF at the end") << "AB\r\n"
                                      << "AB ";
    QTest::newRow("CR LF at the start") << "\r\nAB"
                                        << " AB";
    // CR LF makes one blank in that order alone; the other way round the two characters print as
    // one blank each.
    QTest::newRow("LF CR is two breaks") << "A\n\rB"
                                         << "A  B";
    QTest::newRow("lone CR and LF") << "A\rB\nC"
                                    << "A B C";
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("\xF0\x9D\x84\x9E\r\nb") << QString::fromUtf8("\xF0\x9D\x84\x9E b");
    QTest::newRow("no break") << "RAVI KUMAR"
                              << "RAVI KUMAR";
}

void tst_reportwriter::lengthsAreMeasuredAsPrinted()
{
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    QCOMPARE(ReportText::length(stored), ReportText::length(printed));
    // From cutting to nothing up to one character more than there is. For "RAVI KUMAR X", 12
    // characters, n runs from 0 to 13; a CR LF counted as two would shift the cuts that reach past
    // it.
    for (int n = 0; n <= ReportText::length(printed) + 1; ++n) {
        QCOMPARE(ReportText::left(stored, n), ReportText::left(printed, n));
        QCOMPARE(ReportText::right(stored, n), ReportText::right(printed, n));
    }
    // Of 20 and 21 one leaves an odd number of free blanks whatever the text's length, so the
    // rounding of halves is met too.
    for (int width : {20, 21, 80}) {
        QCOMPARE(ReportText::titlePad(width, stored), ReportText::titlePad(width, printed));
        QCOMPARE(ReportText::headerPad(width, stored), ReportText::headerPad(width, printed));
        QCOMPARE(ReportText::centredTitle(width, stored), ReportText::centredTitle(width, printed));
        QCOMPARE(ReportText::centredHeader(width, stored), ReportText::centredHeader(width, printed));
    }
}

// Left pads behind and cuts to the first characters, Right pads in front and cuts to the last.
// Figure pads in front as well but does not cut: 12.5 in a column of 3 prints all 4 characters,
// and what follows in the row moves along by one.
void tst_reportwriter::fitting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<Align>("align");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("text padded") << "AB" << 4 << Align::Left << "AB  ";
    QTest::newRow("text cut to its first") << "ABCDEF" << 4 << Align::Left << "ABCD";
    QTest::newRow("number padded in front") << "12.50" << 7 << Align::Right << "  12.50";
    QTest::newRow("number cut to its last") << "1234567890" << 7 << Align::Right << "4567890";
    QTest::newRow("null text") << QString() << 3 << Align::Left << "   ";
    QTest::newRow("null number") << QString() << 3 << Align::Right << "   ";
    QTest::newRow("figure padded in front") << "10" << 3 << Align::Figure << " 10";
    QTest::newRow("figure printed whole") << "12.5" << 3 << Align::Figure << "12.5";
    QTest::newRow("null figure") << QString() << 3 << Align::Figure << "   ";
    QTest::newRow("text by characters") << "Zoë" << 4 << Align::Left << "Zoë ";
    // The first character takes two UTF-16 units but counts as one, so "ab" behind it leaves one
    // blank of the 4. The literal is broken after \x9E because a and b are hex digits and would be
    // read into the escape.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9D\x84\x9E"
                                                                  "ab")
                                             << 4 << Align::Left
                                             << QString::fromUtf8("\xF0\x9D\x84\x9E"
                                                                  "ab ");
    // A stored line break or TAB is one blank, counted as one character of the column.
    QTest::newRow("CR LF") << "A\r\nB" << 4 << Align::Left << "A B ";
    QTest::newRow("lone CR") << "A\rB" << 4 << Align::Left << "A B ";
    QTest::newRow("lone LF") << "A\nB" << 4 << Align::Left << "A B ";
    QTest::newRow("TAB") << "A\tB" << 4 << Align::Left << "A B ";
    QTest::newRow("two breaks") << "A\r\n\nB" << 5 << Align::Left << "A  B ";
    QTest::newRow("break in a number") << "1\r\n2" << 4 << Align::Right << " 1 2";
    // Two characters, though three UTF-16 units. A cut after two units would leave half of the
    // second character.
    QTest::newRow("cut outside the basic plane")
        << QString::fromUtf8("a\xF0\x9D\x84\x9E"
                             "bc")
        << 2 << Align::Left << QString::fromUtf8("a\xF0\x9D\x84\x9E");
}

void tst_reportwriter::fitting()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(Align, align);
    QFETCH(QString, fitted);
    QCOMPARE(ReportText::fit(value, Column{width, align}), fitted);
}

void tst_reportwriter::rowsOfFittedValues_data()
{
    // Reuses the table of the single values, so a row added there is tested inside a report row
    // too.
    fitting_data();
}

// A row is its values fitted one after the other, two blanks apart; a missing value prints blanks.
void tst_reportwriter::rowsOfFittedValues()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(Align, align);
    QFETCH(QString, fitted);
    const QList<Column> columns{{width, align}, {width, align}};
    QCOMPARE(ReportText::row(columns, {value, value}), fitted + QStringLiteral("  ") + fitted);
    // With one value for two columns the second is filled with blanks to its full width; the row
    // is not cut short.
    QCOMPARE(ReportText::row(columns, {value}), fitted + QStringLiteral("  ") + QString(width, u' '));
}

// Whatever a line holds, it is one line of the file: a stored line break or TAB written outside a column
// (a title, a line of its own) is one blank too; a form feed stays.
void tst_reportwriter::writtenLinesNeverBreak()
{
    TestEnv env;
    const QString path = env.file(QStringLiteral("lines.prn"));
    {
        ReportFile file(path);
        // As printed the title has 9 characters, so 11 blanks are free and 5.5 rounds to the 6
        // expected below. With the CR LF counted as two characters the pad would be 5.
        file.writeLine(ReportText::centredTitle(20, QStringLiteral("TWO\r\nLINES")));
        file.writeLine(QStringLiteral("Tab\there\rand\nthere\f"));
        file.commit();
    }
    QFile written(path);
    // Read as raw bytes, since the check is about the line ends themselves, which linesOf would
    // take away.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("      TWO LINES\r\nTab here and there\f\r\n"));
}

void tst_reportwriter::headerFailureLetsTheReportGoOn()
{
    TestEnv env;
    ownDbConnection(TestDatabase::fresh(Backend::Sqlite, env.folder())); // no CONTROL table
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    TextReport report(path, employeeLayout(ReportLayout{}));
    writeEmployees(report, 1);
    report.finish();

    // Checked before first() is called, which needs an entry. With one page there is one header,
    // and so one message.
    QCOMPARE(env.messages().size(), 1);
    const Messages::Message message = env.messages().first();
    QVERIFY2(
        message.text.startsWith(QStringLiteral("Error Occurred : %1 . ").arg(DbErrorNumber::StatementError)),
        qPrintable(message.text));
    QCOMPARE(message.caption, QStringLiteral("Message"));
    QCOMPARE(message.icon, Messages::Icon::Information);
    // The header stopped after its empty line; title, headings, the row and the trailer follow.
    const QStringList lines = linesOf(path);
    QCOMPARE(lines.value(0), QString());
    QCOMPARE(lines.value(1), QString(34, u' ') + QStringLiteral("EMPLOYEE LIST"));
    // Index 6 follows from the shortened header: its empty line, the title, a rule, two headings
    // and a rule stand at 0 to 5.
    QCOMPARE(lines.value(6).left(4), QStringLiteral("E001"));
    QCOMPARE(lines.last(), QString(13, u'~'));
}

void tst_reportwriter::noDetailGivesEmptyFile()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    TextReport report(path, ReportLayout::listing());
    // The page top comes with the first detail line. Without one, neither a header nor the closing
    // lines given here nor the trailer are written, but the empty file is still made.
    report.finish({QStringLiteral("never written")});
    QVERIFY(QFile::exists(path));
    QCOMPARE(readAll(path), QByteArray());
}

void tst_reportwriter::failedReportKeepsTheEarlierFile()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    {
        TextReport report(path, employeeLayout(ReportLayout{}));
        writeEmployees(report, 3);
        report.finish();
    }
    // Kept to compare with after the next report, which opens the same path, writes two rows and
    // is destroyed by the exception without a finish. Rows that were not committed must not reach
    // the earlier file.
    const QByteArray complete = readAll(path);
    try {
        TextReport report(path, employeeLayout(ReportLayout{}));
        writeEmployees(report, 2);
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("connection lost")); // the writer's query fails
    } catch (const DbError&) {
    }
    QCOMPARE(readAll(path), complete);
    QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("REP001*")}, QDir::Files),
             QStringList{"REP001.Prn"});

    // A real name that cannot be taken (a folder stands there): commit fails with the file-access error,
    // for a synced file and a working copy alike, and no temporary file is left.
    QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("REP003.Prn")));
    for (const auto durability : {ReportFile::Durability::Synced, ReportFile::Durability::WorkingCopy}) {
        ReportFile file(env.file(QStringLiteral("REP003.Prn")), durability);
        file.writeLine(QStringLiteral("whole"));
        QVERIFY_THROWS_EXCEPTION(ReportError, file.commit());
        // Runs while the ReportFile still exists, so commit itself has to have removed the
        // temporary file before it threw. The one entry left is the folder made above.
        QCOMPARE(QDir(env.folder())
                     .entryList({QStringLiteral("REP003*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"REP003.Prn"});
    }

    // A folder that cannot be written: the writer's open fails with the file-access error.
    try {
        // The constructor itself throws, before a row is given to it.
        TextReport report(env.file(QStringLiteral("no/such/folder/REP002.Prn")), ReportLayout{});
        QFAIL("opened a file in a missing folder");
    } catch (const ReportError& error) {
        QCOMPARE(error.number(), 75L);
    }
}

// The rent list: a category change starts a new page, each row is followed by an empty line and counts as
// two of the 45 lines, so a page holds 23 rows; the subtitle follows the category.
void tst_reportwriter::groupBreaksAndDoubleSpacedRows()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout = ReportLayout::listing(80);
    layout.headings = {QStringLiteral(" Sl.  Lang")};
    layout.columns = {Column{4, Align::Right}, Column{8, Align::Left}};
    TextReport report(path, layout);
    int serial = 0;
    for (const QString& category : {QStringLiteral("DVD"), QStringLiteral("VCD")}) {
        // Called before the first row as well, where it gives no empty page: the 24 and 1 rows
        // make three pages in all.
        report.startNewPage();
        // Set after the page was asked for and before its first row. The page top is written with
        // the row, so it carries the new category.
        report.setTitles({QStringLiteral("MEDIA CATEGORYWISE RENTAL DETAILS"), category});
        for (int i = 0; i < (category == QLatin1String("DVD") ? 24 : 1); ++i)
            report.addDetail(
                {ReportText::row(layout.columns, {QString::number(++serial), QStringLiteral("L")}),
                 QString()},
                2);
    }
    report.finish();
    QCOMPARE(report.pageNumber(), 3);

    const QStringList lines = linesOf(path);
    const QString pageEnd = QString(80, u'=') + QChar(12);
    QCOMPARE(lines.count(pageEnd), 2);
    // Page 1: 4 header lines, 2 titles, rule, heading, rule, then 23 rows of two lines.
    const qsizetype firstEnd = lines.indexOf(pageEnd);
    // 22 rows count as 44 lines, still under 45, so row 23 goes on the page and brings it to 46.
    // The page end therefore stands at index 55, behind 9 lines of page top.
    QCOMPARE(firstEnd, 9 + 46);
    QCOMPARE(lines.at(firstEnd - 2), QStringLiteral("  23  L       "));
    QCOMPARE(lines.at(firstEnd + 6), QString(38, u' ') + QStringLiteral("DVD"));
    QCOMPARE(lines.at(firstEnd + 10), QStringLiteral("  24  L       "));
    const qsizetype secondEnd = lines.indexOf(pageEnd, firstEnd + 1);
    // Page 2 has its 9 lines of top, row 24 with its empty line, and then its page end: 12 lines
    // on from the first.
    QCOMPARE(secondEnd, firstEnd + 9 + 2 + 1);
    QCOMPARE(lines.at(secondEnd + 6), QString(38, u' ') + QStringLiteral("VCD"));
    QCOMPARE(lines.last(), QString(13, u'~') + QChar(12));
}

// Each part numbers its pages from 1 and begins under the previous part's last line, without a page break.
void tst_reportwriter::restartedPages()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, Shop{});
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout;
    layout.detailLinesPerPage = 2;
    TextReport report(path, layout);
    for (const QString& part : {QStringLiteral("A"), QStringLiteral("B")}) {
        // With two lines a page, the three rows of a part take two pages. On the first pass
        // nothing has been written yet, and the call leaves page 1 as it is.
        report.restartPages();
        report.setTitles({part});
        for (int i = 0; i < 3; ++i)
            report.addDetail({part + QString::number(i)});
        report.writeLine(QStringLiteral("End of ") + part);
    }
    report.finish();
    QCOMPARE(report.pageNumber(), 2);

    const QStringList lines = linesOf(path);
    // One page end inside each part, after its second row. A third would mean that the second part
    // began with a page break.
    QCOMPARE(lines.count(QString(80, u'=') + QChar(12)), 2);
    const QStringList pages = lines.filter(QStringLiteral("Page No:"));
    QCOMPARE(pages.size(), 4);
    QVERIFY(pages.at(0).endsWith(QStringLiteral("Page No: 1")));
    QVERIFY(pages.at(1).endsWith(QStringLiteral("Page No: 2")));
    QVERIFY(pages.at(2).endsWith(QStringLiteral("Page No: 1")));
    const qsizetype endOfA = lines.indexOf(QStringLiteral("End of A"));
    QCOMPARE(lines.at(endOfA - 1), QStringLiteral("A2"));
    QCOMPARE(lines.at(endOfA + 1), QString()); // the next part's page header begins at once
}

// A receipt's own page top: no shop header from the control table, 50 rows (of two lines) a page.
void tst_reportwriter::customPageTop()
{
    TestEnv env;
    const QString path = env.file(QStringLiteral("Recpt.prn"));
    ReportLayout layout;
    // Replaces the whole page top: apart from these lines there is no header, title or rule, so
    // row 51 stands directly below "RECEIPT PAGE 2".
    layout.customPageTop = [](int page) { return QStringList{QStringLiteral("RECEIPT PAGE %1").arg(page)}; };
    TextReport report(path, layout);
    for (int i = 1; i <= 51; ++i)
        report.addDetail({QString::number(i), QString()}, 1);
    report.writeLine(QStringLiteral("In Words : Rupees  Only"));
    // commit without finish, so the amount in words stays the last line and no trailer follows it.
    report.commit();

    const QStringList lines = linesOf(path);
    QCOMPARE(lines.first(), QStringLiteral("RECEIPT PAGE 1"));
    // A row has two lines but was counted as one by the last argument of addDetail. Index 0 is the
    // page top, 50 rows take 1 to 100, and the page end comes at 101.
    QCOMPARE(lines.at(101), QString(80, u'=') + QChar(12));
    QCOMPARE(lines.at(102), QStringLiteral("RECEIPT PAGE 2"));
    QCOMPARE(lines.at(103), QStringLiteral("51"));
    QCOMPARE(lines.last(), QStringLiteral("In Words : Rupees  Only"));
    QVERIFY(env.messages().isEmpty()); // no database was needed
}

// Lines between the titles and the "=" rule are written as they are, on every page.
void tst_reportwriter::linesAfterTheTitles()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout = employeeLayout(ReportLayout{});
    layout.linesAfterTitles = {QString(), QString(80, u'-'), QStringLiteral("  Member : A  ")};
    TextReport report(path, layout);
    writeEmployees(report, 51);
    report.finish();

    const QStringList lines = linesOf(path);
    const QStringList pageTop{QString(34, u' ') + QStringLiteral("EMPLOYEE LIST"), QString(),
                              QString(80, u'-'), QStringLiteral("  Member : A  "), QString(80, u'=')};
    // The header takes 0 to 3 and the title block 4 to 8. Two headings and a rule reach 11, 50
    // rows end at 61 and the page end is 62, so page 2 repeats the block from 67.
    QCOMPARE(lines.mid(4, 5), pageTop);
    QCOMPARE(lines.value(9), QStringLiteral("Emp.  Employee                             Desig."));
    QCOMPARE(lines.value(62), QString(80, u'=') + QChar(12));
    QCOMPARE(lines.mid(67, 5), pageTop);
}

// A section starts after a line holding only a form feed, with its pages numbered from 1 again and the
// lines after the titles set for it; pageBreakDue tells ahead when the next detail line turns the page.
void tst_reportwriter::sectionsAndPageBreakDue()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    ReportLayout layout;
    layout.width = 40;
    layout.detailLinesPerPage = 2;
    layout.linesAfterTitles = {QStringLiteral("Opening: 5")};
    TextReport report(path, layout);
    // Not due before the first row, although that row opens a page, and not due after a1. It turns
    // true once a2 has filled the page, while the page itself is turned by a3.
    QVERIFY(!report.pageBreakDue());
    report.addDetail({QStringLiteral("a1")});
    QVERIFY(!report.pageBreakDue());
    report.addDetail({QStringLiteral("a2")});
    QVERIFY(report.pageBreakDue());
    report.addDetail({QStringLiteral("a3")});
    QCOMPARE(report.pageNumber(), 2);
    report.startSection();
    // Set between startSection and the next row, whose page top then shows it; the pages before
    // keep "Opening: 5".
    report.setLinesAfterTitles({QStringLiteral("Opening: 7")});
    report.addDetail({QStringLiteral("b1")});
    QCOMPARE(report.pageNumber(), 1);
    report.commit();

    const QStringList lines = linesOf(path);
    QCOMPARE(lines.count(QStringLiteral("Opening: 5")), 2);
    QCOMPARE(lines.count(QString(40, u'=') + QChar(12)), 1);
    // Finds a line that is the form feed and nothing else. The page end between a2 and a3 has a
    // rule before its form feed and does not match.
    const qsizetype feed = lines.indexOf(QString(QChar(12)));
    QCOMPARE(lines.at(feed - 1), QStringLiteral("a3"));
    QVERIFY(lines.at(feed + 4).endsWith(QStringLiteral("Page No: 1")));
    // The layout has no titles, so the line follows directly on the four lines of the header.
    QCOMPARE(lines.at(feed + 5), QStringLiteral("Opening: 7"));
    QCOMPARE(lines.last(), QStringLiteral("b1"));
}

// More rows than a signed 16-bit counter can hold. 33000 rows at 50 a page make 660 pages; the
// last one closes with the trailer, which leaves 659 page ends.
void tst_reportwriter::longReportHasNoLineLimit()
{
    TestEnv env;
    openShopDatabase(Backend::Sqlite, env, GalaxyShop);
    const QString path = env.file(QStringLiteral("REP001.Prn"));
    TextReport report(path, employeeLayout(ReportLayout{}));
    for (int i = 1; i <= 33000; ++i)
        report.addRow({QStringLiteral("E"), QString::number(i), QString()});
    report.finish();
    QCOMPARE(report.pageNumber(), 660);
    const QStringList lines = linesOf(path);
    QCOMPARE(lines.count(QString(80, u'=') + QChar(12)), 659);
    // Three closing lines follow the last row, so it is the fourth from the end. Its second column
    // starts at 6, behind 4 characters of code and two blanks.
    QCOMPARE(lines.at(lines.size() - 4).mid(6).trimmed(), QStringLiteral("33000"));
}

QTEST_MAIN(tst_reportwriter)
#include "tst_reportwriter.moc"
