/*
 * Shows rows of coloured cells and turns mouse and keyboard actions into signals for its owner.
 * Rows appear in the order given, because Qt's own sorting stays off and only a header click
 * sorts, by the remembered column and direction. Column widths are computed from the font in use
 * and again when it changes.
 */
#include "MemberListView.h"

#include "ColumnFit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

MemberListView::MemberListView(const QList<ColumnSpec>& columns, QWidget* parent)
    : QTreeWidget(parent), m_columns(columns)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setColumnCount(int(columns.size()));
    QStringList headings;
    for (const ColumnSpec& column : columns)
        headings << column.heading;
    setHeaderLabels(headings);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    for (int i = 0; i < columns.size(); ++i)
        headerItem()->setTextAlignment(i, columns.at(i).alignment | Qt::AlignVCenter);
    fitColumns();
    connect(header(), &QHeaderView::sectionClicked, this, &MemberListView::clickHeader);
    connect(this, &QTreeWidget::itemClicked, this, [this] { emit rowChosen(); });
}

void MemberListView::fitColumns()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnSpec& column = m_columns.at(i);
        const int needed = std::max(ColumnFit::headingWidth(*header(), column.heading),
                                    ColumnFit::cellWidth(*this, font(), column.widest));
        setColumnWidth(i, std::max(qRound(double(column.widthTwips) / TwipsPerPixel), needed));
    }
}

void MemberListView::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitColumns();
}

// The items are built without a parent and handed over together, and the tree then owns them.
// Cells beyond the last column are dropped.
void MemberListView::fill(const QList<Row>& rows)
{
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < row.size() && i < m_columns.size(); ++i) {
            item->setText(i, row.at(i).text);
            item->setTextAlignment(i, m_columns.at(i).alignment | Qt::AlignVCenter);
            if (row.at(i).colour.isValid())
                item->setForeground(i, row.at(i).colour);
        }
        items << item;
    }
    addTopLevelItems(items);
}

QString MemberListView::selectedCode() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// The direction starts as ascending and is flipped before sorting, so a first click on column 1
// sorts it descending and a second click ascending. If the first click is on a column that does
// not sort by itself, column 0 is sorted ascending.
void MemberListView::clickHeader(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    if (m_columns.at(column).sortsByItself) {
        m_sortColumn = column;
        m_direction = m_direction == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    sortItems(m_sortColumn, m_direction);
}

// The signal follows the base class's handling, so selectedCode already gives the new row. Down on
// the last row moves nothing and emits nothing.
void MemberListView::keyPressEvent(QKeyEvent* event)
{
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit rowChosen();
}

// The signal goes out before the press changes the selection and before the click that follows it,
// so a listener can reset its state first.
void MemberListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed();
    QTreeWidget::mousePressEvent(event);
}
