#include "MemberEdit.h"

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
    // The dialog itself comes with the member edit window.
    (void)parent;
}
