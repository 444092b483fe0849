#pragma once

#include <QStringList>

class Connection;

// The drop-down lists of the report windows, as CodedComboItem texts.
namespace ReportLists
{

// "All" and then one item per media category (MASCAT), in code order; nothing at all when there is no
// category.
QStringList categories(Connection& connection);
// One item per employee (MASEMP), in name order; no "All".
QStringList employees(Connection& connection);

} // namespace ReportLists
