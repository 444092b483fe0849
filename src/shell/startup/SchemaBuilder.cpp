#include "SchemaBuilder.h"

#include "CatalogueSchema.h"
#include "Passwords.h"
#include "ProgramState.h"
#include "SchemaList.h"

#include <algorithm>
#include <optional>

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

// The table's columns as the database declares them, in column order.
QList<ColumnDef> declaredColumns(Connection& connection, const QString& table)
{
    Recordset rs = connection.query(connection.dialect().declaredColumnsOfTable(), {table});
    QList<ColumnDef> columns;
    for (; !rs.eof(); rs.moveNext())
        columns << ColumnDef::parse(rs.value(0).toString().toUpper() + QLatin1Char(' ') +
                                    rs.value(1).toString());
    return columns;
}

// Builds the table anew with these columns, as SQLite documents it: a new table, the rows copied, the old
// table dropped, the new one renamed and its indexes made again, all in one transaction. False when stored
// values do not fit the new definitions: the table stays as it was.
bool rebuildTable(Connection& connection, const QString& table, const QList<ColumnDef>& columns)
{
    const Dialect& dialect = connection.dialect();
    QStringList indexes;
    for (Recordset rs = connection.query(dialect.indexesOfTable(), {table}); !rs.eof(); rs.moveNext())
        indexes << rs.value(0).toString();
    QStringList names;
    for (const ColumnDef& column : columns)
        names << column.name;
    const QString columnList = names.join(QLatin1String(", "));
    const QString rebuilt = table + QLatin1String("_REBUILT");

    // Inside the upgrade's transaction a savepoint stands for the table's own transaction.
    std::optional<Transaction> own;
    if (connection.inTransaction())
        connection.execute(QStringLiteral("SAVEPOINT KZ_REBUILD"));
    else
        own.emplace(connection);
    const auto undo = [&] {
        if (!own) {
            connection.execute(QStringLiteral("ROLLBACK TO SAVEPOINT KZ_REBUILD"));
            connection.execute(QStringLiteral("RELEASE SAVEPOINT KZ_REBUILD"));
        }
    };
    try {
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(rebuilt));
        connection.execute(dialect.createTable(rebuilt, columns));
        connection.execute(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(rebuilt, columnList, table));
        connection.execute(QStringLiteral("DROP TABLE %1").arg(table));
        connection.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table));
        for (const QString& index : std::as_const(indexes))
            connection.execute(index);
    } catch (const DbError& error) {
        if (!skippable(error))
            throw;
        undo(); // or rolled back by the own transaction's end
        return false;
    }
    if (own)
        own->commit();
    else
        connection.execute(QStringLiteral("RELEASE SAVEPOINT KZ_REBUILD"));
    return true;
}

// The declared columns with the listed definitions in place of their own; empty when a declared column has
// a type the schema does not know (such a table is left alone).
QList<ColumnDef> withListedDefinitions(const QList<ColumnDef>& declared, const QList<ColumnDef>& listed,
                                       const QString& onlyColumn = QString())
{
    QList<ColumnDef> columns;
    for (const ColumnDef& column : declared) {
        if (column.name.isEmpty())
            return {};
        const auto match = std::find_if(listed.begin(), listed.end(),
                                        [&](const ColumnDef& c) { return c.name == column.name; });
        const bool replace = match != listed.end() && (onlyColumn.isEmpty() || onlyColumn == column.name);
        columns << (replace ? *match : column);
    }
    return columns;
}

// Where a column cannot be redefined in place (SQLite), a table whose declared columns differ from the
// listed ones is rebuilt with the listed definitions; columns that are not listed keep theirs. As on the
// server, where one column's stored values do not fit its new definition, that column keeps its old one
// and the others are still redefined.
void rebuildWithListedColumns(Connection& connection, const QString& table, const QList<ColumnDef>& listed)
{
    const QList<ColumnDef> declared = declaredColumns(connection, table);
    const QList<ColumnDef> wanted = withListedDefinitions(declared, listed);
    QStringList differing;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (wanted[i].declared() != declared[i].declared())
            differing << wanted[i].name;
    }
    if (differing.isEmpty() || rebuildTable(connection, table, wanted) || differing.size() == 1)
        return;
    for (const QString& column : std::as_const(differing))
        rebuildTable(connection, table,
                     withListedDefinitions(declaredColumns(connection, table), listed, column));
}

bool declaredAs(const QList<ColumnDef>& declared, const ColumnDef& column)
{
    return std::any_of(declared.begin(), declared.end(), [&column](const ColumnDef& d) {
        return d.name == column.name && d.declared() == column.declared();
    });
}

// A column that already has its definition is left alone: on the server, redefining it would lock the
// table against every other counter and drop the planner's statistics of the column, at every start.
void addOrRedefineColumns(Connection& connection, const QString& table, const QList<ColumnDef>& columns,
                          const QStringList& existing)
{
    const Dialect& dialect = connection.dialect();
    const QList<ColumnDef> declared = declaredColumns(connection, table);
    bool redefineByRebuild = false;
    for (const ColumnDef& column : columns) {
        if (!existing.contains(column.name)) {
            runSkippingExpected(connection, dialect.addColumn(table, column));
            continue;
        }
        const QString alter = dialect.alterColumn(table, column);
        if (alter.isEmpty())
            redefineByRebuild = true;
        else if (!declaredAs(declared, column))
            runSkippingExpected(connection, alter);
    }
    if (redefineByRebuild)
        rebuildWithListedColumns(connection, table, columns);
}

void buildListedTables(Connection& connection)
{
    for (const SchemaEntry& entry : SchemaList()) {
        if (entry.definitions.size() < 2)
            continue;
        const QList<ColumnDef> columns = parsed(entry.definitions);
        const QStringList existing = existingColumns(connection, entry.table);
        if (existing.isEmpty()) {
            inStep(QStringLiteral("creating the table %1").arg(entry.table), [&] {
                runSkippingExpected(connection, connection.dialect().createTable(entry.table, columns));
            });
        } else {
            inStep(QStringLiteral("upgrading the table %1").arg(entry.table),
                   [&] { addOrRedefineColumns(connection, entry.table, columns, existing); });
        }
    }
}

void buildPrerequisiteColumns(Connection& connection)
{
    for (const SchemaEntry& entry : PrerequisiteColumns()) {
        const QStringList existing = existingColumns(connection, entry.table);
        if (!existing.isEmpty()) {
            inStep(QStringLiteral("upgrading the table %1").arg(entry.table), [&] {
                addOrRedefineColumns(connection, entry.table, parsed(entry.definitions), existing);
            });
        }
    }
}

void runIndex(Connection& connection, const SchemaIndex& index, bool unique)
{
    runSkippingExpected(connection, connection.dialect().createIndex(index.name, index.table, index.columns,
                                                                     unique, index.condition));
}

void buildIndexes(Connection& connection)
{
    for (const QString& retired : RetiredIndexes()) {
        inStep(QStringLiteral("removing the index %1").arg(retired), [&] {
            runSkippingExpected(connection, QStringLiteral("DROP INDEX IF EXISTS %1").arg(retired));
        });
    }
    for (const SchemaIndex& index : SearchIndexes()) {
        inStep(QStringLiteral("making the index %1 of the table %2").arg(index.name, index.table),
               [&] { runIndex(connection, index, false); });
    }
    const SchemaIndex& unique = UniqueMediaCodeIndex();
    inStep(QStringLiteral("making the index %1 of the table %2").arg(unique.name, unique.table), [&] {
        try {
            runIndex(connection, unique, true);
        } catch (const DbError& error) {
            // Stored media codes repeat: search by a plain index until they are put right.
            if (error.number() != DbErrorNumber::IntegrityViolation)
                throw;
            runIndex(connection, PlainMediaCodeIndex(), false);
        }
    });
}

// Inserts one row when the table holds none, with the table locked against other writers: in a
// transaction of its own, or in the open one.
bool insertFirstRow(Connection& connection, const QString& table, const QString& columns,
                    const QVariantList& values)
{
    std::optional<Transaction> own;
    if (!connection.inTransaction())
        own.emplace(connection);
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
    if (own)
        own->commit();
    return inserted > 0;
}

// A step of a new shop's first making in its own write transaction (the open one, if any), in turn with
// the same step of another start: what it finds made is not made twice.
class ShopSetUpTurn
{
public:
    explicit ShopSetUpTurn(Connection& connection)
    {
        if (!connection.inTransaction())
            m_own.emplace(connection);
        const QString lock = connection.dialect().lockShopSetUp();
        if (!lock.isEmpty())
            connection.query(lock);
    }
    void done()
    {
        if (m_own)
            m_own->commit();
    }

private:
    std::optional<Transaction> m_own;
};

std::function<void(const QString&)>& stepsTold()
{
    static std::function<void(const QString&)> told;
    return told;
}

QString viewStep(const QString& view)
{
    return QStringLiteral("making the view %1").arg(view);
}

// The web catalogue's views (made as FEEBALV is), its index of the parts of the disc names and its login's
// rights. A failure of the index or of the rights stops the build: a catalogue that could not find a title,
// or triggers left behind that fail every save of a disc, is not a shop upgraded.
void buildCatalogue(Connection& connection)
{
    const QStringList views = CatalogueSchema::viewNames();
    const QStringList made = CatalogueSchema::createViews(connection.dialect());
    for (qsizetype i = 0; i < views.size(); ++i)
        inStep(viewStep(views[i]), [&] { runSkippingExpected(connection, made[i]); });
    const Dialect::PartsIndex& parts = CatalogueSchema::DiscNameParts();
    inStep(QStringLiteral("making the index %1 of the table %2").arg(parts.name, parts.table), [&] {
        for (const QString& statement : connection.dialect().createPartsIndex(parts))
            connection.execute(statement);
    });
    const QString grant = CatalogueSchema::grantReading(connection.dialect());
    if (!grant.isEmpty()) {
        inStep(QStringLiteral("giving the login %1 the right to read the catalogue's views")
                   .arg(QLatin1String(CatalogueSchema::Login)),
               [&] { connection.execute(grant); });
    }
}

} // namespace

BuildSteps::BuildSteps(std::function<void(const QString& words)> told)
{
    stepsTold() = std::move(told);
}

BuildSteps::~BuildSteps()
{
    stepsTold() = nullptr;
}

void inStep(const QString& words, const std::function<void()>& step)
{
    if (stepsTold())
        stepsTold()(words);
    try {
        step();
    } catch (const SchemaBuildError&) {
        throw;
    } catch (const DbError& error) {
        throw SchemaBuildError(error, words);
    }
}

void buildTables(Connection& connection)
{
    // The views are made anew after the columns they read are redefined (the server refuses to redefine a
    // column a view reads).
    const QString view = QLatin1String(FeeBalanceView);
    inStep(viewStep(view),
           [&] { runSkippingExpected(connection, QStringLiteral("DROP VIEW IF EXISTS %1").arg(view)); });
    const QStringList catalogueViews = CatalogueSchema::viewNames();
    const QStringList dropped = CatalogueSchema::dropViews();
    for (qsizetype i = 0; i < catalogueViews.size(); ++i)
        inStep(viewStep(catalogueViews[i]), [&] { runSkippingExpected(connection, dropped[i]); });
    buildListedTables(connection);
    buildPrerequisiteColumns(connection);
}

void buildSchema(Connection& connection)
{
    buildTables(connection);
    inStep(viewStep(QLatin1String(FeeBalanceView)),
           [&] { runSkippingExpected(connection, feeBalanceViewDefinition()); });
    buildIndexes(connection);
    buildCatalogue(connection);
}

bool createControlTableIfMissing(Connection& connection)
{
    if (!connection.query(connection.dialect().tableExists(), {ControlTable}).isEmpty())
        return false;
    // Looked at again in turn with another start making it at the same moment.
    ShopSetUpTurn turn(connection);
    if (!connection.query(connection.dialect().tableExists(), {ControlTable}).isEmpty())
        return false;
    connection.execute(connection.dialect().createTable(
        ControlTable, {listedColumn(SchemaList(), ControlTable, QStringLiteral("FUNIVNAME")),
                       listedColumn(PrerequisiteColumns(), ControlTable, QStringLiteral("FCUSTCODE"))}));
    turn.done();
    return true;
}

void addVersionColumn(Connection& connection)
{
    ShopSetUpTurn turn(connection);
    if (existingColumns(connection, ControlTable).contains(QStringLiteral("FVERSION")))
        return;
    connection.execute(connection.dialect().addColumn(
        ControlTable, listedColumn(SchemaList(), ControlTable, QStringLiteral("FVERSION"))));
    turn.done();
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
    return !connection.query(connection.dialect().tableExists(), {UserTable}).isEmpty() &&
           connection.scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toLongLong() > 0;
}

bool holdsData(Connection& connection)
{
    for (const SchemaEntry& entry : SchemaList()) {
        if (entry.table == ControlTable || entry.definitions.size() < 2 ||
            connection.query(connection.dialect().tableExists(), {entry.table}).isEmpty())
            continue;
        // The table's name is a constant of the list.
        if (!connection
                 .query(QStringLiteral("SELECT 1 FROM %1").arg(entry.table) + connection.dialect().limit(1))
                 .isEmpty())
            return true;
    }
    return false;
}

bool createAdminUser(Connection& connection, const QString& password)
{
    return insertFirstRow(connection, UserTable, QStringLiteral("FUSERNAME, FPASSWD"),
                          {QStringLiteral("ADMIN"), PasswordHash::hashEncoded(EncodePassword(password))});
}
