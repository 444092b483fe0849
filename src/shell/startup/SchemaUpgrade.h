#pragma once

class Connection;

// What the schema builder window does once shown: builds the tables, creates the first user when there is
// none (asking for the administrator's password), stamps the program's version, tells the user to restart
// and ends the program. The version is stamped only when everything before it succeeded: after a failure
// the error is shown and the program ends, so the next start builds again.
void runSchemaUpgrade(Connection& connection);
