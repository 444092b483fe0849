#include "PagePrint.h"

#include "DesignedFonts.h"
#include "LineReader.h"
#include "ReportError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <functional>

namespace PagePrint
{

namespace
{

constexpr double DefaultPointSize = 9.75;
const QChar FormFeed(12);

// Reads the report's printed lines from the start: every line of the file without its ending, but for an
// empty last line (the file ends with a line end), which prints nothing.
void forEachPrintedLine(QFile& report, const std::function<void(const QString&)>& print)
{
    if (!report.seek(0))
        throw ReportError::fileNotFound();
    LineReader reader(report);
    QString line;
    while (reader.next(line)) {
        if (reader.wasLast()) {
            if (line.isEmpty())
                return;
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        print(line);
    }
}

// Draws lines top-down, starting a new page when the page is full or a form feed asked for one. A page
// break is made only when something follows it, so a report ending in a form feed has no blank last page.
class PageWriter
{
public:
    PageWriter(QPrinter& printer, QPainter& painter, const QFont& font)
        : m_printer(printer), m_painter(painter), m_metrics(font, &printer),
          m_pageHeight(printer.pageLayout().paintRectPixels(printer.resolution()).height())
    {
        m_painter.setFont(font);
    }

    void line(const QString& text)
    {
        if (m_breakDue || m_y + m_metrics.lineSpacing() > m_pageHeight + 0.5)
            newPage();
        m_painter.drawText(QPointF(0, m_y + m_metrics.ascent()), text);
        m_y += m_metrics.lineSpacing();
    }
    void pageBreak() { m_breakDue = true; }

private:
    void newPage()
    {
        if (m_started && !m_printer.newPage())
            throw ReportError::printerError();
        m_started = true;
        m_breakDue = false;
        m_y = 0;
    }

    QPrinter& m_printer;
    QPainter& m_painter;
    QFontMetricsF m_metrics;
    double m_pageHeight;
    double m_y = 0;
    bool m_started = true; // the painter begins on the first page
    bool m_breakDue = false;
};

std::function<bool()>& readyAnswer()
{
    static std::function<bool()> answer;
    return answer;
}

} // namespace

bool defaultPrinterReady()
{
    if (readyAnswer())
        return readyAnswer()();
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && printer.state() != QPrinter::Error && printer.state() != QPrinter::Aborted;
}

void setDefaultPrinterReady(std::function<bool()> answer)
{
    readyAnswer() = std::move(answer);
}

void setUpPage(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0.8, 0.5, 0.8, 0.5), QPageLayout::Inch));
}

QFont fixedFont()
{
    return DesignedFonts::fixedPitch(QStringLiteral("Lucida Console"), DefaultPointSize);
}

void printFile(const QString& file, QPrinter& printer)
{
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly))
        throw ReportError::fileNotFound();

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError::printerError();

    QFont font = fixedFont();
    const double pageWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    double widest = 0;
    const QFontMetricsF metrics(font, &printer);
    forEachPrintedLine(report, [&](const QString& line) {
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove(FormFeed)));
    });
    if (widest > pageWidth)
        font.setPointSizeF(font.pointSizeF() * pageWidth / widest);

    PageWriter pages(printer, painter, font);
    forEachPrintedLine(report, [&](const QString& line) {
        const QStringList pieces = line.split(FormFeed);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                pages.pageBreak();
            if (i == 0 || !pieces.at(i).isEmpty())
                pages.line(pieces.at(i));
        }
    });
    if (!painter.end())
        throw ReportError::printerError();
}

} // namespace PagePrint
