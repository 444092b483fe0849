#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

// The list of the two member searches: a list in report view with columns sized in twips (made just wide
// enough where that cannot show the heading or the column's widest value whole), aligned cells,
// text colours per cell, and the classic one-direction sorting: a click on a sorting column sorts by it
// and flips the list's single direction; a click on another column only sorts again by the current
// column in the current direction. Cells compare as text ("10" before "9"). A new fill shows the rows in
// the order given, unsorted, until the next header click.
class MemberListView : public QTreeWidget
{
    Q_OBJECT
public:
    struct ColumnSpec {
        QString heading;
        int widthTwips = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool sortsByItself = true; // false: a click only switches sorting on
        QString widest;            // the widest value the cells hold by design; none for free texts
    };
    struct Cell {
        Cell(QString cellText = QString(), QColor cellColour = QColor())
            : text(std::move(cellText)), colour(cellColour)
        {
        }
        QString text;
        QColor colour; // invalid: the list's default text colour
    };
    using Row = QList<Cell>;

    static constexpr int TwipsPerPixel = 15;

    MemberListView(const QList<ColumnSpec>& columns, QWidget* parent = nullptr);

    // Replaces every row at once, in the given order.
    void fill(const QList<Row>& rows);

    // The first cell of the selected row; empty when no row is selected.
    QString selectedCode() const;

    int sortColumnChosen() const { return m_sortColumn; }
    Qt::SortOrder sortDirection() const { return m_direction; }

    // Clicks a header as the operator does.
    void clickHeader(int column);

signals:
    // A row was chosen by a click of the mouse or by moving the selection with the keyboard.
    void rowChosen();
    // The left mouse button was pressed in the list.
    void leftButtonPressed();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitColumns();

    QList<ColumnSpec> m_columns;
    int m_sortColumn = 0;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
};
