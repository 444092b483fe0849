#pragma once

#include <QFileDialog>

// The program's own file dialog (never the desktop's), which tells the files it lists by their names
// alone and opens none of them. A dialog that reads a file's first bytes to tell its type closes the file
// again, and closing any handle of a file drops every lock the program holds on it: listing the shop's
// folder would take the embedded database's locks from under the open connection, another program closing
// its own connection to the database would then take itself for the last one and delete the database's
// log, and every later save of this program would go to the deleted file and be lost.
class FileDialog : public QFileDialog
{
public:
    // The dialog shows the folder (the current folder when empty) and the files the filter names.
    FileDialog(QWidget* owner, const QString& caption, const QString& folder, const QString& filter);

    // A file to save: the proposed file's folder shown, its name proposed, a file that exists replaced
    // only when the user says so; or, where the caller refuses to replace one (Replacing::Refused), taken
    // without a question, for the caller to refuse. Empty when the user cancels.
    enum class Replacing { Asked, Refused };
    static QString saveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                                const QString& filter, Replacing replacing = Replacing::Asked);
    // An existing file to open, from the folder (the current folder when empty). Empty when the user
    // cancels.
    static QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                const QString& filter);
};
