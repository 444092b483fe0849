#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// The steps of the embedded database's plan for a statement with its values ("SEARCH ... USING INDEX ..."),
// one a line, in the order EXPLAIN QUERY PLAN gives them.
QStringList queryPlan(Connection& connection, const QString& sql, const QVariantList& values);

// The server's plan for a statement with its values (EXPLAIN, FORMAT JSON): its top node. The server cannot
// prepare EXPLAIN, so the values are written into the statement, quotes doubled.
QJsonObject serverPlan(Connection& connection, const QString& sql, const QVariantList& values);

// The plan the server's session keeps for the statement prepared on it, run with the values (EXPLAIN
// EXECUTE): planned for these values, or once for any, as the session's settings have it.
QJsonObject keptPlan(Connection& connection, const QString& sql, const QVariantList& values);
