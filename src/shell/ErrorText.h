#pragma once

#include <QString>

#include <exception>

// The number and text of a failure as the windows show them: the database's and the report writer's own
// number and text, the runtime's text with number 0 for anything else.
long errorNumber(const std::exception& error);
QString errorText(const std::exception& error);

// The operator cancelled the work (the progress dialog's Cancel): nothing is to be shown.
bool isCancellation(const std::exception& error);
