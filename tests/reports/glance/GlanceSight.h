#pragma once

// What the owner sees of the shop-at-a-glance charts, read from their scenes and pictures: whether every
// bar is named by a caption shown whole and apart from the others, whether a text anywhere is cut, and
// where a picture holds ink.

#include "BarCaptions.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include <functional>

namespace GlanceSight
{

inline qsizetype barCount(const QChart* chart)
{
    qsizetype bars = 0;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* barSeries = qobject_cast<QAbstractBarSeries*>(series)) {
            for (const QBarSet* set : barSeries->barSets())
                bars = std::max(bars, qsizetype(set->count()));
        }
    }
    return bars;
}

// The texts of the scene that were cut to fit ("Balance paym..."): none may be.
inline QStringList cutTexts(const QGraphicsScene& scene)
{
    QStringList cut;
    for (const QGraphicsItem* item : scene.items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item))
            text = rich->toPlainText();
        else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            text = simple->text();
        if (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
            cut << text;
    }
    return cut;
}

// What is wrong with the naming of the chart's bars within `visible` (scene coordinates); empty when the
// captions shown are exactly `expected` (every bar when empty), each whole, inside `visible`, none
// overlapping another (a caption's second line included).
inline QString namingFault(const QChart* chart, const QRectF& visible, QList<int> expected = {})
{
    const auto* captions = chart->findChild<BarCaptions*>();
    if (!captions)
        return QStringLiteral("no captions");
    if (expected.isEmpty()) {
        for (int bar = 0; bar < barCount(chart); ++bar)
            expected << bar;
    }
    if (captions->shownBars() != expected) {
        QStringList shown;
        for (int bar : captions->shownBars())
            shown << QString::number(bar);
        return QStringLiteral("captions shown for bars ") + shown.join(u',');
    }
    QList<const QGraphicsTextItem*> items;
    for (int bar : expected) {
        if (!captions->items().at(bar)->isVisible())
            return QStringLiteral("caption %1 hidden").arg(bar);
        items << captions->items().at(bar);
        if (captions->contextItems().at(bar)->isVisible())
            items << captions->contextItems().at(bar);
    }
    QList<QRectF> taken;
    for (const QGraphicsTextItem* item : items) {
        const QString text = item->toPlainText();
        const QRectF box = item->sceneBoundingRect();
        if (!visible.contains(box))
            return QStringLiteral("caption %1 outside what is seen").arg(text);
        if (item->document()->idealWidth() > item->textWidth() + 0.5)
            return QStringLiteral("caption %1 wider than its room").arg(text);
        for (const QRectF& other : taken) {
            const QRectF common = other.intersected(box);
            if (common.width() > 0.5 && common.height() > 0.5)
                return QStringLiteral("caption %1 overlaps another").arg(text);
        }
        taken << box;
    }
    return QString();
}

// The dark pixels (text, bars, markers) in a rectangle of the picture.
inline int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 150)
                ++ink;
        }
    }
    return ink;
}

// The captions shown that a picture of the chart does not show: those whose place in the picture looks
// the same with the caption taken away (covered by what is drawn over it, drawn without ink, or outside
// what is drawn). `draw` draws a rectangle of the scene as the picture has it.
inline QStringList captionsNotSeen(const QChart* chart, const std::function<QImage(const QRectF&)>& draw)
{
    QStringList unseen;
    const auto* captions = chart->findChild<BarCaptions*>();
    if (!captions)
        return {QStringLiteral("no captions")};
    for (int bar : captions->shownBars()) {
        for (QGraphicsTextItem* item : {captions->items().at(bar), captions->contextItems().at(bar)}) {
            if (!item->isVisible())
                continue;
            const QRectF place = item->sceneBoundingRect();
            const QImage with = draw(place);
            item->setVisible(false);
            const QImage without = draw(place);
            item->setVisible(true);
            // A few dots of every letter at least.
            qsizetype changed = 0;
            for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
                for (int x = 0; x < std::min(with.width(), without.width()); ++x)
                    changed += with.pixel(x, y) != without.pixel(x, y);
            }
            const QString text = item->toPlainText();
            if (changed < 3 * text.count(QRegularExpression(QStringLiteral("\\S"))))
                unseen << text;
        }
    }
    return unseen;
}

} // namespace GlanceSight
