#pragma once

#include "Recordset.h"

#include <QList>
#include <QStringList>

#include <optional>

class Connection;

// The drop-down lists of the report windows, as CodedComboItem texts.
namespace ReportLists
{

// What the category list holds when MASCAT has no row.
enum class WithoutCategories { NoItem, AllAlone };

// "All" and then one item per media category (MASCAT), in code order; without a category, nothing at all
// or "All" alone.
QStringList categories(Connection& connection, WithoutCategories without = WithoutCategories::NoItem);
// One item per employee (MASEMP), in name order; no "All".
QStringList employees(Connection& connection);

// The lists a window fills as it is activated, read together in one exchange with the server by the scope
// of this object: categories() and employees() take their rows from it meanwhile. A failure of the
// exchange is left to each list's own read, which tells it as before.
enum class List { Categories, Employees };
class ReadTogether
{
public:
    ReadTogether(Connection& connection, const QList<List>& lists);
    ~ReadTogether();
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;
};

} // namespace ReportLists
