/*
 * Gives back a save path, from a replacement function when the static slot holds one and otherwise
 * from a modal dialog. The slot is looked at on each call, so a handler answers until another is
 * set.
 */
#include "GlanceSaveDialog.h"

#include "FileDialog.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace GlanceSaveDialog
{

namespace
{

Handler& handler()
{
    static Handler h;
    return h;
}

} // namespace

QString choose(QWidget* owner, const QString& proposed, const QString& filter)
{
    if (handler())
        return handler()(proposed, filter);
    const QFileInfo file(proposed);
    FileDialog dialog(owner, QStringLiteral("Save As"), file.absolutePath(), filter);
    dialog.setAcceptMode(FileDialog::AcceptSave);
    dialog.setOption(FileDialog::DontConfirmOverwrite);
    // "PDF files (*.pdf)": a name typed without a suffix gets ".pdf".
    const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    // A filter without a named suffix, such as "All files (*)", does not match, and no default
    // suffix is set.
    if (suffix.hasMatch())
        dialog.setDefaultSuffix(suffix.captured(1));
    dialog.selectFile(file.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string, the same answer as a cancel, if the list is empty.
    return dialog.selectedFiles().value(0);
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace GlanceSaveDialog
