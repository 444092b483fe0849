#pragma once

#include "SqlCondition.h"

#include <QString>

// Where CheckCode looks for a code: the program's own constant table and column names, an optional
// extra condition with bound values, and an optional constant order.
struct CodeColumn {
    QString table;
    QString column;
    SqlCondition extraCondition;
    QString orderBy;
};

// The statement CheckCode runs: every row of the table whose column equals the bound value (compared
// without regard to case or trailing blanks), under the extra condition; its parameters are the extra
// condition's values followed by the value.
QString codeCheckStatement(const CodeColumn& where);

// Whether a code may be used. Mode "A": a new code is being added, refused with "Code already exists."
// when a row holds it; mode "E": an existing code is being used or edited, refused with "Enter valid
// code." when none does; a non-blank message replaces the standard text (caption "Message", exclamation
// icon). Any other mode accepts. The rows found stay in `CheckRecordset`. The value is matched literally
// ("O'BRIEN" is O'BRIEN). A database error passes to the caller as DbError.
bool CheckCode(const CodeColumn& where, const QString& mode, const QString& value,
               const QString& message = QString());
