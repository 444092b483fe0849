#pragma once

#include "CodeRow.h"
#include "Recordset.h"

#include <QString>

class Connection;
class Transaction;

// A table of detail rows per media category, addressed by the category and a key column (the rent rates
// by language code, the media-code prefixes by language prefix). Both names are constants of the program.
struct CategoryDetailTable {
    QString table;
    QString keyColumn;
};

// The statements the two category grid windows share. Every value is bound; codes compare without regard to
// case or trailing blanks. Throws DbError.
namespace CategoryDetailData
{

// The browse recordset of the windows: the rows of the category "X@", which is none in normal use.
Recordset browse(Connection& connection, const CategoryDetailTable& table);
// The MASCAT row of a category code (empty when there is none), with whether MASCAT holds any row.
CodeRow category(Connection& connection, const QString& code);
// True when the table holds a row for the category and key.
bool keyStored(Connection& connection, const CategoryDetailTable& table, const QString& category,
               const QString& key);
void deleteLine(Transaction& transaction, const CategoryDetailTable& table, const QString& category,
                const QString& key);

} // namespace CategoryDetailData
