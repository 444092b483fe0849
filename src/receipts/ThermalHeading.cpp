/*
 * Writes the shop's name, its address and the paper's title to the printer, choosing the largest
 * form of the name that fits. Widths are measured on the text as it will print, so conversion to
 * the code page comes before any fitting.
 */
#include "ThermalHeading.h"

#include "ReportText.h"
#include "SlipLines.h"

#include <QStringList>

namespace
{

using ReportText::length;

// The name on two lines of at most `cells` characters, broken at the last blank that leaves the first
// within them; nothing where the rest does not fit the second.
QStringList onTwoLines(const QString& name, int cells)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString first;
    qsizetype taken = 0;
    for (; taken < words.size(); ++taken) {
        const QString longer = first.isEmpty() ? words.at(taken) : first + u' ' + words.at(taken);
        if (length(longer) > cells)
            break;
        first = longer;
    }
    // Either the first word alone is too wide, or all the words fit one line and there is nothing
    // to break.
    if (taken == 0 || taken == words.size())
        return {};
    const QString rest = words.mid(taken).join(u' ');
    if (length(rest) > cells)
        return {};
    return {first, rest};
}

} // namespace

namespace ThermalHeading
{

void write(EscPosWriter& out, const ShopHeading& shop, const QString& title,
           const ReceiptPrinterSettings& printer)
{
    const int columns = printer.columns;
    // A double-size character takes two columns: 48 columns hold 24 of them, 42 hold 21.
    const int doubleCells = columns / 2;
    const QString name = SlipLines::shown(shop.name, printer.codePage).trimmed();
    out.align(EscPosWriter::Align::Centre);
    if (length(name) <= doubleCells) {
        out.doubleSize(true).line(name).doubleSize(false);
    } else if (const QStringList halves = onTwoLines(name, doubleCells); !halves.isEmpty()) {
        out.doubleSize(true).line(halves.at(0)).line(halves.at(1)).doubleSize(false);
    } else {
        for (const QString& line : SlipLines::wrapped(QString(), name, columns))
            out.line(line);
    }
    QStringList address;
    for (const QString& line : {shop.address1, shop.address2}) {
        const QString printed = SlipLines::shown(line, printer.codePage).trimmed();
        if (!printed.isEmpty())
            address << printed;
    }
    // Without this check wrapped would return one empty line for an empty address.
    if (!address.isEmpty()) {
        for (const QString& line : SlipLines::wrapped(QString(), address.join(QStringLiteral(", ")), columns))
            out.line(line);
    }
    // The alignment goes back to left only after the title, so the title is still centred.
    out.line().line(title).align(EscPosWriter::Align::Left);
    out.line(ReportText::rule(columns, u'-'));
}

} // namespace ThermalHeading
