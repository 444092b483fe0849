#pragma once

#include <QString>

#include <functional>

class QWidget;

// The dialog that asks where the charts are saved: it opens in front of the window on the file proposed
// (a folder and a name), of the kind the filter names ("PDF files (*.pdf)"), and gives the name of the
// file chosen, with the filter's suffix when none was typed. It asks nothing about a file that is there
// already: the window asks that itself. Tests answer it instead of a dialog (setHandler).
namespace GlanceSaveDialog
{

// The file chosen; empty when the dialog was cancelled.
QString choose(QWidget* owner, const QString& proposed, const QString& filter);

// Replaces the dialog (tests): the handler gets the file proposed and the filter and answers as the dialog
// would. An empty handler restores the dialog.
using Handler = std::function<QString(const QString& proposed, const QString& filter)>;
void setHandler(Handler handler);

} // namespace GlanceSaveDialog
