#include "PostgresDialect.h"

#include <QRegularExpression>

QString PostgresDialect::serverNow() const
{
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

QString PostgresDialect::dateOnly(const QString& expr) const
{
    return QStringLiteral("date_trunc('day', CAST(%1 AS timestamp))").arg(expr);
}

QString PostgresDialect::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    return QStringLiteral("(CAST(%1 AS timestamp) + CAST(%2 AS integer) * INTERVAL '1 day')")
        .arg(dateExpr, daysExpr);
}

QString PostgresDialect::daysBetween(const QString& fromExpr, const QString& toExpr) const
{
    // Written with the earlier expression first, so that "?" pieces bind in the order of the arguments.
    return QStringLiteral("(-(CAST(%1 AS date) - CAST(%2 AS date)))").arg(fromExpr, toExpr);
}

QString PostgresDialect::caseInsensitive(const QString& expr) const
{
    return QStringLiteral("((%1) COLLATE %2)").arg(expr, QLatin1String(CaseInsensitiveCollation));
}

QString PostgresDialect::like(const QString& expr) const
{
    // No escape character: a backslash in the pattern is a plain character, as on the embedded database.
    return QStringLiteral("((%1) COLLATE \"default\" ILIKE ? ESCAPE '')").arg(expr);
}

QString PostgresDialect::orderNullsLast(const QString& expr, bool descending) const
{
    return QStringLiteral("%1 %2 NULLS LAST")
        .arg(expr, descending ? QLatin1String("DESC") : QLatin1String("ASC"));
}

QString PostgresDialect::orderNullsFirst(const QString& expr, bool descending) const
{
    return QStringLiteral("%1 %2 NULLS FIRST")
        .arg(expr, descending ? QLatin1String("DESC") : QLatin1String("ASC"));
}

QString PostgresDialect::textOrderKey(const QString& expr) const
{
    // Under "C" the server folds only the ASCII capitals, as the embedded database does, and then compares
    // character codes.
    return QStringLiteral("lower(CAST(%1 AS text) COLLATE \"C\")").arg(expr);
}

QString PostgresDialect::textBetween(const QString& expr) const
{
    // The column's own collation would put accented capitals beside their plain letters and punctuation
    // before the digits. Judged whole: the planner, without statistics of the order key, would expect one
    // row in two hundred where a report's range usually holds every one.
    const QString bound = textOrderKey(QStringLiteral("?"));
    return judgedWhole(QStringLiteral("%1 BETWEEN %2 AND %2").arg(textOrderKey(expr), bound));
}

QString PostgresDialect::textCompared(const QString& expr, const QString& op) const
{
    return QStringLiteral("%1 %2 %3").arg(textOrderKey(expr), op, textOrderKey(QStringLiteral("?")));
}

QString PostgresDialect::judgedWhole(const QString& condition) const
{
    // The planner estimates an expression it cannot see into as met by half the rows.
    return QStringLiteral("CASE WHEN %1 THEN TRUE ELSE FALSE END").arg(condition);
}

QString PostgresDialect::lookupJoin(const QString& table, const QString& alias, const QStringList& columns,
                                    const QString& condition) const
{
    return QStringLiteral(" CROSS JOIN LATERAL (SELECT %1 FROM %2 %3 WHERE %4%5) %3")
        .arg(columns.join(QLatin1String(", ")), table, alias, condition, subqueryFence());
}

QString PostgresDialect::digitsOnly(const QString& expr) const
{
    // Patterns need a deterministic collation; the text columns compare without regard to case.
    return QStringLiteral("((%1) COLLATE \"C\" ~ '^[0-9]+$')").arg(expr);
}

QString PostgresDialect::printedText(const QString& expr) const
{
    // Searching a text needs a deterministic collation; the text columns compare without regard to case.
    // Nearly every text holds none of the three: looking for them costs less than four replacements.
    return QStringLiteral(
               "CASE WHEN strpos((%1) COLLATE \"C\", chr(13)) + strpos((%1) COLLATE \"C\", chr(10)) + "
               "strpos((%1) COLLATE \"C\", chr(9)) = 0 THEN (%1) COLLATE \"C\" "
               "ELSE replace(replace(replace(replace((%1) COLLATE \"C\", chr(13) || chr(10), ' '), "
               "chr(13), ' '), chr(10), ' '), chr(9), ' ') END")
        .arg(expr);
}

Dialect::BoundCondition PostgresDialect::holdsPart(const QString& expr, const QString& part) const
{
    // Patterns need a deterministic collation; the text columns compare without regard to case. ILIKE
    // folds the letters of every alphabet, as the database's default collation knows them.
    return {QStringLiteral("((%1) COLLATE \"default\" ILIKE ? ESCAPE '\\')").arg(expr), partPattern(part)};
}

QStringList PostgresDialect::createPartsIndex(const PartsIndex& index) const
{
    // The index holds the column under the collation holdsPart matches it in, so that the planner sees
    // the one serve the other. The extension is a trusted one: the database's owner may add it.
    return {QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3 COLLATE \"default\") "
                           "gin_trgm_ops)")
                .arg(index.name, index.table, index.column)};
}

Dialect::BoundCondition PostgresDialect::holdsPartIndexed(const PartsIndex&, const QString& column,
                                                          const QString&, const QString& part) const
{
    // The trigram index serves the pattern itself, narrowing it by the trigrams of its words. A part
    // without three letters or digits in a row has none to narrow it by: it is looked for in the table,
    // written as the index does not serve, so that a statement planned for any part (plansForAnyValues)
    // has a plan of its own for such parts.
    static const QRegularExpression threeInARow(QStringLiteral("[\\p{L}\\p{N}]{3}"));
    if (!threeInARow.match(part).hasMatch())
        return holdsPart(QStringLiteral("%1 || ''").arg(column), part);
    return holdsPart(column, part);
}

QString PostgresDialect::foldedSpellings(const QString& column) const
{
    // ILIKE folds the text to small letters under the collation holdsPart names, then compares bytes. The
    // column's own collation groups spellings that differ in more than their capitals (a sharp s and "ss").
    return QStringLiteral("string_agg(DISTINCT lower(CAST(%1 AS text) COLLATE \"default\"), chr(10))")
        .arg(column);
}

QString PostgresDialect::createView(const QString& view, const QString& select, bool barrier) const
{
    return QStringLiteral("CREATE VIEW %1%2 AS %3")
        .arg(view, barrier ? QStringLiteral(" WITH (security_barrier)") : QString(), select);
}

namespace
{
// A name as an SQL literal (the names are the program's constants).
QString literal(QString name)
{
    return QLatin1Char('\'') + name.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}
} // namespace

QString PostgresDialect::grantReadOnly(const QString& role, const QStringList& views) const
{
    // Rights on the database are its owner's to give; a database made by the program is its login's. The
    // rights on a view go with the view, made anew by every build; a view not made yet (a backup of an
    // earlier version restored) gets them when it is. Temporary objects are refused to every login but the
    // owner's (who keeps all rights on the database): a function in a login's temporary schema could
    // otherwise be handed the rows a view holds back.
    QStringList names;
    for (const QString& view : views)
        names << literal(view);
    return QStringLiteral(
               "DO $$ DECLARE v text; BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = %1) THEN "
               "EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); "
               "EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), %1); "
               "FOREACH v IN ARRAY ARRAY[%2] LOOP IF to_regclass(v) IS NOT NULL THEN "
               "EXECUTE format('GRANT SELECT ON %s TO %I', to_regclass(v), %1); END IF; END LOOP; "
               "END IF; END $$")
        .arg(literal(role), names.join(QLatin1String(", ")));
}

QString PostgresDialect::wholeNumberText(const QString& expr) const
{
    // Cut towards zero as on the embedded database (a plain cast would round).
    return QStringLiteral("CAST(CAST(trunc(%1) AS bigint) AS varchar)").arg(expr);
}

QString PostgresDialect::zeroPadded(const QString& expr, int width) const
{
    // lpad cuts a longer text to the width: a longer number stays whole.
    return QStringLiteral("CASE WHEN LENGTH(CAST(%1 AS TEXT)) < %2 THEN lpad(CAST(%1 AS TEXT), %2, '0') "
                          "ELSE CAST(%1 AS TEXT) END")
        .arg(expr)
        .arg(width);
}

std::optional<Dialect::StatementGuard> PostgresDialect::statementGuard() const
{
    // The server aborts the whole transaction when one statement in it fails; a savepoint around each
    // statement keeps the failure to that statement. Undone, a savepoint stays set: the statement after a
    // failed one renews it all the same.
    return StatementGuard{
        QStringLiteral("SAVEPOINT kz_statement"),
        {QStringLiteral("RELEASE SAVEPOINT kz_statement"), QStringLiteral("SAVEPOINT kz_statement")},
        QStringLiteral("ROLLBACK TO SAVEPOINT kz_statement")};
}

QStringList PostgresDialect::sessionSetup() const
{
    // The collation lives in the database. Two workstations starting at once on a new database may both
    // try to create it: the one that loses the race finds it made and carries on. It is made only in the
    // program's database or an empty one: a database of another program that a connection opened by
    // mistake is left as it is (the start-up refuses it on what it read in the same exchange).
    // The counter's statements are short: compiling one to machine code (JIT) takes longer than running
    // it, and the server decides to compile from its row estimates, which a subquery can inflate a
    // hundredfold.
    // A session's first comparison and sort in the collation load the collator, a fraction of a second:
    // paid here, when the connection opens, rather than by the clerk's first search of the day (where the
    // collation is there).
    // A statement kept prepared is planned for its values at every run, as one prepared anew would be: the
    // server's plan for any values could scan where the values at hand would use an index.
    return {QStringLiteral("SET client_min_messages TO WARNING"), QStringLiteral("SET jit = off"),
            QStringLiteral("SET plan_cache_mode = force_custom_plan"),
            QStringLiteral(
                "DO $$ BEGIN "
                "IF to_regcollation('%1') IS NULL AND (EXISTS (SELECT 1 FROM information_schema.tables "
                "WHERE table_schema = current_schema() AND table_name = 'control') OR NOT EXISTS "
                "(SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND "
                "table_type = 'BASE TABLE')) THEN "
                "CREATE COLLATION %1 (provider = icu, locale = 'und-u-ks-level2', deterministic = false); "
                "END IF; "
                "EXCEPTION WHEN unique_violation OR duplicate_object THEN NULL; "
                "END $$")
                .arg(QLatin1String(CaseInsensitiveCollation)),
            QStringLiteral("DO $$ BEGIN IF to_regcollation('%1') IS NOT NULL THEN "
                           "EXECUTE 'SELECT MIN(T) FROM (SELECT CAST(T AS VARCHAR(1)) COLLATE %1 AS T FROM "
                           "(VALUES (''b''), (''A''), (''c'')) V (T) ORDER BY 1) S'; "
                           "END IF; END $$")
                .arg(QLatin1String(CaseInsensitiveCollation))};
}

QString PostgresDialect::plansForAnyValuesSetup() const
{
    // The planning of a statement of several views and subqueries takes as long as its run; planned once,
    // each run is only the run.
    return QStringLiteral("SET plan_cache_mode = force_generic_plan");
}

QString PostgresDialect::standbyState() const
{
    // A login without the monitoring rights sees of the receiver of the changes only that it runs.
    return QStringLiteral(
        "SELECT CASE WHEN pg_is_in_recovery() THEN 1 ELSE 0 END AS FSTANDBY, "
        "CASE WHEN EXISTS (SELECT 1 FROM pg_stat_wal_receiver) THEN 1 ELSE 0 END AS FRECEIVING, "
        "CASE WHEN pg_last_wal_receive_lsn() <= pg_last_wal_replay_lsn() THEN 1 ELSE 0 END AS FREPLAYEDALL, "
        "CAST(EXTRACT(EPOCH FROM now() - pg_last_xact_replay_timestamp()) AS BIGINT) AS FSINCE");
}

QString PostgresDialect::changePosition() const
{
    // The transactions ended, as a new statement's snapshot sees them: it moves when a change is committed
    // (on a standby, once its commit is replayed), and not while the server writes work of its own (a
    // vacuum, a checkpoint), which changes nothing a statement reads. The position of the server's log
    // would move with those too.
    return QStringLiteral("SELECT CAST(pg_current_snapshot() AS TEXT) AS FPOSITION");
}

QString PostgresDialect::largeSortsSetup() const
{
    // In the server's default memory for each sort and hash (4 MB) a statement that joins and sorts
    // millions of rows spills them to the disk in so many pieces that twice the rows take another pass
    // over them, or get a plan without the help of parallel workers: three times the time for twice the
    // rows. A server set to more keeps its setting.
    return QStringLiteral(
        "SELECT set_config('work_mem', CASE WHEN pg_size_bytes(current_setting('work_mem')) "
        "< pg_size_bytes('32MB') THEN '32MB' ELSE current_setting('work_mem') END, false)");
}

namespace
{
// The planner's costs of starting parallel workers and of handing rows over to the leader, and the sizes of
// table and index below which it plans no worker.
const QString ParallelSettings =
    QStringLiteral("'parallel_setup_cost', 'parallel_tuple_cost', 'min_parallel_table_scan_size', "
                   "'min_parallel_index_scan_size'");
} // namespace

QString PostgresDialect::parallelWorkersSetup() const
{
    // A statement that joins a few hundred thousand loans to the discs and members and groups them by
    // texts in the case-insensitive collation spends its time hashing those texts; the planner, costing a
    // worker's start and its rows' hand-over as for a much larger table, gives it one worker or none, and it
    // takes close to twice the time. A server that allows no workers (max_parallel_workers_per_gather 0)
    // still plans none.
    return QStringLiteral("SELECT set_config(name, '0', false) FROM pg_settings WHERE name IN (%1)")
        .arg(ParallelSettings);
}

QString PostgresDialect::sessionSettingsAgain() const
{
    // Each setting as the session began with it (the server's, the role's or the connection's).
    return QStringLiteral("SELECT set_config(name, reset_val, false) FROM pg_settings WHERE name IN "
                          "('work_mem', %1)")
        .arg(ParallelSettings);
}

QString PostgresDialect::typeOf(const ColumnDef& c) const
{
    switch (c.kind) {
    case ColumnDef::Kind::Varchar:
        return QStringLiteral("VARCHAR(%1) COLLATE %2")
            .arg(c.length)
            .arg(QLatin1String(CaseInsensitiveCollation));
    case ColumnDef::Kind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(c.precision).arg(c.scale);
    case ColumnDef::Kind::DateTime:
        return QStringLiteral("TIMESTAMP(0)");
    case ColumnDef::Kind::Date:
        return QStringLiteral("DATE");
    }
    return QString();
}

QString PostgresDialect::columnDdl(const ColumnDef& c) const
{
    return c.name + QLatin1Char(' ') + typeOf(c);
}

QString PostgresDialect::alterColumn(const QString& table, const ColumnDef& c) const
{
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, c.name, typeOf(c));
}

QString PostgresDialect::columnsOfTable() const
{
    return QStringLiteral(
        "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
        "AND table_name = lower(?) ORDER BY ordinal_position");
}

QString PostgresDialect::declaredColumnsOfTable() const
{
    // A text column that does not compare without regard to case says so after its type (which then
    // reads as no type of the schema's).
    return QStringLiteral(
               "SELECT column_name, CASE "
               "WHEN data_type = 'character varying' THEN 'VARCHAR(' || character_maximum_length || ')' || "
               "CASE WHEN collation_name = '%1' THEN '' ELSE ' COLLATE ' || COALESCE(collation_name, '') END "
               "WHEN data_type = 'numeric' "
               "THEN 'DECIMAL(' || numeric_precision || ',' || numeric_scale || ')' "
               "WHEN data_type LIKE 'timestamp%' THEN 'DATETIME' "
               "ELSE upper(data_type) END "
               "FROM information_schema.columns WHERE table_schema = current_schema() "
               "AND table_name = lower(?) ORDER BY ordinal_position")
        .arg(QLatin1String(CaseInsensitiveCollation));
}

QString PostgresDialect::indexesOfTable() const
{
    return QStringLiteral(
        "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND tablename = lower(?) "
        "ORDER BY indexname");
}

QString PostgresDialect::tableExists() const
{
    return QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_name = lower(?)");
}

QString PostgresDialect::userTables() const
{
    return QStringLiteral("SELECT upper(table_name) AS NAME FROM information_schema.tables "
                          "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                          "ORDER BY upper(table_name)");
}

QString PostgresDialect::quotedName(const QString& name) const
{
    // A name written plainly is folded to small letters; quoted, it is taken as it stands.
    return quotedIdentifier(name.toLower());
}

QStringList PostgresDialect::createTempTable(const QString& table, const QList<ColumnDef>& columns) const
{
    QStringList defs;
    for (const ColumnDef& c : columns)
        defs << columnDdl(c);
    return {QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(table),
            QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, defs.join(QLatin1String(", ")))};
}

QString PostgresDialect::createIndex(const QString& index, const QString& table, const QStringList& columns,
                                     bool unique, const QString& condition) const
{
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
        .arg(unique ? QLatin1String("UNIQUE ") : QLatin1String(""), index, table,
             columns.join(QLatin1String(", ")),
             condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
}

QString PostgresDialect::reindexTable(const QString& table) const
{
    return QStringLiteral("REINDEX TABLE %1").arg(table);
}

QString PostgresDialect::arrayInsert(const QString& table, const QList<ColumnDef>& columns) const
{
    // Each array is of the column's kind without its bounds, so that a value the column cannot hold fails
    // as it does in an INSERT of values (a cast to VARCHAR(n) would cut a longer text without a word).
    QStringList names;
    QStringList arrays;
    for (const ColumnDef& c : columns) {
        names << c.name;
        const char* type = c.kind == ColumnDef::Kind::Varchar   ? "TEXT"
                           : c.kind == ColumnDef::Kind::Decimal ? "NUMERIC"
                           : c.kind == ColumnDef::Kind::Date    ? "DATE"
                                                                : "TIMESTAMP(0)";
        arrays << QStringLiteral("CAST(? AS %1[])").arg(QLatin1String(type));
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM UNNEST(%3)")
        .arg(table, names.join(QLatin1String(", ")), arrays.join(QLatin1String(", ")));
}

QVariant PostgresDialect::arrayOf(const QVariantList& storedValues) const
{
    // The server's text form of an array: every element quoted, a quote and a backslash in it escaped by
    // a backslash, so that no value can end its element or the array; a null as the bare word NULL.
    QString array;
    array.reserve(storedValues.size() * 12 + 2);
    array += QLatin1Char('{');
    for (qsizetype i = 0; i < storedValues.size(); ++i) {
        if (i > 0)
            array += QLatin1Char(',');
        const QVariant& value = storedValues.at(i);
        if (!value.isValid() || value.isNull()) {
            array += QLatin1String("NULL");
            continue;
        }
        array += QLatin1Char('"');
        for (const QChar c : value.toString()) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                array += QLatin1Char('\\');
            array += c;
        }
        array += QLatin1Char('"');
    }
    array += QLatin1Char('}');
    return array;
}
