#include "FileDialog.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace
{

// A file's icon and type from its name alone. Folders and drives are told as usual: nothing is read for
// them.
class NameOnlyIcons : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        return QIcon::fromTheme(byName(info).iconName(), QFileIconProvider::icon(File));
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info)
    {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// One for every dialog: a dialog's list may still ask it while the dialog is taken down.
NameOnlyIcons& nameOnlyIcons()
{
    static NameOnlyIcons icons;
    return icons;
}

// The dialog lists the folder it is built on at once, in a thread of its own and with the icons of its
// own, before they can be replaced: it is built on a folder with nothing in it and sent on to the folder
// asked for once it has these icons.
QString emptyFolder()
{
    static const QTemporaryDir empty;
    return empty.isValid() ? empty.path() : QDir::rootPath();
}

} // namespace

FileDialog::FileDialog(QWidget* owner, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(owner, caption, emptyFolder(), filter)
{
    setOption(DontUseNativeDialog);
    setIconProvider(&nameOnlyIcons());
    setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
}

QString FileDialog::saveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                                 const QString& filter, Replacing replacing)
{
    const QFileInfo file(proposed);
    FileDialog dialog(owner, caption, proposed.isEmpty() ? QString() : file.absolutePath(), filter);
    dialog.setAcceptMode(AcceptSave);
    dialog.setOption(DontConfirmOverwrite, replacing == Replacing::Refused);
    if (!proposed.isEmpty())
        dialog.selectFile(file.fileName());
    return dialog.exec() == Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString FileDialog::openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter)
{
    FileDialog dialog(owner, caption, folder, filter);
    dialog.setFileMode(ExistingFile);
    return dialog.exec() == Accepted ? dialog.selectedFiles().value(0) : QString();
}
