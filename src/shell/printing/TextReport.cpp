/*
 * Writes detail lines to the report file and puts page breaks and page tops between them. Paging
 * is lazy: the addDetail() calls go through beginPageIfDue(), which closes a full page and opens
 * the next just before a line is written, so no page is begun without detail. startNewPage(),
 * restartPages() and startSection() mostly change the state that this check reads. finish() adds
 * the trailer and commits.
 */
#include "TextReport.h"

#include "PrintReportHeader.h"

namespace
{
const QChar FormFeed(12);
const QString EndOfReport = QStringLiteral("End of Report");
} // namespace

ReportLayout ReportLayout::listing(int width)
{
    ReportLayout layout;
    layout.width = width;
    layout.detailLinesPerPage = 45;
    layout.formFeedAfterTrailer = true;
    return layout;
}

TextReport::TextReport(const QString& path, ReportLayout layout)
    : m_layout(std::move(layout)), m_file(path, ReportFile::Durability::WorkingCopy)
{
}

void TextReport::addRow(const QStringList& values)
{
    addDetail({ReportText::row(m_layout.columns, values)}, 1);
}

void TextReport::addDetail(const QStringList& lines, int countsAs)
{
    const int counts = countsAs < 0 ? int(lines.size()) : countsAs;
    // Checked once for the whole group, so its lines stay together and may overrun the page: with
    // 44 of 45 lines used, a group of three brings the count to 47, and the next detail line
    // starts a new page.
    beginPageIfDue();
    for (const QString& line : lines)
        m_file.writeLine(line);
    m_linesOnPage += counts;
    m_detailWritten = true;
}

void TextReport::addDetail(const LineBuilder& line)
{
    beginPageIfDue();
    m_file.writeLine(line.utf8());
    ++m_linesOnPage;
    m_detailWritten = true;
}

void TextReport::addDetail(std::initializer_list<const LineBuilder*> lines, int countsAs)
{
    beginPageIfDue();
    for (const LineBuilder* line : lines)
        m_file.writeLine(line->utf8());
    m_linesOnPage += countsAs;
    m_detailWritten = true;
}

void TextReport::startNewPage()
{
    // Marking the open page as full makes the next detail line end it in the usual way. With no
    // page open a new one is due anyway.
    if (m_pageOpen)
        m_linesOnPage = m_layout.detailLinesPerPage;
}

void TextReport::restartPages()
{
    // With the page marked closed, pageBreakDue() is false and no break line is written. The old
    // line count does no harm, as beginPageIfDue() resets it with the new page top.
    m_pageOpen = false;
    m_pageNumber = 0;
}

bool TextReport::pageBreakDue() const
{
    // A page with nothing counted on it is not ended, which keeps a page length of 0 from breaking
    // before the first line.
    return m_pageOpen && m_linesOnPage > 0 && m_linesOnPage >= m_layout.detailLinesPerPage;
}

void TextReport::startSection()
{
    // The form feed is written at once, unlike the break of startNewPage(), and only when there is
    // a page to end.
    if (m_pageOpen)
        m_file.writeLine(QString(FormFeed));
    m_pageOpen = false;
    m_pageNumber = 0;
}

void TextReport::beginPageIfDue()
{
    if (pageBreakDue()) {
        m_file.writeLine(ReportText::rule(m_layout.width) + FormFeed);
        m_pageOpen = false;
    }
    if (!m_pageOpen) {
        writePageTop();
        m_pageOpen = true;
        m_linesOnPage = 0;
    }
}

void TextReport::writePageTop()
{
    if (m_layout.customPageTop) {
        ++m_pageNumber;
        for (const QString& line : m_layout.customPageTop(m_pageNumber))
            m_file.writeLine(line);
        return;
    }
    // The first header takes the shop from the control row and later ones reuse it; shopTaken()
    // makes even the first reuse it.
    PrintReportHeader(m_layout.width, m_file, m_pageNumber,
                      m_shopRead ? HeaderShop::AsRead : HeaderShop::FromControl);
    m_shopRead = true;
    for (const QString& title : m_layout.titles)
        m_file.writeLine(ReportText::centredTitle(m_layout.width, title));
    for (const QString& line : m_layout.linesAfterTitles)
        m_file.writeLine(line);
    m_file.writeLine(ReportText::rule(m_layout.width));
    if (m_layout.headings.isEmpty())
        return;
    for (const QString& heading : m_layout.headings)
        m_file.writeLine(heading);
    m_file.writeLine(ReportText::rule(m_layout.width, m_layout.headingRule));
}

void TextReport::writeTrailer(const QStringList& totalLines)
{
    // The flag covers the whole report and is not reset by new pages or sections.
    if (!m_detailWritten)
        return;
    const QString rule = ReportText::rule(m_layout.width);
    m_file.writeLine(rule);
    if (!totalLines.isEmpty()) {
        for (const QString& line : totalLines)
            m_file.writeLine(line);
        m_file.writeLine(rule);
    }
    m_file.writeLine(EndOfReport);
    // Measured from the text, so the underline keeps its length if the wording changes.
    const QString tildes(ReportText::length(EndOfReport), u'~');
    m_file.writeLine(m_layout.formFeedAfterTrailer ? tildes + FormFeed : tildes);
}

void TextReport::finish(const QStringList& totalLines)
{
    writeTrailer(totalLines);
    commit();
}
