#pragma once

#include "CodeTableDefinition.h"

// The code tables and their windows' differences.
CodeTableDefinition languageTable();   // MASLANG
CodeTableDefinition movieTypeTable();  // MOVIETYPE
CodeTableDefinition employeeTable();   // MASEMP
CodeTableDefinition professionTable(); // MASPROF
CodeTableDefinition categoryTable();   // MASCAT

// The check messages of the employees window, which the professions window shows as well.
CheckMessages designationCellMessages();
CheckMessages designationRowMessages();
