#pragma once

#include "Connection.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The reference shops of tests/reference-shops: the databases that earlier versions of the program made
// and filled (make-reference-shop there), one SQL text per backend, named "<version>-<yyyymmdd>-<commit>".
namespace ReferenceShop
{

// Every reference shop, in name order: by version, then by the day of its commit.
QStringList names();
// The version the shop was made by ("1.1.1" of "1.1.1-20261212-8efa5a9").
QString versionOf(const QString& name);

// Writes the shop into the empty database the settings name, through a session of the driver alone (as the
// earlier version left it; nothing of today's program touches it).
void load(const QString& name, const ConnectionSettings& settings);

// Every table's columns, in column order.
QMap<QString, QStringList> columnsOfTables(Connection& connection);
// A checksum of every row of each table, over the given columns of each (the rows in any order): each
// value as `text` writes it, or with its type.
using ValueText = std::function<QString(const QVariant& value)>;
QMap<QString, QByteArray> rowChecksums(Connection& connection, const QMap<QString, QStringList>& columns,
                                       const ValueText& text = {});

} // namespace ReferenceShop
