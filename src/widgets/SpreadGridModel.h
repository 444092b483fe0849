#pragma once

#include "SpreadGridCell.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

#include <optional>

// The cells behind a SpreadGrid, addressed 1-based as the grid is. A column or row of -1 stands for every
// column or row; row 0 is the heading row. Lock, back colour and bold are kept at three levels: the cell, its
// column, the whole sheet; a cell without a setting of its own takes its column's, then the sheet's. Setting
// a whole column (row -1) or the whole sheet replaces the settings below it, and rows added later take them.
class SpreadGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { LockedRole = Qt::UserRole + 1, BoldRole, WrapRole };

    explicit SpreadGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int maxRows() const { return static_cast<int>(m_rows.size()); }
    int maxCols() const { return static_cast<int>(m_columns.size()); }
    void setMaxRows(int rows);
    void setMaxCols(int cols);
    int dataRowCount() const;

    bool contains(int col, int row) const
    {
        return col >= 1 && col <= maxCols() && row >= 1 && row <= maxRows();
    }
    const SpreadCellFormat& format(int col) const;
    void setFormat(int col, const SpreadCellFormat& format);

    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    void clearText(int col, int row);
    // One cell's text exactly as typed, without the number format.
    void setCellText(int col, int row, const QString& text);
    bool isLocked(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    QColor backColor(int col, int row) const;
    void setBackColor(int col, int row, const QColor& colour);
    bool isBold(int col, int row) const;
    void setBold(int col, int row, bool bold);

    // Inserts a blank row with the column settings before `row`; the last row drops off, the count stays.
    void insertBlankRow(int row);

private:
    struct Cell {
        QString text;
        std::optional<bool> locked;
        QColor back; // invalid: not set
        std::optional<bool> bold;
    };
    struct Column {
        SpreadCellFormat format;
        QString heading;
        std::optional<bool> locked;
        QColor back;
        std::optional<bool> bold;
    };
    struct Span {
        int firstCol, lastCol, firstRow, lastRow; // 1-based, inclusive; empty when first > last
        bool isEmpty() const { return firstCol > lastCol || firstRow > lastRow; }
    };

    Span span(int col, int row) const;
    QList<Cell> blankRow() const;
    Cell& cell(int col, int row) { return m_rows[row - 1][col - 1]; }
    const Cell& cell(int col, int row) const { return m_rows[row - 1][col - 1]; }
    std::optional<bool> effectiveBold(int col, int row) const;
    void notify(const Span& span, const QList<int>& roles = {});
    // Gives `value` to the cells of (col, row): a whole column (row -1) or the whole sheet (both -1) takes it
    // as its own setting, and the narrower settings within are dropped.
    template <typename Field, typename SheetField, typename Value>
    void applySetting(int col, int row, Field Cell::*cellField, Field Column::*columnField,
                      SheetField& sheetField, const Value& value, int role);

    QList<QList<Cell>> m_rows;
    QList<Column> m_columns;
    bool m_sheetLocked = false;
    QColor m_sheetBack;
    std::optional<bool> m_sheetBold;
};
