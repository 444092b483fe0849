#include "MemberEdit.h"

#include "edit/UPDCUSTADD.h"

namespace
{
MemberEdit::Handler& replacement()
{
    static MemberEdit::Handler handler;
    return handler;
}
} // namespace

void MemberEdit::setHandler(Handler handler)
{
    replacement() = std::move(handler);
}

void ShowMemberEdit(QWidget* parent, std::optional<MemberEditLoad> loaded)
{
    if (replacement()) {
        replacement()();
        return;
    }
    UPDCUSTADD dialog(parent);
    if (loaded)
        dialog.setLoaded(std::move(*loaded));
    dialog.exec();
}
