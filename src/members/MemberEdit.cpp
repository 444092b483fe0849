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

void ShowMemberEdit(QWidget* parent)
{
    if (replacement()) {
        replacement()();
        return;
    }
    UPDCUSTADD dialog(parent);
    dialog.exec();
}
