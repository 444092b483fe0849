#pragma once

#include "ImportTable.h"

#include <QStringList>

// A table read by the import's readers, written out for comparison: one line per row, its number in the
// file, then each cell as kind and text ("T:HINDI", "N:25.5", "D:2024-03-05", "B:TRUE", "" for empty).
namespace ImportCells
{

inline QString describe(const ImportCell& cell)
{
    switch (cell.kind) {
    case ImportCell::Kind::Empty:
        return cell.text.isEmpty() ? QString() : QStringLiteral("empty with text ") + cell.text;
    case ImportCell::Kind::Text:
        return QStringLiteral("T:") + cell.text;
    case ImportCell::Kind::Number:
        return QStringLiteral("N:") + cell.text;
    case ImportCell::Kind::Date:
        return QStringLiteral("D:") + cell.text +
               (cell.date.toString(Qt::ISODate) == cell.text ? QString() : QStringLiteral(" (date differs)"));
    case ImportCell::Kind::Boolean:
        return QStringLiteral("B:") + cell.text;
    }
    return {};
}

struct Row {
    int sourceRow;
    QStringList cells;
    bool operator==(const Row&) const = default;
};

inline QList<Row> rows(const ImportTable& table)
{
    QList<Row> rows;
    for (const ImportRow& row : table.rows) {
        Row described{row.sourceRow, {}};
        for (const ImportCell& cell : row.cells)
            described.cells << describe(cell);
        rows << described;
    }
    return rows;
}

inline char* toString(const Row& row)
{
    return qstrdup(
        QStringLiteral("%1 | %2").arg(row.sourceRow).arg(row.cells.join(QStringLiteral(" | "))).toUtf8());
}

} // namespace ImportCells
