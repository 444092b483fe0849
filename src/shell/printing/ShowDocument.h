#pragma once

#include <QString>

// Hands a document the program kept in the program folder (see OfficeDocument.h) to the desktop's program
// for it and tells the clerk where it is kept: information when it was handed over, a warning when no
// program could be started. True when it was handed over.
bool ShowDocument(const QString& path, const QString& kind);
