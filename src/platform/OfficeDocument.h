#pragma once

#include <QString>

#include <functional>

// Hands a finished document (.xlsx, .odt) to the desktop's program for it, and finds a fresh place for
// one. Tests replace the opener and keep the file instead.
namespace OfficeDocument
{

// A new, empty temporary folder for documents, and a path in it.
QString newDocumentPath(const QString& fileName);
// Opens the file with the desktop's program. False when no program could be started.
bool open(const QString& path);
void setOpener(std::function<bool(const QString&)> opener);

} // namespace OfficeDocument
