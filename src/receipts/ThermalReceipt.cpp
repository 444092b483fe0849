#include "ThermalReceipt.h"

#include "AmountInWords.h"
#include "ReportText.h"
#include "SlipLines.h"
#include "ThermalHeading.h"

#include <QStringList>

#include <algorithm>

namespace
{

using ReportText::blanks;
using ReportText::fit;
using ReportText::length;
using SlipLines::wrapped;

constexpr int CodeWidth = 7;   // a media code's column, as "Recpt.prn" cuts it
constexpr int AmountWidth = 8; // the amounts' column, wider where an amount of the slip needs it
constexpr int CodeModuleDots = 2;
constexpr int CodeHeightDots = 80;
// Lines fed after a slip the printer does not cut, so its end clears the tear bar.
constexpr int TearFeedLines = 4;

// The total in words: the whole rupees as AmountInWords speaks them, "Zero" for none.
QString inWords(const Money& total)
{
    const QString words = AmountInWords(total).trimmed();
    return words.isEmpty() && total.paise() >= 0 && total.wholeRupees() == 0 ? QStringLiteral("Zero") : words;
}

// Two texts on one line, the second at its right end; on two lines where they do not fit.
QStringList leftAndRight(const QString& left, const QString& right, int width)
{
    const int room = width - length(left) - length(right);
    if (room >= 1)
        return {left + blanks(room) + right};
    return {left, QString(right).rightJustified(width)};
}

class SlipWriter
{
public:
    explicit SlipWriter(const ReceiptPrinterSettings& printer)
        : m_printer(printer), m_width(printer.columns), m_out(printer.codePage, printer.font)
    {
    }

    // A stored text as the printer prints it, one character a column (stand-ins, marks folded or
    // dropped): every width the slip is laid out to counts these.
    QString shown(const QString& text) const { return SlipLines::shown(text, m_printer.codePage); }

    void drawer()
    {
        if (m_printer.drawer)
            m_out.drawerPulse(*m_printer.drawer, m_printer.pulseMs);
    }

    void heading(const ShopHeading& shop, const QString& title)
    {
        ThermalHeading::write(m_out, shop, title, m_printer);
    }

    void lines(const QStringList& lines)
    {
        for (const QString& line : lines)
            m_out.line(line);
    }
    void line(const QString& text = {}) { m_out.line(text); }
    void bold(const QString& text) { m_out.bold(true).line(text).bold(false); }
    void rule(QChar character) { m_out.line(ReportText::rule(m_width, character)); }

    // The end of every slip: the number as a code, then the cut (or the feed past the tear bar).
    QByteArray finish(const QString& code)
    {
        m_out.line();
        m_out.code128(code, CodeModuleDots, CodeHeightDots);
        if (m_printer.cut)
            m_out.cut();
        else
            m_out.feed(TearFeedLines);
        return m_out.bytes();
    }

    int width() const { return m_width; }

private:
    const ReceiptPrinterSettings& m_printer;
    const int m_width;
    EscPosWriter m_out;
};

// The item lines' columns: the media code, the title in what the code and the amounts leave.
struct ItemColumns {
    int amount = AmountWidth;
    int title = 0;

    ItemColumns(const ReceiptSlip& slip, int width)
    {
        for (const ReceiptSlip::Item& item : slip.items)
            amount = std::max(amount, length(ReportText::amount(item.amount)));
        amount = std::max(amount, length(ReportText::amount(slip.total())));
        title = std::max(1, width - CodeWidth - 1 - 1 - amount);
    }

    QString line(const QString& code, const QString& title, const QString& amount) const
    {
        return fit(ReportText::left(code, CodeWidth), {CodeWidth, ReportText::Align::Left}) + u' ' +
               fit(title, {this->title, ReportText::Align::Left}) + u' ' +
               fit(amount, {this->amount, ReportText::Align::Figure});
    }
};

QString dated(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

namespace ThermalReceipt
{

QByteArray slip(const ReceiptSlip& stored, const ShopHeading& shop, const ReceiptPrinterSettings& printer,
                bool openDrawer)
{
    const bool issue = stored.kind == ReceiptSlip::Kind::Issue;
    SlipWriter out(printer);
    // The slip's texts as they will print, so that each line is padded by the columns it takes.
    ReceiptSlip slip = stored;
    slip.number = out.shown(stored.number);
    slip.memberCode = out.shown(stored.memberCode);
    slip.memberName = out.shown(stored.memberName);
    for (ReceiptSlip::Item& item : slip.items) {
        item.code = out.shown(item.code);
        item.title = out.shown(item.title);
    }
    if (openDrawer)
        out.drawer();
    out.heading(shop, issue ? QStringLiteral("Issue Slip") : QStringLiteral("Receipt"));
    out.lines(
        leftAndRight((issue ? QStringLiteral("Doc. No.: ") : QStringLiteral("Rec. No.: ")) + slip.number,
                     QStringLiteral("Date: ") + dated(slip.date), out.width()));
    out.lines(wrapped(QStringLiteral("Name    : "),
                      slip.memberName + QStringLiteral(" [") + slip.memberCode + QStringLiteral("]"),
                      out.width()));
    out.rule(u'=');
    const ItemColumns columns(slip, out.width());
    out.line(columns.line(QStringLiteral("Code"), QStringLiteral("Title"),
                          issue ? QStringLiteral("Rent/day") : QStringLiteral("Paid")));
    out.rule(u'-');
    for (const ReceiptSlip::Item& item : slip.items)
        out.line(columns.line(item.code, item.title, ReportText::amount(item.amount)));
    out.rule(u'-');
    if (issue) {
        out.bold(QStringLiteral("Due back: ") + dated(slip.dueBack()));
    } else {
        out.bold(columns.line(QString(), QStringLiteral("Total"), ReportText::amount(slip.total())));
        out.rule(u'=');
        out.lines(wrapped(QStringLiteral("In Words : "),
                          QStringLiteral("Rupees ") + inWords(slip.total()) + QStringLiteral(" Only"),
                          out.width()));
    }
    return out.finish(ReportText::oneLine(stored.number).trimmed());
}

QByteArray drawerOnly(const ReceiptPrinterSettings& printer)
{
    EscPosWriter out(printer.codePage, printer.font);
    if (printer.drawer)
        out.drawerPulse(*printer.drawer, printer.pulseMs);
    return out.bytes();
}

QByteArray testReceipt(const ShopHeading& shop, const ReceiptPrinterSettings& printer)
{
    SlipWriter out(printer);
    out.heading(shop, QStringLiteral("Test receipt"));
    out.lines(
        wrapped(QString(),
                QStringLiteral("%1 mm, %2 columns, font %3, %4")
                    .arg(printer.paperWidth)
                    .arg(printer.columns)
                    .arg(printer.font == EscPosWriter::Font::B ? QStringLiteral("B") : QStringLiteral("A"),
                         PrinterCodePages::name(printer.codePage)),
                out.width()));
    QString ruler;
    for (int column = 1; column <= out.width(); ++column)
        ruler += QChar(u'0' + column % 10);
    out.line(ruler);
    out.line(QStringLiteral("Café Zoë Ünal Niño £ €"));
    out.rule(u'-');
    return out.finish(QStringLiteral("0123456789"));
}

} // namespace ThermalReceipt
