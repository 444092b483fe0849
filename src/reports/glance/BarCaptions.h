#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class QAbstractBarSeries;
class QChart;
class QGraphicsTextItem;

// Names the bars of a chart in the chart itself, where its category axis would cut every name that does
// not fit its bar down to "…": under the bars of a column chart, as many side by side as the width
// holds, or beside the bars of a row chart, each written whole and wrapped to the room the chart leaves
// left of its bars. The captions follow the chart's plot area whenever it changes (a resized window, a
// page of another size).
class BarCaptions : public QObject
{
    Q_OBJECT
public:
    struct Caption {
        QString text;        // the bar's name: "5", "Mar", "0-7", "1. Sholay (D)"
        QString context;     // written under the first caption shown and wherever it changes from the
                             // caption shown before: the month of a day, the year of a month
        bool anchor = false; // kept first when not all fit: the first bar, the first of a month, January
        int number = 0;      // what the thinning steps count: the day of the month, the months since
                             // the year 0
    };
    enum class Along { Columns, Rows };

    // Columns with `steps` (rising): when the captions do not fit side by side, the anchors and the
    // captions whose number is a multiple of the first step that leaves them room are shown. Columns
    // without steps: every caption, wrapped to its bar's width. Rows: every caption, whole.
    BarCaptions(QChart* chart, QAbstractBarSeries* series, Along along, QList<Caption> captions,
                QList<int> steps = {});

    // The bars whose captions are shown, in order, and a shown caption's text as written.
    QList<int> shownBars() const;
    QString shownText(int bar) const;
    // The captions' items (a hidden one for a caption not shown), in the order of the bars, and the items of
    // their second lines (hidden where none is shown).
    const QList<QGraphicsTextItem*>& items() const { return m_items; }
    const QList<QGraphicsTextItem*>& contextItems() const { return m_contexts; }

    // The captions shown when only every `spacing`th bar has room for one (see the constructor).
    static QList<int> thin(const QList<Caption>& captions, int spacing, const QList<int>& steps);

    // The share of a row chart's width its captions take, and the most they take where their lines are
    // too many for the bars' height.
    static constexpr qreal RowsShare = 0.42;
    static constexpr qreal MostRowsShare = 0.6;

private:
    void reserveRoom();
    void place();
    void placeColumns();
    void placeRows();
    qreal lineHeight() const;

    QChart* m_chart;
    QAbstractBarSeries* m_series;
    Along m_along;
    QList<Caption> m_captions;
    QList<int> m_steps;
    QFont m_font;
    QList<QGraphicsTextItem*> m_items;
    QList<QGraphicsTextItem*> m_contexts;
    QList<int> m_shown;
    qreal m_left = -1;   // the chart's left margin as it was given, before the room for the rows
    qreal m_bottom = -1; // and its bottom margin, before the room for the columns
    qreal m_tallest = 0; // the tallest column caption met, where taller than two lines
    qreal m_rowsShare = RowsShare;
};
