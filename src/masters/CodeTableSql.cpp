#include "CodeTableSql.h"

#include "Connection.h"
#include "fields/FieldChecks.h"

namespace
{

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

bool usedByMedia(Connection& connection, const QString& languageCode)
{
    const Recordset rs = connection.query(
        QStringLiteral("SELECT FLANGCODE FROM MASMEDIA WHERE FLANGCODE = ?"), {languageCode});
    return !rs.isEmpty();
}

// A code held by one of the tables that use the window's codes, compared as the database compares codes.
bool heldByUsers(Connection& connection, const CodeTableDefinition& d, const QString& code)
{
    for (const CodeUse& use : d.codeUsers) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(use.column, use.table) +
                            connection.dialect().limit(1);
        if (!connection.query(sql, {code}).isEmpty())
            return true;
    }
    return false;
}

void apply(Connection& connection, const CodeTableDefinition& d, const WorkRecordset::Record& record)
{
    const QString code = record.code.trimmed();
    const QString description = record.description.trimmed();
    const QString third = record.third.trimmed();
    if (record.mode == WorkRecordset::Deleted) {
        if (record.addedHere)
            return; // never written: there is nothing of it to delete
        if (d.keepCodesInUseByMedia && usedByMedia(connection, code))
            return;
        connection.execute(deleteStatement(d), {code});
    } else if (record.mode == WorkRecordset::Updated) {
        QVariantList values{d.safeTextInUpdate ? SqlSafeText(description) : description};
        if (d.hasThirdColumn())
            values << third;
        values << code;
        connection.execute(updateStatement(d), values);
    } else if (record.mode == WorkRecordset::Added) {
        QVariantList values{code, description};
        if (d.hasThirdColumn())
            values << third;
        connection.execute(insertStatement(d), values);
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
    // Checked inside the write transaction, so no row taking the code can slip in before the delete.
    for (const WorkRecordset::Record& record : records.records()) {
        if (record.mode == WorkRecordset::Deleted && !record.addedHere &&
            heldByUsers(connection, definition, record.code.trimmed()))
            return {SaveOutcome::CodeInUse, record.code.trimmed()};
    }
    for (const WorkRecordset::Record& record : records.records())
        apply(connection, definition, record);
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
