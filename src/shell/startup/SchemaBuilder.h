#pragma once

#include "Connection.h"

#include <QString>

#include <functional>

// The database's tables, built from SchemaList. No window and no messages: failures are thrown as DbError.
// Test fixtures build their databases with these functions too.

// A failure of the build, with the step it stopped at in words ("upgrading the table TMPSENDSMS").
class SchemaBuildError : public DbError
{
public:
    SchemaBuildError(const DbError& error, QString step) : DbError(error), m_step(std::move(step)) {}
    const QString& step() const { return m_step; }

private:
    QString m_step;
};

// Runs one step of a build; its failure is thrown as a SchemaBuildError with the step's words (a
// SchemaBuildError of an inner step keeps its own).
void inStep(const QString& words, const std::function<void()>& step);

// While it lives, each step of a build is told in its words before it runs (the upgrade's window shows
// them). One at a time.
class BuildSteps
{
public:
    explicit BuildSteps(std::function<void(const QString& words)> told);
    ~BuildSteps();
    BuildSteps(const BuildSteps&) = delete;
    BuildSteps& operator=(const BuildSteps&) = delete;
};

// Builds or upgrades every table of SchemaList on the connection: a missing table is created with all its
// columns; in an existing one a missing column is added and an existing one redefined to its listed type
// (SQLite cannot redefine a column in place: there a table whose declared columns differ from the list is
// rebuilt with the listed definitions, its rows and indexes kept). Then the columns of
// PrerequisiteColumns, the view FEEBALV and the search indexes; last the web catalogue's views, the index
// of the parts of the disc names and the catalogue's login's rights (CatalogueSchema); the index and the
// rights stop the build when they fail. A statement that fails because the object
// already exists or because stored values would be truncated is skipped; any other failure stops the build
// and is thrown as a SchemaBuildError. Never drops a table or a column and never changes data. Runs in the
// connection's open transaction when there is one (every statement of it can be rolled back on both
// backends), else each statement on its own.
void buildSchema(Connection& connection);
// Its first part alone: the views dropped, the tables and their columns built (SchemaList,
// PrerequisiteColumns), no view and no index made yet. For a database that takes its rows before its
// indexes are made (a shop moved in whole); buildSchema then makes the rest.
void buildTables(Connection& connection);

// A database without a CONTROL table gets one with FUNIVNAME and FCUSTCODE. True when it was created.
bool createControlTableIfMissing(Connection& connection);

// Adds CONTROL.FVERSION to a control table that lacks it.
void addVersionColumn(Connection& connection);

// Inserts the default control row (FUNIVNAME "Quorvel", FVERSION the program's version text) when CONTROL
// holds no row. Runs in one write transaction (the open one, if any) with CONTROL locked, so two workstations
// starting at the same moment insert one row between them. True when this call inserted it. AwaitingBuild
// leaves FVERSION empty: the start-up inserts the row before the builder runs, and only a completed build
// stamps the version, so a build that fails or is interrupted is done again next time.
enum class ControlRowVersion { Stamped, AwaitingBuild };
bool insertDefaultControlRow(Connection& connection, ControlRowVersion version = ControlRowVersion::Stamped);

// Stamps the program's version text into every control row.
void stampVersion(Connection& connection);

// True when MASUSER exists and holds at least one row.
bool hasUsers(Connection& connection);

// True when a table of SchemaList other than CONTROL exists and holds a row: a shop that holds data.
bool holdsData(Connection& connection);

// Creates the user "ADMIN" with the password as typed (stored as the hash of its encoded form) when MASUSER
// holds no row, in the open transaction if there is one. True when this call created it.
bool createAdminUser(Connection& connection, const QString& password);
