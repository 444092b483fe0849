#pragma once

#include "CodeTableDefinition.h"
#include "WorkRecordset.h"

#include <QList>
#include <QString>

class Connection;
class Recordset;

// The statements of a code-table window. Table and column names come from the window's definition (program
// constants); every value is a bound parameter.
namespace CodeTableSql
{

// A table row as the grid shows it.
struct Row {
    QString code;
    QString description;
    QString third;
};

// The browse recordset every activation opens (every row of the table).
Recordset navigationRows(Connection& connection, const CodeTableDefinition& definition);

// Every row of the table, in the order the server returns them, with the third value as the window shows
// it (null as the definition says, trimmed where it says).
QList<Row> load(Connection& connection, const CodeTableDefinition& definition);

enum class SaveOutcome { Saved, NoDetails, CodeInUse };

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString codeInUse; // CodeInUse: the marked code another table still holds
};

// Applies the added, changed and marked records in one transaction: "D" deletes (a marked language that a
// disc uses stays where the definition says so; a row added here and marked again writes nothing), "U"
// updates, "A" inserts; "E" writes nothing. NoDetails when the store holds no record (nothing written).
// CodeInUse when a marked code is held by one of the definition's code users (nothing written).
// Throws DbError after rolling everything back when a statement fails.
SaveResult save(Connection& connection, const CodeTableDefinition& definition, const WorkRecordset& records);

// The rows of the lists: code, description and third value, in code order (text list) or code and
// description in description order (spreadsheet list).
QList<Row> listRowsByCode(Connection& connection, const CodeTableDefinition& definition);
QList<Row> listRowsByDescription(Connection& connection, const CodeTableDefinition& definition);

} // namespace CodeTableSql
