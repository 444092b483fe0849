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

// Opens the finished document (open()); where no program could be started, it is not lost with its
// temporary folder: it moves into the program folder under its own name (in place of an earlier one of
// that name), and std::runtime_error is thrown naming it, for the window's error message: "The
// spreadsheet was saved as <path>; no program to open it was found." (`kind`: "spreadsheet",
// "document"). Where it cannot be kept either, the error says that no program could be started.
void show(const QString& path, const QString& kind);

} // namespace OfficeDocument
