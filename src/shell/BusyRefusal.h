#pragma once

#include <exception>

// The database refused a save because another counter held it longer than the wait allows. Shows the
// refusal in words ("The database is busy at another counter. ...") and answers true; false (and nothing
// shown) for any other failure, which the caller reports its own way.
bool showIfDatabaseBusy(const std::exception& error);
