#pragma once

#include "ColumnDef.h"

#include <QList>
#include <QString>
#include <QStringList>

// The database's tables as the program defines them: each table with its column definitions in column
// order ("FVERSION VARCHAR(20)"). This is the only place that defines tables.
struct SchemaEntry {
    QString table;
    QStringList definitions;
};

// The tables in processing order. An entry with fewer than two definitions is skipped and its table never
// created.
const QList<SchemaEntry>& SchemaList();

// Columns the rest of the program relies on beyond SchemaList; added like SchemaList's columns.
const QList<SchemaEntry>& PrerequisiteColumns();

// A column as SchemaList or PrerequisiteColumns defines it ("RENTDET", "FRENT": FRENT DECIMAL(12,2));
// a column neither defines is a fault of the caller: std::logic_error.
ColumnDef SchemaColumn(const QString& table, const QString& column);
// Columns of one table, in the order given.
QList<ColumnDef> SchemaColumns(const QString& table, const QStringList& columns);

// An index on the columns statements search by. A column may carry its order and null placement
// ("FDOP DESC NULLS LAST") where a statement sorts so; each backend builds it in its own way.
struct SchemaIndex {
    QString name;
    QString table;
    QStringList columns;
    QString condition = {}; // a partial index: the rows it holds (empty: every row)
};
const QList<SchemaIndex>& SearchIndexes();

// Indexes earlier versions made that the list no longer holds; the builder drops them. An index whose
// columns or condition change takes a new name and its old name comes here, so that every shop gets the
// new definition (the builder never remakes an index of an existing name).
const QStringList& RetiredIndexes();

// The condition of the partial index IX_RECDETL_OPENCHARGE on the ledger: the rows that leave part of their
// charge, taken to the paisa, unpaid, or that pay or discount less than nothing. A statement that reads the
// index repeats it word for word (unqualified columns), so that both backends see the index serves it.
QString openChargeCondition();

// The unique index on the media code, and the plain index used instead while stored codes repeat.
const SchemaIndex& UniqueMediaCodeIndex();
const SchemaIndex& PlainMediaCodeIndex();

// The view of every charge of a returned disc: the member code and amount of each "D" row of RECDETL.
inline constexpr const char* FeeBalanceView = "FEEBALV";
QString feeBalanceViewDefinition();
