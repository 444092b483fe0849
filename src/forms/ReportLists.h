#pragma once

#include <QStringList>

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

} // namespace ReportLists
