#include "SchemaBuilder.h"

#include "Passwords.h"
#include "ProgramState.h"
#include "SchemaList.h"

namespace
{

const QString ControlTable = QStringLiteral("CONTROL");
const QString UserTable = QStringLiteral("MASUSER");

bool skippable(const DbError& error)
{
    return error.number() == DbErrorNumber::StatementError || error.number() == DbErrorNumber::DataTruncated;
}

// Runs one schema statement; an empty text (nothing to do on this backend) runs nothing.
void runSkippingExpected(Connection& connection, const QString& sql)
{
    if (sql.isEmpty())
        return;
    try {
        connection.execute(sql);
    } catch (const DbError& error) {
        if (!skippable(error))
            throw;
    }
}

QList<ColumnDef> parsed(const QStringList& definitions)
{
    QList<ColumnDef> columns;
    for (const QString& d : definitions)
        columns << ColumnDef::parse(d);
    return columns;
}

ColumnDef listedColumn(const QList<SchemaEntry>& list, const QString& table, const QString& column)
{
    for (const SchemaEntry& entry : list) {
        if (entry.table != table)
            continue;
        for (const ColumnDef& c : parsed(entry.definitions)) {
            if (c.name == column)
                return c;
        }
    }
    return ColumnDef();
}

QStringList existingColumns(Connection& connection, const QString& table)
{
    Recordset rs = connection.query(connection.dialect().columnsOfTable(), {table});
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(0).toString().toUpper();
    return names;
}

void addOrRedefineColumns(Connection& connection, const QString& table, const QList<ColumnDef>& columns,
                          const QStringList& existing)
{
    const Dialect& dialect = connection.dialect();
    for (const ColumnDef& column : columns) {
        runSkippingExpected(connection, existing.contains(column.name) ? dialect.alterColumn(table, column)
                                                                       : dialect.addColumn(table, column));
    }
}

void buildListedTables(Connection& connection)
{
    for (const SchemaEntry& entry : SchemaList()) {
        if (entry.definitions.size() < 2)
            continue;
        const QList<ColumnDef> columns = parsed(entry.definitions);
        const QStringList existing = existingColumns(connection, entry.table);
        if (existing.isEmpty())
            runSkippingExpected(connection, connection.dialect().createTable(entry.table, columns));
        else
            addOrRedefineColumns(connection, entry.table, columns, existing);
    }
}

void buildPrerequisiteColumns(Connection& connection)
{
    for (const SchemaEntry& entry : PrerequisiteColumns()) {
        const QStringList existing = existingColumns(connection, entry.table);
        if (!existing.isEmpty())
            addOrRedefineColumns(connection, entry.table, parsed(entry.definitions), existing);
    }
}

void runIndex(Connection& connection, const SchemaIndex& index, bool unique)
{
    runSkippingExpected(connection,
                        connection.dialect().createIndex(index.name, index.table, index.columns, unique));
}

void buildIndexes(Connection& connection)
{
    for (const SchemaIndex& index : SearchIndexes())
        runIndex(connection, index, false);
    try {
        runIndex(connection, UniqueMediaCodeIndex(), true);
    } catch (const DbError& error) {
        // Stored media codes repeat: search by a plain index until they are put right.
        if (error.number() != DbErrorNumber::IntegrityViolation)
            throw;
        runIndex(connection, PlainMediaCodeIndex(), false);
    }
}

// Inserts one row when the table holds none, with the table locked against other writers.
bool insertFirstRow(Connection& connection, const QString& table, const QString& columns,
                    const QVariantList& values)
{
    Transaction transaction(connection);
    const QString lock = connection.dialect().lockTableForWrite(table);
    if (!lock.isEmpty())
        connection.execute(lock);
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    const int inserted =
        connection.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1)")
                               .arg(table, columns, marks.join(QLatin1String(", "))),
                           values);
    transaction.commit();
    return inserted > 0;
}

} // namespace

void buildSchema(Connection& connection)
{
    // The view is made anew after the columns it reads are redefined (the server refuses to redefine a
    // column a view reads).
    const QString view = QLatin1String(FeeBalanceView);
    runSkippingExpected(connection, QStringLiteral("DROP VIEW IF EXISTS %1").arg(view));
    buildListedTables(connection);
    buildPrerequisiteColumns(connection);
    runSkippingExpected(connection, feeBalanceViewDefinition());
    buildIndexes(connection);
}

bool createControlTableIfMissing(Connection& connection)
{
    if (!connection.query(connection.dialect().tableExists(), {ControlTable}).isEmpty())
        return false;
    connection.execute(connection.dialect().createTable(
        ControlTable, {listedColumn(SchemaList(), ControlTable, QStringLiteral("FUNIVNAME")),
                       listedColumn(PrerequisiteColumns(), ControlTable, QStringLiteral("FCUSTCODE"))}));
    return true;
}

void addVersionColumn(Connection& connection)
{
    connection.execute(connection.dialect().addColumn(
        ControlTable, listedColumn(SchemaList(), ControlTable, QStringLiteral("FVERSION"))));
}

bool insertDefaultControlRow(Connection& connection, ControlRowVersion version)
{
    const QVariant stamp = version == ControlRowVersion::Stamped ? QVariant(programVersionText())
                                                                 : QVariant(QMetaType::fromType<QString>());
    return insertFirstRow(connection, ControlTable, QStringLiteral("FUNIVNAME, FVERSION"),
                          {QStringLiteral("Quorvel"), stamp});
}

void stampVersion(Connection& connection)
{
    connection.execute(QStringLiteral("UPDATE CONTROL SET FVERSION = ?"), {programVersionText()});
}

bool hasUsers(Connection& connection)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toLongLong() > 0;
}

bool createAdminUser(Connection& connection, const QString& password)
{
    return insertFirstRow(connection, UserTable, QStringLiteral("FUSERNAME, FPASSWD"),
                          {QStringLiteral("ADMIN"), PasswordHash::hashEncoded(EncodePassword(password))});
}
