#pragma once

#include "LineBuilder.h"
#include "ReportFile.h"
#include "ReportText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

// How a fixed-width report looks. A report describes its columns and lines here; the writer below does
// the page header, the centring, the fitting of values, the paging and the trailer for every report.
struct ReportLayout {
    int width = 80;               // W: length of the rules, centring of header and titles
    int detailLinesPerPage = 50;  // a page that already holds this many detail lines ends before the next
    QStringList titles;           // each centred under the page header (the caller chooses upper case)
    QStringList linesAfterTitles; // written as they are between the titles and the "=" rule
    QStringList headings;         // column heading lines, printed as given between two rules
    QChar headingRule = u'=';     // the rule under the headings: '=' or '-'
    QList<ReportText::Column> columns; // detail rows: fitted values two blanks apart
    bool formFeedAfterTrailer = false; // listings end their last line with a form feed

    // A page top of the report's own instead of page header, titles and headings (receipts and the like).
    // Called at the top of every page with the number of the page it starts.
    std::function<QStringList(int pageNumber)> customPageTop;

    // The code-table, prefix, rent-rate and media listings: 45 detail lines a page, form feed after the
    // trailer.
    static ReportLayout listing(int width = 80);
};

// Writes one text report from its top:
//   TextReport report(path, layout);
//   for (...) report.addRow({code, name, amount});
//   report.finish();
// Each page is: the page header (PrintReportHeader), the titles, the lines after the titles, a rule of W
// "=", the heading lines, the
// heading rule, then the detail lines. Before a detail line when the page already holds its page length of
// detail lines (counted as addDetail() says), the page ends
// with W "=" followed directly by a form feed and the next page's top is written. A page top is written
// only when a detail line follows, so a report without detail lines is an empty file. The trailer (only
// after detail lines): W "=", any total lines with a second W "=", "End of Report" and 13 "~".
// Failures of the file throw ReportError; nothing takes the real name before finish()/commit().
// The file is a working copy for the preview and the printer (ReportFile::Durability::WorkingCopy).
class TextReport
{
public:
    TextReport(const QString& path, ReportLayout layout);

    const ReportLayout& layout() const { return m_layout; }
    const QString& path() const { return m_file.path(); }
    int pageNumber() const { return m_pageNumber; } // pages begun so far
    bool hasDetail() const { return m_detailWritten; }

    // The shop's name and address were read with the report's rows (takeShop): no page header reads the
    // control row again.
    void shopTaken() { m_shopRead = true; }

    // Titles of the pages that begin from now on.
    void setTitles(const QStringList& titles) { m_layout.titles = titles; }
    // Lines after the titles of the pages that begin from now on.
    void setLinesAfterTitles(const QStringList& lines) { m_layout.linesAfterTitles = lines; }

    // One detail line made of values fitted to the layout's columns.
    void addRow(const QStringList& values);
    // Detail lines kept together on one page, counting as the given number of lines towards the page
    // length (by default as many as there are lines).
    void addDetail(const QStringList& lines, int countsAs = -1);
    // The same for lines put together in place, each written in one piece: one line counting as one,
    // and lines kept together counting as the given number.
    void addDetail(const LineBuilder& line);
    void addDetail(std::initializer_list<const LineBuilder*> lines, int countsAs);
    // The next detail line begins a new page (with the page-break line when a page is open).
    void startNewPage();
    // The next detail line begins a page numbered 1 again, directly under what was written last: no
    // page-break line (reports whose every part, such as one member's list, numbers its own pages).
    void restartPages();
    // True when the next detail line begins a new page after ending the open one.
    bool pageBreakDue() const;
    // A new section: a line holding only a form feed ends the open page, and the next detail line begins
    // a page numbered 1 again.
    void startSection();

    // Writes a line as it is, outside the paging (a report's own closing lines).
    void writeLine(const QString& text) { m_file.writeLine(text); }
    void writeLine(const LineBuilder& line) { m_file.writeLine(line.utf8()); }

    // The standard trailer, when at least one detail line was written.
    void writeTrailer(const QStringList& totalLines = {});
    void commit() { m_file.commit(); }
    // writeTrailer() and commit().
    void finish(const QStringList& totalLines = {});

private:
    void beginPageIfDue();
    void writePageTop();

    ReportLayout m_layout;
    ReportFile m_file;
    int m_pageNumber = 0;
    int m_linesOnPage = 0;
    bool m_pageOpen = false;
    bool m_shopRead = false; // the first page header has read the control row
    bool m_detailWritten = false;
};
