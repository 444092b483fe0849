#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// The steps of the embedded database's plan for a statement with its values ("SEARCH ... USING INDEX ..."),
// one a line, in the order EXPLAIN QUERY PLAN gives them.
QStringList queryPlan(Connection& connection, const QString& sql, const QVariantList& values);
