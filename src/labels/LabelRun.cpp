/*
 * Turns faces into measured, positioned labels and paints them. prepare() does the checking and
 * stores each label's bars, module width and rectangle; print() sets up the device and calls
 * paintPage() for each page, which hands the labels of that page to paintLabel(). The helpers for
 * padding, line height and bar height are shared by prepare() and paintLabel(), so the sizes that
 * were checked are the sizes drawn. A size changed on one side only would break that agreement.
 */
#include "LabelRun.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double MaxLineHeight = 4.2;
constexpr double MinLineHeight = 2.2;
constexpr double MinBarsHeight = 5;
constexpr double MaxBarsHeight = 20;
constexpr double BarsSpacing = 0.6; // between the bars and a line of text
const QString FontFamily = QStringLiteral("Liberation Sans");

// At most 1.5 mm at each edge, less on labels narrower than 37.5 mm: a 30 mm label gets 1.2 mm.
double padding(const LabelSheet& sheet)
{
    return std::min(1.5, sheet.labelWidth * 0.04);
}

// 12% of the label's height, held within the two limits: 25 mm gives 3 mm, while 37 mm would give
// 4.44 and is held at 4.2.
double lineHeight(const LabelSheet& sheet)
{
    return std::clamp(sheet.labelHeight * 0.12, MinLineHeight, MaxLineHeight);
}

// The height the text and the spacing take, beside the bars.
double textHeight(const LabelSheet& sheet, const LabelFace& face)
{
    const qsizetype lines = face.above.size() + face.below.size();
    return lines * lineHeight(sheet) + (face.above.isEmpty() ? 0 : BarsSpacing) +
           (face.below.isEmpty() ? 0 : BarsSpacing);
}

// What the padding and the text leave, up to 20 mm. With one line above and one below, a 50 by 25
// mm label leaves 25 - 3 - 7.2 = 14.8 mm. Many lines can make the result negative; prepare()
// refuses such a label.
double barsHeight(const LabelSheet& sheet, const LabelFace& face)
{
    return std::min(MaxBarsHeight, sheet.labelHeight - 2 * padding(sheet) - textHeight(sheet, face));
}

QString millimetres(double value)
{
    return QString::number(value, 'f', 1);
}

// The longest start of the text that fits the width.
QString cutToFit(const QString& text, const QFontMetricsF& metrics, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Binary search on the number of characters: the start of length low fits, and lengths above
    // high are taken as too wide. This relies on the width growing with the length.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounded up so that low moves on when the two are neighbours: between 3 and 4 the middle
        // is 4; a middle of 3 that fits would loop forever.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low);
}

} // namespace

// The lines' two fonts at the device's size, with their measures, made once for a page.
struct LabelRun::Fonts {
    // The order of the fields matters: they are initialised as declared, and the metrics are built
    // from the fonts.
    QFont plain;
    QFont bold;
    QFontMetricsF plainMetrics;
    QFontMetricsF boldMetrics;

    Fonts(const QFont& font, QPaintDevice* device)
        : plain(font), bold(boldOf(font)), plainMetrics(plain, device), boldMetrics(bold, device)
    {
    }
    static QFont boldOf(QFont font)
    {
        font.setBold(true);
        return font;
    }
};

LabelRun::Prepared LabelRun::prepare(const QList<LabelFace>& faces, const LabelSheet& sheet, int firstRow,
                                     int firstColumn)
{
    if (!sheet.fitsPaper())
        return {std::nullopt,
                QStringLiteral("The labels do not fit on the paper with these margins and gaps.")};
    LabelRun run;
    run.m_sheet = sheet;
    // Place i belongs to face i. The places ascend by page, which pageCount() and paintPage() rely
    // on.
    const QList<LabelSheet::Place> places = sheet.places(int(faces.size()), firstRow, firstColumn);
    run.m_labels.reserve(faces.size());
    const double barsWidth = sheet.labelWidth - 2 * padding(sheet);
    for (qsizetype i = 0; i < faces.size(); ++i) {
        const LabelFace& face = faces.at(i);
        std::optional<Code128Bars> bars = Code128::encode(face.code);
        if (!bars)
            return {std::nullopt,
                    QStringLiteral("The code %1 cannot be printed: Code 128 cannot carry its characters.")
                        .arg(face.code)};
        // The quiet zones count in the width. A 70 mm label leaves 67 mm for the bars, so 268
        // modules give exactly 0.25 mm and 269 are refused.
        const double module = barsWidth / bars->modulesWithQuietZones();
        if (module < MinModule)
            return {
                std::nullopt,
                QStringLiteral("The code %1 does not fit the label: its bars would be narrower than %2 mm.")
                    .arg(face.code, QString::number(MinModule))};
        if (barsHeight(sheet, face) < MinBarsHeight) {
            // The height is rounded up to a tenth, so 13.61 is shown as 13.7 and not as a height
            // that is still too low.
            const double needed = 2 * padding(sheet) + textHeight(sheet, face) + MinBarsHeight;
            return {std::nullopt,
                    QStringLiteral("The labels are too low for their text and bars: a label needs %1 mm.")
                        .arg(millimetres(std::ceil(needed * 10) / 10))};
        }
        // A short code does not stretch over the label: 100 modules in 67 mm would give 0.67 mm
        // and are held at 0.5. The bars are moved from only after their modules have been counted.
        run.m_labels << Label{face, std::move(*bars), std::min(module, MaxModule), places.at(i)};
    }
    return {std::move(run), QString()};
}

int LabelRun::pageCount() const
{
    // The last label lies on the highest page, and pages count from 0.
    return m_labels.isEmpty() ? 0 : m_labels.last().place.page + 1;
}

// The index must lie between 0 and labelCount() - 1.
double LabelRun::moduleWidth(int label) const
{
    return m_labels.at(label).module;
}

bool LabelRun::print(QPagedPaintDevice& device) const
{
    const QSizeF paper = m_sheet.pageSize();
    const QPageSize size(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Full page mode puts the painter's origin at the paper's corner, where the label rectangles
    // are measured from. The layout is set before painting begins so that it holds for the first
    // page too.
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0, pages = pageCount(); page < pages; ++page) {
        // begin() has already opened the first page; asking for one there would leave a blank
        // sheet in front.
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, page);
    }
    return painter.end();
}

void LabelRun::paintPage(QPainter& painter, int page) const
{
    const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    QFont font(FontFamily);
    // The size follows the device's dots: a 4.2 mm line at 300 dpi gives 38.7, so 39 pixels. The
    // least is 1 because a font cannot have a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::lround(lineHeight(m_sheet) * 0.78 * dotsPerMm))));
    const Fonts fonts(font, painter.device());
    painter.save();
    painter.setPen(Qt::NoPen);
    // The labels of the page lie in one run of the list, in order.
    const auto first = std::lower_bound(m_labels.cbegin(), m_labels.cend(), page,
                                        [](const Label& label, int p) { return label.place.page < p; });
    for (auto it = first; it != m_labels.cend() && it->place.page == page; ++it)
        paintLabel(painter, *it, dotsPerMm, fonts);
    painter.restore();
}

void LabelRun::paintLabel(QPainter& painter, const Label& label, double dotsPerMm, const Fonts& fonts) const
{
    const QRectF rect = label.place.rect;
    const LabelFace& face = label.face;
    const double pad = padding(m_sheet);
    const double line = lineHeight(m_sheet);
    const double bars = barsHeight(m_sheet, face);
    const double textWidth = (rect.width() - 2 * pad) * dotsPerMm;
    const auto dots = [dotsPerMm](double mm) { return mm * dotsPerMm; };

    // The text, the bars and the text under them, centred from top to bottom.
    double y = rect.top() + (rect.height() - textHeight(m_sheet, face) - bars) / 2;
    // Writes at y and then moves y down one line, so the calls must run from top to bottom.
    const auto writeLine = [&](const QString& text, bool bold) {
        painter.setFont(bold ? fonts.bold : fonts.plain);
        painter.setPen(Qt::black);
        const QString shown = cutToFit(text, bold ? fonts.boldMetrics : fonts.plainMetrics, textWidth);
        painter.drawText(QRectF(dots(rect.left() + pad), dots(y), textWidth, dots(line)),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter.setPen(Qt::NoPen);
        y += line;
    };
    for (qsizetype i = 0; i < face.above.size(); ++i)
        writeLine(face.above.at(i), face.firstLineBold && i == 0);
    if (!face.above.isEmpty())
        y += BarsSpacing;

    // A module of whole dots where the device's dots allow one no narrower than the least.
    double module = label.module;
    // At 300 dpi a 0.5 mm module is 5.9 dots and becomes 5, or 0.42 mm. At 203 dpi a 0.25 mm
    // module is just under 2 dots; 1 dot would be 0.125 mm, so the fractional width stays.
    const double wholeDots = std::floor(dots(module));
    if (wholeDots / dotsPerMm >= MinModule)
        module = wholeDots / dotsPerMm;
    // Starting on a whole dot keeps the edges of whole-dot modules on the device's dots.
    const double left = std::round(dots(rect.center().x() - label.bars.modules * module / 2));
    const double top = dots(y);
    const double height = dots(bars);
    for (const Code128Bars::Bar& bar : label.bars.bars)
        painter.fillRect(QRectF(left + dots(bar.start * module), top, dots(bar.width * module), height),
                         Qt::black);
    y += bars;

    if (!face.below.isEmpty())
        y += BarsSpacing;
    for (const QString& text : face.below)
        writeLine(text, false);
}
