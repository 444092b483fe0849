#pragma once

#include "fields/SqlCondition.h"

#include <QString>

// One column of the pick-list: an expression written in the code (a column name, or an expression built
// with the Dialect such as joined texts) and an optional alias.
struct LookupColumn {
    QString expression;
    QString alias;
};

// What a window asks the lookup pick-list for: the codes of a table (or of tables joined by commas,
// "circulate, mascust", with the join in the filter) with their names, under an optional filter whose
// values are bound. Every name in it is a constant of the program.
struct LookupRequest {
    QString table;
    LookupColumn code;
    LookupColumn name;
    SqlCondition filter;

    // The common case: two plain columns and an optional filter.
    static LookupRequest of(const QString& table, const QString& codeColumn, const QString& nameColumn,
                            const SqlCondition& filter = {})
    {
        return LookupRequest{table, {codeColumn, {}}, {nameColumn, {}}, filter};
    }
};
