#pragma once

#include <QString>
#include <QStringView>

// Cells named as a spreadsheet names them: column letters and row number ("C5"). Columns count from 0
// here, rows from 1.
namespace CellName
{

struct Reference {
    qint64 column = 0;
    qint64 row = 0; // 0 where the reference names a column only
};

// The reference of a name such as "C5" or "$C$5"; false where the text is no cell name. A column or row
// too large for any sheet comes out as one past ImportLimits::SheetColumns or SheetRows.
bool parse(QStringView text, Reference* reference);

QString column(qint64 column);
QString of(qint64 column, qint64 row);

} // namespace CellName
