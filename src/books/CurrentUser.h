#pragma once

#include <QString>

// The user signed in at this counter. The rules name him where a row records who wrote it and no window
// hands the name down (the SMS log); the shell sets it at sign-in and keeps it with the program's other
// session variables (ProgramState.h).
inline QString CurrentUser;
