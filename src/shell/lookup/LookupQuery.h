#pragma once

#include "LookupRequest.h"

#include <QList>
#include <QString>
#include <QVariantList>

class Connection;

// The statement of the pick-list: each code and name pair once (grouped by both), in ascending order of
// the name. The columns and the filter are turned into capitals (quoted literals and the filter's text
// values included; identifiers in double quotes keep their case); the table name keeps its case.
struct LookupStatement {
    QString sql;
    QVariantList params;
};
LookupStatement lookupStatement(const LookupRequest& request);

struct LookupRow {
    QString code;
    QString name;
};

// Runs the statement. Throws DbError.
QList<LookupRow> runLookup(Connection& connection, const LookupRequest& request);
