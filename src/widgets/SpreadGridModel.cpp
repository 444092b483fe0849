/*
 * Stores the grid's texts, column formats and settings, and serves them to Qt views. Views ask
 * with 0-based indexes, the grid's own calls use 1-based columns and rows, and the conversion
 * happens at the edges, in data and notify. Most calls pass their coordinates through span, which
 * resolves -1 and clips to the present size, since cell() itself checks nothing. Rows and columns
 * must therefore be sized first: a text or format for a column that does not exist is dropped
 * silently.
 */
#include "SpreadGridModel.h"

namespace
{

// Lives as long as the program because format() hands out a reference to it for columns outside
// the grid.
const SpreadCellFormat defaultFormat;

QString checkText(const QString& text)
{
    // Anything but "1", blanks around it aside, counts as clear, so "0" and "true" both become
    // empty.
    return text.trimmed() == u"1" ? QStringLiteral("1") : QString();
}

} // namespace

SpreadGridModel::SpreadGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int SpreadGridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : maxRows();
}

int SpreadGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxCols();
}

QVariant SpreadGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const SpreadCellFormat& f = format(col);
    const bool isCheck = f.type == SpreadCellType::CheckBox;
    switch (role) {
    case Qt::DisplayRole:
        // The stored "1" is held back here so that it is not shown as text beside the tick box.
        return isCheck ? QVariant() : QVariant(cell(col, row).text);
    case Qt::EditRole:
        return cell(col, row).text;
    case Qt::CheckStateRole:
        return isCheck ? QVariant(cell(col, row).text.isEmpty() ? Qt::Unchecked : Qt::Checked) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(f.alignment);
    case Qt::BackgroundRole:
        return backColor(col, row);
    case BoldRole: {
        // An empty variant tells the caller that no level sets bold, which differs from an
        // explicit false; isBold merges the two.
        const std::optional<bool> bold = effectiveBold(col, row);
        return bold ? QVariant(*bold) : QVariant();
    }
    case LockedRole:
        return isLocked(col, row);
    case WrapRole:
        return f.wrap;
    default:
        return {};
    }
}

QVariant SpreadGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < maxCols() ? m_columns[section].heading : QString();
}

Qt::ItemFlags SpreadGridModel::flags(const QModelIndex& index) const
{
    // Items are not marked editable or user-checkable, so a standard view neither opens an editor
    // nor toggles a tick by itself.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void SpreadGridModel::setMaxRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > maxRows()) {
        // Qt needs the 0-based range announced before the list changes: growing from 5 to 8 rows
        // announces 5 to 7. An unchanged count emits nothing.
        beginInsertRows({}, maxRows(), rows - 1);
        while (maxRows() < rows)
            m_rows.append(blankRow());
        endInsertRows();
    } else if (rows < maxRows()) {
        beginRemoveRows({}, rows, maxRows() - 1);
        m_rows.resize(rows);
        endRemoveRows();
    }
}

void SpreadGridModel::setMaxCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols > maxCols()) {
        beginInsertColumns({}, maxCols(), cols - 1);
        m_columns.resize(cols);
        // Every row must be resized along with m_columns before the change is closed, because
        // cell() indexes both without a check. Shrinking discards the headings, formats and
        // settings of the columns cut off.
        for (auto& row : m_rows)
            row.resize(cols);
        endInsertColumns();
    } else if (cols < maxCols()) {
        beginRemoveColumns({}, cols, maxCols() - 1);
        m_columns.resize(cols);
        for (auto& row : m_rows)
            row.resize(cols);
        endRemoveColumns();
    }
}

int SpreadGridModel::dataRowCount() const
{
    // Searches upwards for the last row with text, so blank rows above it count: text in rows 1
    // and 4 gives 4. A text of spaces counts too.
    for (int row = maxRows(); row >= 1; --row) {
        for (const Cell& c : m_rows[row - 1]) {
            if (!c.text.isEmpty())
                return row;
        }
    }
    return 0;
}

const SpreadCellFormat& SpreadGridModel::format(int col) const
{
    return col >= 1 && col <= maxCols() ? m_columns[col - 1].format : defaultFormat;
}

void SpreadGridModel::setFormat(int col, const SpreadCellFormat& format)
{
    const Span s = span(col, -1);
    // Loops on the columns alone, so a grid without rows still takes the format.
    for (int c = s.firstCol; c <= s.lastCol; ++c) {
        m_columns[c - 1].format = format;
        for (int r = 1; r <= maxRows(); ++r) {
            Cell& target = cell(c, r);
            // Only a change to check boxes rewrites existing texts. For other formats "12.5" stays
            // as it is until setText writes the cell again.
            target.text = format.type == SpreadCellType::CheckBox ? checkText(target.text) : target.text;
        }
    }
    notify(s);
}

QString SpreadGridModel::text(int col, int row) const
{
    const Span s = span(col, row);
    // Row 0 has to be handled before the emptiness test, because span clips it to an empty row
    // range. A column or row of -1 reads the first one.
    if (row == 0)
        return s.firstCol <= s.lastCol ? m_columns[s.firstCol - 1].heading : QString();
    return s.isEmpty() ? QString() : cell(s.firstCol, s.firstRow).text;
}

void SpreadGridModel::setText(int col, int row, const QString& text)
{
    const Span s = span(col, row);
    if (row == 0) {
        for (int c = s.firstCol; c <= s.lastCol; ++c)
            m_columns[c - 1].heading = text;
        if (s.firstCol <= s.lastCol)
            emit headerDataChanged(Qt::Horizontal, s.firstCol - 1, s.lastCol - 1);
        return;
    }
    if (s.isEmpty())
        return;
    for (int c = s.firstCol; c <= s.lastCol; ++c) {
        const SpreadCellFormat& f = format(c);
        // Worked out once per column, since the format belongs to the column: the same "12.5" may
        // be stored as "12.50" in one and as empty in a check box column.
        const QString value = f.type == SpreadCellType::CheckBox ? checkText(text) : f.normalized(text);
        for (int r = s.firstRow; r <= s.lastRow; ++r)
            cell(c, r).text = value;
    }
    notify(s, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

void SpreadGridModel::clearText(int col, int row)
{
    const Span s = span(col, row);
    if (s.isEmpty())
        return;
    for (int r = s.firstRow; r <= s.lastRow; ++r) {
        // Clears texts only; locks, colours and bold stay, and row 0 gives an empty span, so
        // headings are kept.
        for (int c = s.firstCol; c <= s.lastCol; ++c)
            cell(c, r).text.clear();
    }
    notify(s, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

void SpreadGridModel::setCellText(int col, int row, const QString& text)
{
    // Here -1 is not a wildcard and is ignored. The raw text matters for half-typed input: setText
    // would turn "12." into "12.00" in a cell with 2 fixed decimals.
    if (!contains(col, row))
        return;
    cell(col, row).text = text;
    notify(span(col, row), {Qt::DisplayRole, Qt::EditRole});
}

bool SpreadGridModel::isLocked(int col, int row) const
{
    const Span s = span(col, row);
    if (s.isEmpty())
        return m_sheetLocked;
    const Cell& c = cell(s.firstCol, s.firstRow);
    const Column& column = m_columns[s.firstCol - 1];
    // An explicit false at the cell beats a locked column or sheet; only an unset value passes the
    // question on.
    return c.locked ? *c.locked : column.locked ? *column.locked : m_sheetLocked;
}

void SpreadGridModel::setLocked(int col, int row, bool locked)
{
    applySetting(col, row, &Cell::locked, &Column::locked, m_sheetLocked, locked, LockedRole);
}

QColor SpreadGridModel::backColor(int col, int row) const
{
    const Span s = span(col, row);
    QColor colour = m_sheetBack;
    if (!s.isEmpty()) {
        const Cell& c = cell(s.firstCol, s.firstRow);
        const Column& column = m_columns[s.firstCol - 1];
        // An invalid colour plays the part of "not set", so giving a cell an invalid colour makes
        // it follow its column again.
        colour = c.back.isValid() ? c.back : column.back.isValid() ? column.back : m_sheetBack;
    }
    return colour.isValid() ? colour : QColor(Qt::white);
}

void SpreadGridModel::setBackColor(int col, int row, const QColor& colour)
{
    applySetting(col, row, &Cell::back, &Column::back, m_sheetBack, colour, Qt::BackgroundRole);
}

bool SpreadGridModel::isBold(int col, int row) const
{
    const Span s = span(col, row);
    return (s.isEmpty() ? m_sheetBold : effectiveBold(s.firstCol, s.firstRow)).value_or(false);
}

// Needs a column and row inside the grid, as it indexes directly; callers check or clip first.
std::optional<bool> SpreadGridModel::effectiveBold(int col, int row) const
{
    const Cell& c = cell(col, row);
    const Column& column = m_columns[col - 1];
    return c.bold ? c.bold : column.bold ? column.bold : m_sheetBold;
}

void SpreadGridModel::setBold(int col, int row, bool bold)
{
    applySetting(col, row, &Cell::bold, &Column::bold, m_sheetBold, bold, BoldRole);
}

void SpreadGridModel::insertBlankRow(int row)
{
    // Also stops an empty grid from reaching removeLast.
    if (row < 1 || row > maxRows())
        return;
    // Removing first keeps the count right, and the insert position stays valid even for the last
    // row: with 5 rows and row 5, 4 remain and the blank one goes in at index 4. The texts and
    // settings of the dropped row are lost.
    beginRemoveRows({}, maxRows() - 1, maxRows() - 1);
    m_rows.removeLast();
    endRemoveRows();
    beginInsertRows({}, row - 1, row - 1);
    m_rows.insert(row - 1, blankRow());
    endInsertRows();
}

SpreadGridModel::Span SpreadGridModel::span(int col, int row) const
{
    Span s{col, col, row, row};
    if (col == -1) {
        s.firstCol = 1;
        s.lastCol = maxCols();
    }
    if (row == -1) {
        s.firstRow = 1;
        s.lastRow = maxRows();
    }
    // Clipping leaves anything outside the grid empty: column 0 becomes 1 to 0, and column 9 of 5
    // becomes 9 to 5.
    s.firstCol = std::max(s.firstCol, 1);
    s.lastCol = std::min(s.lastCol, maxCols());
    s.firstRow = std::max(s.firstRow, 1);
    s.lastRow = std::min(s.lastRow, maxRows());
    return s;
}

QList<SpreadGridModel::Cell> SpreadGridModel::blankRow() const
{
    // The cells carry no settings of their own, so they follow their column and sheet.
    return QList<Cell>(maxCols());
}

void SpreadGridModel::notify(const Span& s, const QList<int>& roles)
{
    // An empty role list tells Qt views that every role may have changed, which setFormat relies
    // on.
    if (!s.isEmpty())
        emit dataChanged(index(s.firstRow - 1, s.firstCol - 1), index(s.lastRow - 1, s.lastCol - 1), roles);
}

// One routine serves lock, colour and bold; the sheet field has its own type because the sheet
// lock is a plain bool while cells hold an optional.
template <typename Field, typename SheetField, typename Value>
void SpreadGridModel::applySetting(int col, int row, Field Cell::*cellField, Field Column::*columnField,
                                   SheetField& sheetField, const Value& value, int role)
{
    if (col == -1 && row == -1)
        sheetField = value;
    const Span s = span(col, row);
    for (int c = s.firstCol; c <= s.lastCol; ++c) {
        // A whole-sheet call empties the column settings so that the sheet's shows through. A
        // single row over all columns leaves both column and sheet alone.
        if (row == -1)
            m_columns[c - 1].*columnField = col == -1 ? Field{} : Field{value};
        // With row -1 each cell's own setting is dropped: unlock cell (2, 3), then lock column 2,
        // and that cell is locked again.
        for (int r = s.firstRow; r <= s.lastRow; ++r)
            cell(c, r).*cellField = row == -1 ? Field{} : Field{value};
    }
    notify(s, {role});
}
