#pragma once

#include <QString>

#include <functional>

// The documents the program makes for the user (spreadsheets, the address labels): each is kept in the
// program folder, the shop's folder, under its own name (in place of an earlier one of that name) before
// it is handed to the desktop's program for it, so that an opener that shows nothing loses nothing.
// Tests replace the opener.
namespace OfficeDocument
{

// Where a document of that name is kept: the program folder.
QString documentPath(const QString& fileName);
// Opens the file with the desktop's program. False when no program could be started.
bool open(const QString& path);
void setOpener(std::function<bool(const QString&)> opener);

// Hands the kept document to the desktop's program (open()) and answers the words that tell the clerk
// where it is kept: "The spreadsheet was saved as <path>." once handed over, "The spreadsheet was saved as
// <path>; no program to open it was found." where no program could be started (`kind`: "spreadsheet",
// "document").
struct Shown {
    bool opened = false;
    QString message;
};
Shown show(const QString& path, const QString& kind);

} // namespace OfficeDocument
