/*
 * Builds the toolbar buttons and menu items of the commands from one table of looks. create()
 * makes both actions of a command in the same pass, so equal positions in the two lists belong to
 * the same command, and the given parent owns the actions. Positions start at 1, as the command
 * numbers do, and button() and item() answer null for an index outside the list.
 */
#include "CommandActions.h"

#include "CommandWords.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <array>

namespace
{

struct CommandLook {
    const char* label;    // the toolbar button's label
    const char* caption;  // the "Alternate Keys" item's caption
    const char* shortcut; // the item's shortcut
    const char* themeIcon;
    QStyle::StandardPixmap fallbackIcon;
};

// Rows stand in the order of the command numbers: command i uses row i - 1, so command 1 is "Add"
// with F4. A row too few would still compile and leave null pointers in the last entry.
constexpr std::array<CommandLook, CommandWords::Count> Looks = {{
    {"Add", "&Add", "F4", "document-new", QStyle::SP_FileIcon},
    {"Edit", "&Edit", "F5", "document-edit", QStyle::SP_FileDialogContentsView},
    {"Delete", "&Delete", "F7", "edit-delete", QStyle::SP_TrashIcon},
    {"Save", "&Save", "F6", "document-save", QStyle::SP_DialogSaveButton},
    {"Cancel", "&Cancel", "F11", "edit-undo", QStyle::SP_DialogCancelButton},
    {"Exit", "E&xit", "Ctrl+T", "window-close", QStyle::SP_DialogCloseButton},
    {".", "Sea&rch", "Ctrl+H", "edit-find", QStyle::SP_FileDialogInfoView},
    {"Preview", "Pre&view", "Ctrl+W", "document-print-preview", QStyle::SP_FileDialogDetailedView},
    {"Print", "&Print", "Ctrl+P", "document-print", QStyle::SP_FileDialogListView},
    {"Spool", "Sp&ool", "Ctrl+O", "document-send", QStyle::SP_DialogApplyButton},
    {"First", "&First", "F8", "go-first", QStyle::SP_MediaSkipBackward},
    {"Prev", "Prev&ious", "F2", "go-previous", QStyle::SP_MediaSeekBackward},
    {"Next", "&Next", "F3", "go-next", QStyle::SP_MediaSeekForward},
    {"Last", "&Last", "F9", "go-last", QStyle::SP_MediaSkipForward},
}};

// Every button's picture at the toolbar's size, so the labels line up.
constexpr int IconSize = 24;

QIcon iconFor(const CommandLook& look)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(look.themeIcon));
    if (!themed.isNull())
        return themed;
    // pixmap() may return a picture smaller than the size asked for, as it does not enlarge; a
    // 16-pixel one is therefore scaled up to 24 below.
    const QPixmap picture = QApplication::style()->standardIcon(look.fallbackIcon).pixmap(IconSize);
    if (picture.width() >= IconSize)
        return QIcon(picture);
    return QIcon(picture.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

CommandActions CommandActions::create(QObject* parent)
{
    CommandActions actions;
    // The null at position 0 lets a command number serve directly as the index.
    actions.buttons << nullptr;
    actions.items << nullptr;
    for (int i = 1; i <= CommandWords::Count; ++i) {
        const CommandLook& look = Looks[i - 1];
        const QString word = CommandWords::word(i);

        auto* button = new QAction(iconFor(look), QString::fromLatin1(look.label), parent);
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(i));
        // The Print button carries no word, so its data() is an invalid QVariant.
        if (i != CommandWords::Print)
            button->setData(word);
        actions.buttons << button;

        auto* item = new QAction(QString::fromLatin1(look.caption), parent);
        item->setObjectName(QStringLiteral("mnuFile_%1").arg(i));
        // Only the menu item gets the shortcut; the same keys on both actions would be ambiguous
        // to Qt.
        item->setShortcut(QKeySequence(QString::fromLatin1(look.shortcut)));
        actions.items << item;
    }
    return actions;
}

QAction* CommandActions::button(int index) const
{
    // The lower bound keeps the null placeholder out, and lists that were never filled have size
    // 0, so they answer null too.
    return index >= 1 && index < buttons.size() ? buttons[index] : nullptr;
}

QAction* CommandActions::item(int index) const
{
    return index >= 1 && index < items.size() ? items[index] : nullptr;
}
