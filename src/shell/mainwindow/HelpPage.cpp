/*
 * Opens the help page from a file beside the program, after writing the built-in HTML there if no
 * file exists. The file takes precedence over the built-in text once it is present.
 */
#include "HelpPage.h"

#include "AtomicFile.h"
#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace
{

// The key tables are plain text, not derived from the menu, so a shortcut changed in
// MainMenuLayout.cpp has to be changed here by hand. New wording reaches only folders without a
// page, because an existing file is not overwritten.
const char* const BuiltInPage = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Discovane - Help</title>
<style>
body { font-family: sans-serif; margin: 2em; max-width: 50em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; }
</style>
</head>
<body>
<h1>Discovane</h1>
<p>The counter program of the shop: discs and members, issues and returns, receipts, reports and backups.</p>

<h2>Working in a screen</h2>
<p>Open a screen from the menus <b>Masters</b>, <b>Transactions</b>, <b>Reports</b> and <b>Utilities</b>.
The toolbar and the keys below act on the screen in front. Only the commands the screen offers at the
moment are enabled.</p>
<table>
<tr><th>Key</th><th>Command</th></tr>
<tr><td>F4</td><td>Add</td></tr>
<tr><td>F5</td><td>Edit</td></tr>
<tr><td>F7</td><td>Delete</td></tr>
<tr><td>F6</td><td>Save</td></tr>
<tr><td>F11</td><td>Cancel</td></tr>
<tr><td>Ctrl+T</td><td>Exit the screen</td></tr>
<tr><td>Ctrl+W</td><td>Preview a report</td></tr>
<tr><td>Ctrl+O</td><td>Spool a report</td></tr>
<tr><td>F8, F2, F3, F9</td><td>First, previous, next and last record</td></tr>
</table>
<p>Within a screen, F1 in a code field opens the list of codes; Enter or Down moves to the next field and
Up to the previous one.</p>

<h2>Shortcuts of the menus</h2>
<table>
<tr><th>Key</th><th>Screen</th></tr>
<tr><td>Ctrl+M</td><td>Media</td></tr>
<tr><td>Ctrl+U</td><td>Customer</td></tr>
<tr><td>Ctrl+I</td><td>Issue</td></tr>
<tr><td>Ctrl+R</td><td>Return</td></tr>
<tr><td>Ctrl+D</td><td>Collect Advance</td></tr>
<tr><td>Ctrl+B</td><td>Collect Balance</td></tr>
<tr><td>Ctrl+F</td><td>Search Media</td></tr>
<tr><td>Ctrl+F1</td><td>Search Customer</td></tr>
<tr><td>Ctrl+F6</td><td>Search Pending CDs</td></tr>
</table>

<h2>Backups</h2>
<p><b>Utilities, Backup Database</b> writes the day's backup into the folder <code>Bkp</code> beside the
program, named <code>KZ4</code> with the date as ddmmyyyy and <code>.bak</code>. A second backup on the
same day replaces that day's file. <b>Utilities, Restore Database</b> reads a backup back.</p>
</body>
</html>
)";

} // namespace

QString helpPagePath()
{
    return ProgramFolder::file(QStringLiteral("help/index.html"));
}

void openHelpPage()
{
    const QString path = helpPagePath();
    // The folder is created first, since the write needs it; mkpath also succeeds when the folder
    // is already there. If it cannot be created, the write is skipped.
    if (!QFileInfo::exists(path) && QDir().mkpath(QFileInfo(path).absolutePath()))
        AtomicFile::write(path, QByteArray(BuiltInPage));
    // Goes through the desktop's handler for the file, and is tried whether or not the page could
    // be written.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
