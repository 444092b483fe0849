/*
 * Builds and runs the SQL that reads a code table and saves the edits made to it, with the column
 * set taken from a CodeTableDefinition. The list reads share one column list and one row reader. A
 * save works in two steps inside one transaction: it first asks whether the marked codes are in
 * use and reads those answers, and only then queues the deletes, updates and inserts that go out
 * with the commit. A code held by another table stops the whole save before a write is queued.
 */
#include "CodeTableSql.h"

#include "Connection.h"
#include "Exchange.h"
#include "fields/FieldChecks.h"

#include <algorithm>
#include <optional>

namespace
{

// SELECT and INSERT share this list, so its order of code, description, third value must match the
// order in which apply appends the values for insertStatement.
QString selectColumns(const CodeTableDefinition& d)
{
    QString columns = d.codeColumn + QStringLiteral(", ") + d.descriptionColumn;
    if (d.hasThirdColumn())
        columns += QStringLiteral(", ") + d.thirdColumnName;
    return columns;
}

QList<CodeTableSql::Row> readRows(Recordset rs, const CodeTableDefinition& d)
{
    QList<CodeTableSql::Row> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        CodeTableSql::Row row{rs.text(d.codeColumn), rs.text(d.descriptionColumn), QString()};
        // An SQL null is kept as a null QString, apart from an empty text, because load tests
        // isNull to put in the definition's replacement.
        if (d.hasThirdColumn())
            row.third = rs.isNull(d.thirdColumnName) ? QString() : rs.text(d.thirdColumnName);
        rows << row;
    }
    return rows;
}

QString deleteStatement(const CodeTableDefinition& d)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.table, d.codeColumn);
}

QString updateStatement(const CodeTableDefinition& d)
{
    // The placeholders run description, third value if there is one, then code in the WHERE
    // clause; apply binds its values in that same order.
    QString set = d.descriptionColumn + QStringLiteral(" = ?");
    if (d.hasThirdColumn())
        set += QStringLiteral(", ") + d.thirdColumnName + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(d.table, set, d.codeColumn);
}

QString insertStatement(const CodeTableDefinition& d)
{
    const QString placeholders = d.hasThirdColumn() ? QStringLiteral("?, ?, ?") : QStringLiteral("?, ?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(d.table, selectColumns(d), placeholders);
}

// The probes of a marked record, sent with the others in the save's first exchange: whether a table that
// uses the window's codes holds its code (compared as the database compares codes), and where the
// definition keeps a language that discs use, whether one does.
struct DeleteProbes {
    // Points at the caller's record, and save finds a record's probes by this address, so the
    // records must stay in place until the writes are queued.
    const WorkRecordset::Record* record;
    QList<Exchange::Rows> heldBy;
    std::optional<Exchange::Rows> usedByMedia;
};

DeleteProbes queueDeleteProbes(Exchange& exchange, const CodeTableDefinition& d,
                               const WorkRecordset::Record& record)
{
    const QString code = record.code.trimmed();
    DeleteProbes probes{&record, {}, {}};
    // One row is enough to prove that the code is in use, hence the limit; the column is both
    // selected and compared through %1.
    for (const CodeUse& use : d.codeUsers)
        probes.heldBy << exchange.query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(use.column, use.table) +
                exchange.connection().dialect().limit(1),
            {code});
    // Kept apart from heldBy because the outcome differs: a hit here makes apply skip just this
    // delete, while a hit in heldBy refuses the whole save.
    if (d.keepCodesInUseByMedia)
        probes.usedByMedia =
            exchange.query(QStringLiteral("SELECT FLANGCODE FROM MASMEDIA WHERE FLANGCODE = ?") +
                               exchange.connection().dialect().limit(1),
                           {code});
    return probes;
}

bool heldByUsers(const DeleteProbes& probes)
{
    // The rows can be read only after the exchange was sent; a definition without code users gives
    // an empty list and so false.
    return std::any_of(probes.heldBy.cbegin(), probes.heldBy.cend(),
                       [](const Exchange::Rows& rows) { return !rows->isEmpty(); });
}

// The record's write, sent with the commit. A marked record whose code discs use is kept where the
// definition says so.
void apply(Connection& connection, const CodeTableDefinition& d, const WorkRecordset::Record& record,
           const DeleteProbes* probes)
{
    const QString code = record.code.trimmed();
    const QString description = record.description.trimmed();
    const QString third = record.third.trimmed();
    if (record.mode == WorkRecordset::Deleted) {
        if (!probes || (probes->usedByMedia && !(*probes->usedByMedia)->isEmpty()))
            return; // never written (added here), or kept for the discs that use it
        connection.executeLater(deleteStatement(d), {code});
    } else if (record.mode == WorkRecordset::Updated) {
        QVariantList values{d.safeTextInUpdate ? SqlSafeText(description) : description};
        if (d.hasThirdColumn())
            values << third;
        values << code;
        connection.executeLater(updateStatement(d), values);
    } else if (record.mode == WorkRecordset::Added) {
        QVariantList values{code, description};
        if (d.hasThirdColumn())
            values << third;
        connection.executeLater(insertStatement(d), values);
    }
}

} // namespace

namespace CodeTableSql
{

Recordset navigationRows(Connection& connection, const CodeTableDefinition& definition)
{
    return connection.query(QStringLiteral("SELECT * FROM ") + definition.table);
}

QList<Row> load(Connection& connection, const CodeTableDefinition& definition)
{
    QList<Row> rows =
        readRows(connection.query(
                     QStringLiteral("SELECT %1 FROM %2").arg(selectColumns(definition), definition.table)),
                 definition);
    for (Row& row : rows) {
        if (!definition.hasThirdColumn())
            continue;
        // The null test comes first, so the replacement text is used as the definition gives it
        // and is not trimmed.
        if (row.third.isNull())
            row.third = definition.nullThirdShownAs;
        else if (definition.trimThirdOnLoad)
            row.third = row.third.trimmed();
    }
    return rows;
}

SaveResult save(Connection& connection, const CodeTableDefinition& definition, const WorkRecordset& records)
{
    Transaction transaction(connection);
    if (records.isEmpty())
        return {SaveOutcome::NoDetails, {}};
    // The first exchange: every marked record's code looked for in the tables that use it, inside the
    // write transaction, so no row taking the code can slip in before the delete. The writes go with the
    // commit.
    Exchange checks(connection);
    QList<DeleteProbes> probes;
    for (const WorkRecordset::Record& record : records.records()) {
        // A record added and marked in the same session has no row to delete, so it gets no probe,
        // and apply takes the missing probe as the sign to write nothing.
        if (record.mode == WorkRecordset::Deleted && !record.addedHere)
            probes << queueDeleteProbes(checks, definition, record);
    }
    checks.send();
    for (const DeleteProbes& probe : std::as_const(probes)) {
        // The probes are examined before the first apply, so returning here leaves nothing queued;
        // with several codes in use, the first in record order is named.
        if (heldByUsers(probe))
            return {SaveOutcome::CodeInUse, probe.record->code.trimmed()};
    }
    for (const WorkRecordset::Record& record : records.records()) {
        const auto probe = std::find_if(probes.cbegin(), probes.cend(),
                                        [&record](const DeleteProbes& p) { return p.record == &record; });
        // Records that are not marked also pass a null probe; apply looks at it only for deletes.
        apply(connection, definition, record, probe == probes.cend() ? nullptr : &*probe);
    }
    transaction.commit();
    return {SaveOutcome::Saved, {}};
}

QList<Row> listRowsByCode(Connection& connection, const CodeTableDefinition& definition)
{
    return readRows(
        connection.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(selectColumns(definition), definition.table, definition.codeColumn)),
        definition);
}

QList<Row> listRowsByDescription(Connection& connection, const CodeTableDefinition& definition)
{
    return readRows(
        connection.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(selectColumns(definition), definition.table, definition.descriptionColumn)),
        definition);
}

} // namespace CodeTableSql
