/*
 * Works out column widths in whole pixels, rounding fractions up so that a text is not cut. Cells
 * take the text or the style's check box, plus a pixel for a table's grid line; headings that wrap
 * are fitted by a bisection in headingWidth, with wrappedFits as its test.
 */
#include "ColumnFit.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <cmath>

namespace
{

int ceilWidth(const QFontMetricsF& metrics, const QString& text)
{
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

// Whether the heading, wrapped at blanks into lines `width` pixels wide, fits `height` pixels.
bool wrappedFits(const QFontMetricsF& metrics, const QString& heading, Qt::Alignment alignment, int width,
                 int height)
{
    // The 10000 pixels of height leave the text free to run on; its needed width is tested too, as
    // a word wider than the lines sticks out.
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, width, 10000), int(alignment) | Qt::TextWordWrap, heading);
    return std::ceil(needed.width()) <= width && std::ceil(needed.height()) <= height;
}

} // namespace

int ColumnFit::cellWidth(const QWidget& view, const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const auto* table = qobject_cast<const QTableView*>(&view);
    const int gridLine = table && table->showGrid() ? 1 : 0;
    // With a focus margin of 2, a text of 40.2 pixels in a table with a grid takes 41 + 2 * 3 + 1
    // = 48 pixels.
    return ceilWidth(QFontMetricsF(font), text) + 2 * margin + gridLine;
}

int ColumnFit::checkBoxWidth(const QWidget& view)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::Checked;
    const int checkBox =
        view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
    const auto* table = qobject_cast<const QTableView*>(&view);
    return checkBox + (table && table->showGrid() ? 1 : 0);
}

int ColumnFit::headingWidth(const QHeaderView& header, const QString& heading)
{
    if (heading.isEmpty())
        return 0;
    const QFontMetricsF metrics(header.font());
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int oneLine = int(std::ceil(metrics.boundingRect(heading).width())) + 1;
    const Qt::Alignment alignment = header.defaultAlignment();
    if (!(int(alignment) & Qt::TextWordWrap))
        return oneLine + margins;
    // A header of a fixed height wraps its headings into it; one that follows its font has a single line.
    const bool fixedHeight = header.minimumHeight() == header.maximumHeight();
    const int room = fixedHeight ? std::max(header.height() - margins, int(std::ceil(metrics.height())))
                                 : int(std::ceil(metrics.height()));
    // The narrowest width whose wrapped lines fit the room; the widest word is the least it can be.
    int low = 0;
    for (const QString& word : heading.split(u' ', Qt::SkipEmptyParts))
        low = std::max(low, ceilWidth(metrics, word));
    int high = std::max(low, oneLine);
    // The bisection needs an upper end that fits, and the width of one line may just miss, so it
    // is widened by at most 16 pixels.
    for (int widened = 0; widened < 16 && !wrappedFits(metrics, heading, alignment, high, room); ++widened)
        ++high;
    // From 40 and 90, a fit at 65 makes high 65, then a miss at 52 makes low 53; the two meet at
    // the narrowest width found to fit.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (wrappedFits(metrics, heading, alignment, middle, room))
            high = middle;
        else
            low = middle + 1;
    }
    return high + margins;
}
