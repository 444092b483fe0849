#pragma once

#include "startup/ShopUpgrade.h"

class Connection;

// What the schema builder window does once shown: brings the database to the program's version
// (ShopUpgrade: a backup of a shop that holds data first, then every change in one transaction), creates
// the first user when there is none (asking for the administrator's password), stamps the program's
// version, tells the user to restart and starts the program again. After a failure the database is as it was:
// the error is shown (with, for a shop that holds data, what failed and where the backup is) and the program
// ends, so the next start builds again. A counter that finds the shop already upgraded by another shows the
// restart message too; one that finds it upgraded by a newer program shows "Version Mismatch...". A counter
// whose operator gave the first user's password while another counter made the first user says that the
// password was not kept, and starts again at the sign-in.
// The progress is told while the upgrade runs.
void runSchemaUpgrade(Connection& connection, const ShopUpgrade::Progress& progress = {});
