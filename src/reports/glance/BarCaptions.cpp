/*
 * Writes the names of a chart's bars as text items in the chart's margin and makes that margin
 * large enough for them. The constructor creates the items hidden and reserves the first room;
 * after that a change of the plot area leads to place(), which positions the items for columns or
 * rows. If the wrapped text turns out too tall, placing calls reserveRoom() again, and the changed
 * margin brings another placing. The room asked for while placing only grows, so this settles.
 */
#include "BarCaptions.h"

#include <QAbstractBarSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace
{

// Room between two captions side by side, and between the captions and the plot.
constexpr qreal Gap = 3;

} // namespace

BarCaptions::BarCaptions(QChart* chart, QAbstractBarSeries* series, Along along, QList<Caption> captions,
                         QList<int> steps)
    : QObject(chart), m_chart(chart), m_series(series), m_along(along), m_captions(std::move(captions)),
      m_steps(std::move(steps))
{
    m_font = chart->font();
    m_font.setPointSizeF(7.5);
    const auto newItem = [this, chart](Qt::Alignment alignment) {
        auto* item = new QGraphicsTextItem(chart);
        item->setFont(m_font);
        item->setDefaultTextColor(QColor(0x20, 0x20, 0x20));
        item->document()->setDocumentMargin(0);
        // Wrapped between words, or within a word too long for a line of its own.
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        item->document()->setDefaultTextOption(option);
        item->setVisible(false);
        return item;
    };
    // Both lists get one item per caption, so a bar's number is the index into m_captions, m_items
    // and m_contexts alike.
    for (int bar = 0; bar < m_captions.size(); ++bar) {
        m_items << newItem(along == Along::Columns ? Qt::AlignHCenter : Qt::AlignLeft);
        m_contexts << newItem(Qt::AlignHCenter);
    }
    // The margins are kept as they were given, because reserveRoom() computes from them anew;
    // adding to the current margins would make them grow with each call.
    const QMargins margins = chart->margins();
    m_left = margins.left();
    m_bottom = margins.bottom();
    reserveRoom();
    // Rows also follow the chart's geometry, since their margin is a share of its width. The
    // margin of columns depends on line heights alone.
    connect(chart, &QChart::plotAreaChanged, this, &BarCaptions::place);
    if (along == Along::Rows)
        connect(chart, &QChart::geometryChanged, this, &BarCaptions::reserveRoom);
}

qreal BarCaptions::lineHeight() const
{
    return QFontMetricsF(m_font).lineSpacing();
}

void BarCaptions::reserveRoom()
{
    QMargins margins = m_chart->margins();
    // Columns keep at least two lines, one for the caption and one for its context. Rows take
    // their share of the width: at 0.42 a chart 500 wide gives them about 210 besides its own
    // margin.
    if (m_along == Along::Columns)
        margins.setBottom(int(std::ceil(m_bottom + std::max(m_tallest, 2 * lineHeight()) + Gap)));
    else
        margins.setLeft(int(std::ceil(m_left + m_chart->size().width() * m_rowsShare)));
    // Setting margins can move the plot area and so call place() again; leaving equal margins
    // alone ends that circle.
    if (margins != m_chart->margins())
        m_chart->setMargins(margins);
}

QList<int> BarCaptions::thin(const QList<Caption>& captions, int spacing, const QList<int>& steps)
{
    QList<int> shown;
    if (spacing <= 1) {
        for (int bar = 0; bar < captions.size(); ++bar)
            shown << bar;
        return shown;
    }
    // The first step not smaller than the spacing is taken: with steps 2, 5, 10 and a spacing of 3
    // it is 5. If the spacing exceeds all steps, only anchors remain as candidates.
    const auto step = std::find_if(steps.cbegin(), steps.cend(), [spacing](int s) { return s >= spacing; });
    for (int bar = 0; bar < captions.size(); ++bar) {
        const Caption& c = captions.at(bar);
        const bool onStep = step != steps.cend() && c.number % *step == 0;
        if (!c.anchor && !onStep)
            continue;
        // With step 5 and spacing 3, the days 1 to 31 show bars 0, 4, 9, 14, 19, 24 and 29. The
        // next month's first day is bar 31, only 2 after bar 29, and as an anchor it takes that
        // one's place. An anchor too close to another anchor is left out.
        if (shown.isEmpty() || bar - shown.last() >= spacing)
            shown << bar;
        else if (c.anchor && !captions.at(shown.last()).anchor)
            shown.last() = bar; // an anchor goes before the caption too close ahead of it
    }
    return shown;
}

void BarCaptions::place()
{
    if (m_captions.isEmpty())
        return;
    if (m_along == Along::Columns)
        placeColumns();
    else
        placeRows();
}

void BarCaptions::placeColumns()
{
    const QRectF plot = m_chart->plotArea();
    // The pitch is the distance between the centres of the first two bars; a single bar has the
    // whole plot to itself.
    const qreal first = m_chart->mapToPosition(QPointF(0, 0), m_series).x();
    const qreal pitch =
        m_captions.size() > 1 ? m_chart->mapToPosition(QPointF(1, 0), m_series).x() - first : plot.width();
    if (pitch <= 0)
        return;
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const Caption& c : m_captions)
        widest = std::max(widest, metrics.horizontalAdvance(c.text));
    // Without steps every caption is shown, wrapped to its bar's width.
    const int spacing = m_steps.isEmpty() ? 1 : std::max(1, int(std::ceil((widest + Gap) / pitch)));
    m_shown = thin(m_captions, spacing, m_steps);
    // With a widest caption of 20, a pitch of 10 and the gap of 3, the spacing is 3 and the room 3
    // * 10 - 3 = 27. With steps the room is never less than the widest caption, so none of them
    // wraps.
    const qreal room = std::max(spacing * pitch - Gap, m_steps.isEmpty() ? qreal(1) : widest);
    QString context;
    qreal tallest = 0;
    // All items are hidden first, because a narrower chart may show fewer bars than the last
    // placing did.
    for (int bar = 0; bar < m_captions.size(); ++bar) {
        m_items.at(bar)->setVisible(false);
        m_contexts.at(bar)->setVisible(false);
    }
    for (int bar : m_shown) {
        const Caption& c = m_captions.at(bar);
        const qreal x = m_chart->mapToPosition(QPointF(bar, 0), m_series).x();
        QGraphicsTextItem* item = m_items.at(bar);
        item->setPlainText(c.text);
        item->setTextWidth(room);
        item->setPos(x - room / 2, plot.bottom() + Gap);
        item->setVisible(true);
        tallest = std::max(tallest, item->boundingRect().height());
        // The month or year under its first caption, as wide as it is: the captions beside have no
        // second line.
        if (!c.context.isEmpty() && c.context != context) {
            QGraphicsTextItem* under = m_contexts.at(bar);
            under->setPlainText(c.context);
            const qreal width = metrics.horizontalAdvance(c.context) + 1;
            under->setTextWidth(width);
            under->setPos(x - width / 2, plot.bottom() + Gap + lineHeight());
            under->setVisible(true);
        }
        // Only shown captions are remembered, so if the first day of a month is thinned out, the
        // month appears under the next day shown.
        context = c.context;
    }
    // A caption wrapped to more lines than the room kept for them gets more room: the plot gets smaller.
    if (tallest > std::max(m_tallest, 2 * lineHeight()) + 0.5) {
        m_tallest = tallest;
        reserveRoom();
    }
}

void BarCaptions::placeRows()
{
    const QRectF plot = m_chart->plotArea();
    const qreal left = m_chart->rect().left() + m_left;
    // One gap lies between caption and plot, the other is spare. Without any room the captions
    // stay as they were last placed.
    const qreal room = plot.left() - 2 * Gap - left;
    if (room <= 0)
        return;
    // The absolute value is taken because the vertical position may rise or fall with the bar's
    // number.
    const qreal pitch = m_captions.size() > 1 ? std::abs(m_chart->mapToPosition(QPointF(0, 1), m_series).y() -
                                                         m_chart->mapToPosition(QPointF(0, 0), m_series).y())
                                              : plot.height();
    m_shown.clear();
    qreal tallest = 0;
    for (int bar = 0; bar < m_captions.size(); ++bar) {
        QGraphicsTextItem* item = m_items.at(bar);
        item->setPlainText(m_captions.at(bar).text);
        item->setTextWidth(room);
        const qreal y = m_chart->mapToPosition(QPointF(0, bar), m_series).y();
        item->setPos(left, y - item->boundingRect().height() / 2);
        item->setVisible(true);
        tallest = std::max(tallest, item->boundingRect().height());
        m_shown << bar;
    }
    // Captions wrapped to more lines than a bar's height holds get a wider room, up to the most the bars
    // can spare.
    if (tallest > pitch && m_rowsShare < MostRowsShare) {
        // The share goes from 0.42 to 0.48, 0.54 and on to the limit of 0.6. It is not lowered
        // again when the chart grows.
        m_rowsShare = std::min(m_rowsShare + 0.06, MostRowsShare);
        reserveRoom();
    }
}

QList<int> BarCaptions::shownBars() const
{
    return m_shown;
}

QString BarCaptions::shownText(int bar) const
{
    // This also turns away numbers outside the list, before they are used as an index.
    if (!m_shown.contains(bar))
        return QString();
    const QGraphicsTextItem* under = m_contexts.at(bar);
    return m_items.at(bar)->toPlainText() +
           (under->isVisible() ? QLatin1Char('\n') + under->toPlainText() : QString());
}
