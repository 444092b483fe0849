#pragma once

#include <exception>

// The database refused a save for a passing reason the operator can wait out or mend: another counter held
// it longer than the wait allows ("The database is busy at another counter. ..."), the disk holding it
// is full ("The disk holding the database is full. ..."), it cannot be written ("The database cannot be
// written (...). ..."), or the connection to its server was lost or cannot be opened ("The connection to
// the database server was lost. ...", "The database server cannot be reached. ..."). Shows the refusal in
// words and answers true; false (and nothing shown) for any other failure, which the caller reports its
// own way. Either way nothing was saved and the typed data stays for another try.
bool showIfSaveRefused(const std::exception& error);
