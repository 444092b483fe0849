/*
 * Prints the discs one member holds as a fixed-width text report and shows it in the preview.
 * printPendingList reads the list, writeSearchPend sends one line per disc through a TextReport,
 * and layoutFor and discLine supply the page top and the lines. Both take the same PendingLayout,
 * which keeps headings and columns in step.
 */
#include "SearchPendReport.h"

#include "PendingList.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "printing/ShowPreview.h"
#include "printing/TextReport.h"

using ReportText::Align;
using ReportText::Column;

namespace
{

// The headings are fixed texts spaced by hand to suit discColumns; a change to a column width
// there needs the same change here.
const QString PlainHeading1 =
    QStringLiteral("Sl. Media    Media                 Language    Actors                  Issued");
const QString PlainHeading2 =
    QStringLiteral("No. Code     Name                                                       Date");
const QString ExtendedHeading1 = QStringLiteral(
    "Sl. Media    Media                 Language    Actors             Issued       Rent   Days    Bal");
const QString ExtendedHeading2 = QStringLiteral(
    "No. Code     Name                                                  Date                      Amount");

// Serial, media code, name, language, actors and issue date; the extended list cuts the actors shorter.
QList<Column> discColumns(PendingLayout layout)
{
    // The five characters taken from the actors make room for the figures; the extended headings
    // have Issued five places further left to match.
    const int actorsWidth = layout == PendingLayout::Plain ? 20 : 15;
    return {Column{2, Align::Right}, Column{7}, Column{20}, Column{10}, Column{actorsWidth}, Column{10}};
}

// Rent per day, days and amount after the category, two blanks apart, printed whole when longer.
const QList<Column> FigureColumns = {Column{3, Align::Figure}, Column{5, Align::Figure},
                                     Column{6, Align::Figure}};

// A member RAVI with the code C12 gives "RAVI - [C12]", in the title as well as in the address
// block.
QString nameAndCode(const PendingMember& member)
{
    return member.name + QStringLiteral(" - [") + member.code + QLatin1Char(']');
}

QString titleOf(const PendingMember& member)
{
    return QStringLiteral("Pending CDs from ") + nameAndCode(member);
}

// The member and reference blocks of the extended page top, between the title and the "=" rule.
QStringList memberBlock(const PendingMember& m, int width)
{
    const QString tenBlanks(10, u' ');
    const QString rule(width, u'-');
    return {QString(),
            rule,
            QStringLiteral("Address  : ") + nameAndCode(m),
            tenBlanks + m.address[0] + u' ' + m.address[1],
            tenBlanks + m.address[2] + u' ' + m.address[3] + u' ' + m.address[4],
            QStringLiteral("Phone(R) : ") + m.phoneR,
            QStringLiteral("Phone(O) : ") + m.phoneO,
            QStringLiteral("Mobile   : ") + m.mobile,
            rule,
            QStringLiteral("Ref.  By : ") + m.refName,
            QStringLiteral("Address  : ") + m.refAddress[0] + u' ' + m.refAddress[1],
            tenBlanks + m.refAddress[2] + u' ' + m.refAddress[3],
            QStringLiteral("Phone(R) : ") + m.refPhoneR,
            QStringLiteral("Phone(O) : ") + m.refPhoneO,
            QStringLiteral("Mobile   : ") + m.refMobile};
}

// The 50 counts detail lines only, and each disc is one detail line, so a member with 60 discs
// runs on to a second page.
ReportLayout layoutFor(const PendingList& list, PendingLayout layout)
{
    ReportLayout report;
    report.width = layout == PendingLayout::Plain ? 80 : 100;
    report.detailLinesPerPage = 50;
    report.titles = {titleOf(list.member)};
    report.headingRule = u'-';
    if (layout == PendingLayout::Plain) {
        report.headings = {PlainHeading1, PlainHeading2};
    } else {
        // The rule lines in the block are drawn to the report's width, so the width has to be set
        // before this call.
        report.linesAfterTitles = memberBlock(list.member, report.width);
        report.headings = {ExtendedHeading1, ExtendedHeading2};
    }
    return report;
}

QString discLine(const PendingDisc& disc, int serial, PendingLayout layout)
{
    // The category has no column of its own: it follows the row in brackets at its full length,
    // and the extended figures come after it.
    QString line = ReportText::row(discColumns(layout),
                                   {QString::number(serial), disc.mediaCode, disc.mediaName, disc.language,
                                    disc.actors, disc.issued.toString(QStringLiteral("dd/MM/yyyy"))}) +
                   QStringLiteral(" (") + disc.category + QLatin1Char(')');
    // A disc issued today has 0 days but is charged for one, so 1 is printed; that way rent times
    // days agrees with the amount on the same line, for example 20, 1 and 20.
    if (layout == PendingLayout::Extended)
        line +=
            QStringLiteral("  ") +
            ReportText::row(FigureColumns, {disc.rentPerDay, QString::number(disc.days == 0 ? 1 : disc.days),
                                            disc.accrued.plainText()});
    return line;
}

} // namespace

QString searchPendPath()
{
    return ProgramFolder::file(QStringLiteral("SearchPend.prn"));
}

void writeSearchPend(const QString& path, const PendingList& list, PendingLayout layout)
{
    TextReport report(path, layoutFor(list, layout));
    // Raised before each line is built, so the first disc is number 1.
    int serial = 0;
    for (const PendingDisc& disc : list.discs)
        report.addDetail({discLine(disc, ++serial, layout)});
    report.finish();
}

bool printPendingList(const QString& customerCode, PendingLayout layout)
{
    // Needs an open DbConnection, as it is dereferenced here.
    const PendingList list = readPendingList(*DbConnection, customerCode);
    // Leaving before anything is written keeps the report file of an earlier print as it was and
    // opens no preview.
    if (list.discs.isEmpty())
        return false;
    const QString path = searchPendPath();
    // The report is finished when this returns, so the preview opens on the complete text.
    writeSearchPend(path, list, layout);
    ShowPreview(path);
    return true;
}
