// The preview's "&DOS" printing against a real scheduler: a cupsd of the test's own with cups-pdf's
// printer description as the default queue prints reports written by the report writer, and the PDF of
// every job shows each page of the report on one sheet of the printer's paper, every line whole.
// Skipped (exit code 77, the reason printed) only where the scheduler cannot start.

#include "FileBytes.h"
#include "PrivateScheduler.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ReportText.h"
#include "TestEnv.h"
#include "printing/DosPrint.h"
#include "printing/ReportError.h"
#include "printing/TextReport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <optional>

namespace
{

// cups-pdf's own printer description (A4, the whole sheet printable) from printer-driver-cups-pdf.
const QString CupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// PDF from the text filter goes to PostScript and back, as on the shop's cups-pdf queue; Poppler's Cairo
// renderer (as Debian's cups-pdf notes advise) keeps the text readable in the PDF.
const QString CairoRenderer = QStringLiteral("pdftops-renderer-default=pdftocairo");
const QString A4Queue = QStringLiteral("cups-pdf");
const QString LetterQueue = QStringLiteral("letter");
const QString RawQueue = QStringLiteral("rawtext");
const QString A4Paper = QStringLiteral("595 x 842 pts (A4)");
const QString LetterPaper = QStringLiteral("612 x 792 pts (letter)");

PrivateScheduler* scheduler = nullptr;

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A report as the report writer makes it: a page top (blank line, title, date and page number, rule), the
// rows of each page, a rule and a form feed between pages, the trailer; a listing ends in a form feed.
// Each row fills the width to a last "|" and holds letters outside ASCII, which count as one column each.
QString writeReport(const TestEnv& env, int width, int pages, int rowsPerPage, bool listing)
{
    ReportLayout layout = listing ? ReportLayout::listing(width) : ReportLayout();
    layout.width = width;
    layout.detailLinesPerPage = rowsPerPage;
    layout.customPageTop = [width](int page) {
        const QString date = QStringLiteral("Date :15/03/2024");
        const QString number = QStringLiteral("Page No: %1").arg(page);
        return QStringList{QString(), ReportText::centredTitle(width, QStringLiteral("Galaxy Video Library")),
                           date + ReportText::blanks(width - date.size() - number.size()) + number,
                           ReportText::rule(width)};
    };
    const QString path = env.file(QStringLiteral("REP%1.Prn").arg(width));
    TextReport report(path, layout);
    for (int page = 1; page <= pages; ++page) {
        for (int row = 1; row <= rowsPerPage; ++row) {
            const QString start = QStringLiteral("P%1R%2 Zoë Café ").arg(page).arg(row, 3, 10, QChar(u'0'));
            report.addDetail({start + QString(width - ReportText::length(start) - 1, u'.') + u'|'});
        }
    }
    report.finish();
    return path;
}

// The printed lines of each page of a text: the pages between form feeds (an empty one at the end
// dropped), their non-blank lines with each run of blanks as one (the PDF's text is read back with blanks
// estimated from the characters' places, which gets wide gaps between columns a blank or two wrong).
QList<QStringList> printedPages(const QString& text)
{
    QList<QStringList> pages;
    for (const QString& page : text.split(QChar(12))) {
        QStringList lines;
        for (const QString& line : page.split(QRegularExpression(QStringLiteral("\r?\n")))) {
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        pages << lines;
    }
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

QList<QStringList> pdfPages(const QString& pdf)
{
    return printedPages(
        output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

struct PdfInfo {
    int pages = 0;
    QString pageSize;
};

PdfInfo pdfInfo(const QString& pdf)
{
    const QString text = output(QStringLiteral("pdfinfo"), {pdf});
    PdfInfo info;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+(.*)$"),
                                         QRegularExpression::MultilineOption);
    info.pages = pages.match(text).captured(1).toInt();
    info.pageSize = size.match(text).captured(1).trimmed();
    return info;
}

// The lines of the PDF's first page with their places (points from the top left corner): the left and
// right edge of their characters and their top.
struct LinePlace {
    double left = 0;
    double right = 0;
    double top = 0;
};

QList<LinePlace> firstPageLines(const QString& pdf)
{
    const QString xml = output(QStringLiteral("pdftotext"),
                               {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression line(
        QStringLiteral("<line xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\""));
    QList<LinePlace> places;
    auto it = line.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        places << LinePlace{m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()};
    }
    return places;
}

// Prints through the preview's DOS print and answers the job's file.
QString printThroughDos(const QString& report, const QString& queue)
{
    const int before = scheduler->jobFiles(queue);
    try {
        DosPrint::print(report);
    } catch (const ReportError& error) {
        qWarning("%s", error.what());
        return QString();
    }
    const QString job = scheduler->waitForJobFile(queue, before);
    if (job.isEmpty())
        qWarning("no job file from %s:\n%s", qPrintable(queue), qPrintable(scheduler->logTail()));
    return job;
}

// Prints the report through the DOS print on the queue and checks the PDF: the paper, the sheets, and
// the report's printed lines, each whole; where every page fits a sheet, page by page.
void verifyPrinted(const QString& report, const QString& queue, int sheets, const QString& paper)
{
    const QList<QStringList> reportPages = printedPages(QString::fromUtf8(FileBytes::read(report)));
    const QString pdf = printThroughDos(report, queue);
    QVERIFY(!pdf.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    QCOMPARE(info.pageSize, paper);
    QCOMPARE(info.pages, sheets);

    const QList<QStringList> printed = pdfPages(pdf);
    QCOMPARE(printed.size(), sheets);
    if (sheets == reportPages.size()) {
        for (qsizetype page = 0; page < reportPages.size(); ++page)
            QCOMPARE(printed.at(page), reportPages.at(page));
    }
    QStringList all;
    for (const QStringList& sheet : printed)
        all << sheet;
    QStringList allOfReport;
    for (const QStringList& page : reportPages)
        allOfReport << page;
    QCOMPARE(all, allOfReport);
}

} // namespace

class dos_print_cups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyPageOnOneSheetEveryLineWhole_data();
    void everyPageOnOneSheetEveryLineWhole();
    void reportsOfTheShopPrintWhole_data();
    void reportsOfTheShopPrintWhole();
    void aReceiptPrintsAtTenCharactersAndSixLinesPerInch();
    void aRawTextPrinterGetsTheFileUntouched();
};

void dos_print_cups::initTestCase()
{
    QVERIFY2(QFileInfo::exists(CupsPdfPpd),
             "cups-pdf's printer description is missing (printer-driver-cups-pdf)");
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftocairo", "gs"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 is missing (poppler-utils, ghostscript)").arg(QLatin1String(tool))));
    for (const auto& [queue, options] :
         {std::pair{A4Queue, QStringList{CairoRenderer}},
          std::pair{LetterQueue, QStringList{CairoRenderer, QStringLiteral("PageSize=Letter")}}}) {
        const std::optional<QString> failure = scheduler->addQueue(queue, CupsPdfPpd, options);
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    }
    const std::optional<QString> raw = scheduler->addQueue(RawQueue, QString());
    QVERIFY2(!raw, qPrintable(raw.value_or(QString())));
}

void dos_print_cups::everyPageOnOneSheetEveryLineWhole_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<bool>("listing");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("paper");

    QTest::newRow("receipt, 80 columns, 1 page") << A4Queue << 80 << 1 << 20 << false << 1 << A4Paper;
    QTest::newRow("97 columns, 2 pages of 55 lines") << A4Queue << 97 << 2 << 50 << false << 2 << A4Paper;
    QTest::newRow("daily collection, 114 columns, 2 pages of 60 lines")
        << A4Queue << 114 << 2 << 55 << false << 2 << A4Paper;
    QTest::newRow("movie listing, 122 columns, 4 pages, a form feed at its end")
        << A4Queue << 122 << 4 << 45 << true << 4 << A4Paper;
    QTest::newRow("114 columns, 3 pages of 90 lines") << A4Queue << 114 << 3 << 85 << false << 3 << A4Paper;
    QTest::newRow("letter paper: movie listing, 122 columns, 4 pages")
        << LetterQueue << 122 << 4 << 45 << true << 4 << LetterPaper;
    QTest::newRow("letter paper: 97 columns, 3 pages of 69 lines, more than A4 holds on letter")
        << LetterQueue << 97 << 3 << 64 << false << 3 << LetterPaper;
    // Longer than a sheet holds at 12 lines per inch (A4: 133 lines): the page goes on over the next sheet.
    QTest::newRow("a page of 157 lines") << A4Queue << 80 << 1 << 150 << false << 2 << A4Paper;
}

void dos_print_cups::everyPageOnOneSheetEveryLineWhole()
{
    QFETCH(QString, queue);
    QFETCH(int, width);
    QFETCH(int, pages);
    QFETCH(int, rowsPerPage);
    QFETCH(bool, listing);
    QFETCH(int, sheets);
    QFETCH(QString, paper);

    TestEnv env;
    QVERIFY(!scheduler->admin({QStringLiteral("-d"), queue}));
    const QString report = writeReport(env, width, pages, rowsPerPage, listing);
    QCOMPARE(printedPages(QString::fromUtf8(FileBytes::read(report))).size(), pages);
    verifyPrinted(report, queue, sheets, paper);
    QVERIFY(env.messages().isEmpty());
}

void dos_print_cups::reportsOfTheShopPrintWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheets");
    QTest::newRow("daily collection, 113 columns, pages of 60 and 17 lines")
        << QStringLiteral("reports/collection/dailycoll.golden") << 2;
    QTest::newRow("media listing, 120 columns, a form feed at its end")
        << QStringLiteral("reports/circulation/masmedialist.golden") << 1;
    // Pages of 351, 362 and 31 lines on sheets of 133 lines.
    QTest::newRow("member-wise history, pages longer than a sheet")
        << QStringLiteral("reports/members/pendinglist.golden") << 7;
}

// Report files as the program writes them, byte for byte.
void dos_print_cups::reportsOfTheShopPrintWhole()
{
    QFETCH(QString, file);
    QFETCH(int, sheets);
    TestEnv env;
    QVERIFY(!scheduler->admin({QStringLiteral("-d"), A4Queue}));
    const QString report = FileBytes::write(env.file(QStringLiteral("REP001.Prn")),
                                            FileBytes::read(QStringLiteral(KZ_TESTS_DIR "/") + file));
    verifyPrinted(report, A4Queue, sheets, A4Paper);
    QVERIFY(env.messages().isEmpty());
}

// The 80 columns of a receipt take 8 inches (10 characters per inch), its lines a sixth of an inch each.
void dos_print_cups::aReceiptPrintsAtTenCharactersAndSixLinesPerInch()
{
    TestEnv env;
    QVERIFY(!scheduler->admin({QStringLiteral("-d"), A4Queue}));
    const QString pdf = printThroughDos(writeReport(env, 80, 1, 20, false), A4Queue);
    QVERIFY(!pdf.isEmpty());
    const QList<LinePlace> lines = firstPageLines(pdf);
    QVERIFY(lines.size() > 20);

    double widest = 0;
    QList<double> tops;
    for (const LinePlace& line : lines) {
        widest = std::max(widest, line.right - line.left);
        tops << line.top;
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end(), [](double a, double b) { return b - a < 1; }),
               tops.end());
    QVERIFY2(qAbs(widest - 80 * 7.2) < 1.0,
             qPrintable(QStringLiteral("80 columns take %1 points").arg(widest)));
    for (qsizetype i = 1; i < tops.size(); ++i)
        QVERIFY2(qAbs(tops.at(i) - tops.at(i - 1) - 12.0) < 0.1,
                 qPrintable(QStringLiteral("line %1 is %2 points below the one before")
                                .arg(i)
                                .arg(tops.at(i) - tops.at(i - 1))));
}

// A raw text printer named in the settings file gets the report's bytes as they are, the printer's
// name passed as it is written, never through a command interpreter.
void dos_print_cups::aRawTextPrinterGetsTheFileUntouched()
{
    TestEnv env;
    QVERIFY(!scheduler->admin({QStringLiteral("-d"), A4Queue}));
    QVERIFY(ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
                .write(QStringLiteral("APATH"), QStringLiteral("DOSPRINTER"), RawQueue));
    const QString report = writeReport(env, 122, 2, 45, true);
    const int a4Jobs = scheduler->jobFiles(A4Queue);

    const QString job = printThroughDos(report, RawQueue);
    QVERIFY(!job.isEmpty());
    QVERIFY(job.endsWith(QStringLiteral(".raw")));
    QCOMPARE(FileBytes::read(job), FileBytes::read(report));
    QCOMPARE(scheduler->jobFiles(A4Queue), a4Jobs);
    QVERIFY(env.messages().isEmpty());
}

int main(int argc, char* argv[])
{
    return runWithPrivateScheduler<dos_print_cups>(argc, argv, scheduler);
}

#include "dos_print_cups.moc"
