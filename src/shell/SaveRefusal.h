#pragma once

#include <exception>

// The database refused a save for a passing reason the operator can wait out or mend: another counter held
// it longer than the wait allows ("The database is busy at another counter. ..."), or the disk holding it
// is full ("The disk holding the database is full. ..."). Shows the refusal in words and answers true;
// false (and nothing shown) for any other failure, which the caller reports its own way. Either way
// nothing was saved and the typed data stays for another try.
bool showIfSaveRefused(const std::exception& error);
